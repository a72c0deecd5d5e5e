#pragma once

namespace velmora {

enum Leaderboard : int {
    LEADERBOARD_CAMPAIGN, ///< The running number of a won stage.
    LEADERBOARD_SURVIVAL, ///< The duels won in a survival run.
    LEADERBOARD_CHARGE,   ///< The charge target, once a run has raised it.
};
inline constexpr int LEADERBOARD_COUNT = 3;

/// The first of ten: add the number of chapters cleared before this one.
inline constexpr int ACHI_CHAPTER = 0;
inline constexpr int ACHI_CHARGE_RECORD = 10;
inline constexpr int ACHI_SURVIVAL = 11;
inline constexpr int ACHIEVEMENT_COUNT = 12;
/// The progress, in percent, that unlocks an achievement.
inline constexpr int ACHIEVEMENT_COMPLETE = 100;

/// The class whose static methods the game calls, in JNI notation.
inline constexpr const char* HOST_ACTIVITY = "com/thornapplelabs/velmora/AppActivity";

/// The game's only way to the services of its host: leaderboards, achievements, the store, the cloud and sharing.
/// No request waits for an answer, and one that the host does not offer is skipped. The host answers through the
/// functions of HostCallbacks.h.
class GameSharing {
public:
    GameSharing() = delete;

    /// The host signs in by itself, so there is nothing to prepare.
    static void initGameSharing() {}
    static bool IsGPGAvailable();

    static void SubmitScore(int score, int board);
    static void ShowLeaderboards(int board);
    static void UnlockAchivement(int id);
    static void ShowAchievementsUI();

    /// Tells the host that the store opens.
    static void CheckInApp();
    /// Asks the host to sell vesk pack 1-4.
    static void InApp(int pack);

    /// One host method serves both: the host asks the player which is meant.
    static void CloudSave();
    static void CloudLoad();

    static void ShowSNS();

    /// Fetches the score that the host has announced into `localPlayerScore`.
    static void collectScore();
    static inline int localPlayerScore = -1;
};

} // namespace velmora
