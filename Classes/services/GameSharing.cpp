/*
 * Turns requests into calls of static host methods, which are named by string and JNI signature.
 * Both must match the host's Java methods exactly, since the C++ compiler cannot check them.
 */
#include "services/GameSharing.h"

#include "engine/platform/Host.h"

namespace velmora {
namespace {

constexpr const char* SHARE_TEXT = "Velmora: ten heroes, three cards, one shadow - "
                                   " \n https://velmora.example/store"
                                   " \n #Velmora";

void tell(const char* method) {
    engine::callHost({HOST_ACTIVITY, method, "()V"});
}

// "(I)V" is the JNI signature of a method that takes one int and returns nothing.
void tell(const char* method, int argument) {
    engine::callHost({HOST_ACTIVITY, method, "(I)V", argument});
}

} // namespace

// The requests below go ahead whatever this answers: a host may sign the player in when it is asked.
bool GameSharing::IsGPGAvailable() {
    // No answer counts as false.
    return engine::callHost({HOST_ACTIVITY, "isGPGSupported", "()Z"}).value_or(0) != 0;
}

void GameSharing::SubmitScore(int score, int board) {
    IsGPGAvailable();
    // The score call carries no board, so the board has to be opened first.
    tell("openLeaderboard", board);
    tell("submitScoreToLeaderboard", score);
}

void GameSharing::ShowLeaderboards(int board) {
    IsGPGAvailable();
    tell("openLeaderboard", board);
    tell("openLeaderboardUI");
}

void GameSharing::UnlockAchivement(int id) {
    IsGPGAvailable();
    // The update passes only the progress, so the achievement has to be named beforehand.
    tell("openAchievement", id);
    tell("updateAchievement", ACHIEVEMENT_COMPLETE);
}

void GameSharing::ShowAchievementsUI() {
    IsGPGAvailable();
    tell("showAchievements");
}

void GameSharing::CheckInApp() {
    IsGPGAvailable();
    tell("CallInApp");
}

void GameSharing::InApp(int pack) {
    // Packs 1-4 go out as 0-3.
    tell("openInApp", pack - 1);
}

void GameSharing::CloudSave() {
    IsGPGAvailable();
    tell("CloudTest");
}

void GameSharing::CloudLoad() {
    CloudSave();
}

void GameSharing::ShowSNS() {
    engine::callHost({HOST_ACTIVITY, "share", "(Ljava/lang/String;)V", SHARE_TEXT});
}

void GameSharing::collectScore() {
    // Without an answer the score becomes 0, not the initial -1.
    localPlayerScore = engine::callHost({HOST_ACTIVITY, "collectScore", "()I"}).value_or(0);
}

} // namespace velmora
