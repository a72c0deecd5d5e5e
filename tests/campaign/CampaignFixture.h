#pragma once

#include "services/SoundManager.h"
#include "state/DataManager.h"
#include "state/HandOver.h"
#include "state/Quest.h"
#include "tests/support/Game.h"
#include "tests/support/SaveFile.h"

#include <fmt/core.h>
#include <gmock/gmock.h>

namespace velmora {

using engine::Vec2;
using testing::ElementsAre;
using testing::IsEmpty;

/// A new game with the tutorial behind it, and shortcuts to any point of the campaign.
class CampaignGame : public testing_support::Game {
public:
    explicit CampaignGame(const testing_support::Options& options = {}) : Game(options) {
        data.DataReset();
        data.setTuto(TUTO_DONE);
        data.setBattleType(BATTLE_CAMPAIGN);
        BattleMapType = 1;
        Quest::loadAll();
    }

    DataManager& data = *DataManager::get_instance();

    void clearChapters(int count) {
        for (int chapter = 1; chapter <= count; ++chapter)
            data.setChapter(chapter, CHAPTER_CLEARED);
    }

    /// Opens the stage map of the chapter after the cleared ones.
    void openStageMap(int cleared, int openStages) {
        clearChapters(cleared);
        m_SelectChapter = cleared + 1;
        data.setChapter(m_SelectChapter, CHAPTER_PLAYING);
        data.setUnlockStage(openStages);
        open(ScreenId::Stage);
    }

    /// The states of chapters 1-10, one digit each.
    std::string chapters() const {
        std::string states;
        for (int chapter = 1; chapter <= CHAPTER_COUNT; ++chapter)
            states += std::to_string(data.getChapter(chapter));
        return states;
    }

    /// What the host has been told, such as "board 1", "score 6", "achievement 11" and "share".
    std::vector<std::string> reports() const {
        static const std::map<std::string, std::string> words{
            {"openLeaderboard", "board"}, {"submitScoreToLeaderboard", "score"}, {"openAchievement", "achievement"}};
        std::vector<std::string> told;
        for (const engine::HostCall& call : hostCalls) {
            if (words.contains(call.method))
                told.push_back(fmt::format("{} {}", words.at(call.method), std::get<int>(call.argument)));
            else if (call.method == "share")
                told.push_back(call.method);
        }
        return told;
    }

    /// Refuses the last write of what `act` stores, and expects that none of the others reaches the file either.
    void expectAllOrNothing(const std::string& lastKey, const std::function<void()>& act) {
        testing_support::SaveFile file(dataFolder());
        const auto before = file.values();
        file.refuse(lastKey);
        act();
        EXPECT_THAT(warnings, testing::Contains(testing::HasSubstr("refused")));
        EXPECT_EQ(file.values(), before);
    }
};

class CampaignFixture : public testing::Test, public CampaignGame {};

} // namespace velmora
