#pragma once

#include "services/SoundManager.h"
#include "state/HandOver.h"
#include "state/Quest.h"
#include "tests/support/GameFixture.h"

#include <fmt/core.h>

namespace velmora {

using engine::Vec2;
using testing::ElementsAre;
using testing::IsEmpty;

/// A new game with the tutorial behind it, and shortcuts to any point of the campaign.
class CampaignGame : public testing_support::GameWithSave {
public:
    explicit CampaignGame(const testing_support::Options& options = {}) : GameWithSave(options) {
        skipTutorial();
        BattleMapType = 1;
        Quest::loadAll();
    }

    /// Opens the stage map of the chapter after the cleared ones.
    void openStageMap(int cleared, int openStages) {
        clearChapters(cleared);
        m_SelectChapter = cleared + 1;
        data->setChapter(m_SelectChapter, CHAPTER_PLAYING);
        data->setUnlockStage(openStages);
        open(ScreenId::Stage);
    }

    /// The states of chapters 1-10, one digit each.
    std::string chapters() const {
        std::string states;
        for (int chapter = 1; chapter <= CHAPTER_COUNT; ++chapter)
            states += std::to_string(data->getChapter(chapter));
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
};

class CampaignFixture : public testing::Test, public CampaignGame {};

} // namespace velmora
