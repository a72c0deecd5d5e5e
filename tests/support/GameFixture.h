#pragma once

#include "engine/store/Store.h"
#include "state/DataManager.h"
#include "tests/support/Game.h"
#include "tests/support/SaveFile.h"

#include <gmock/gmock.h>

namespace testing_support {

/// The game with a door to its save, and shortcuts for preparing and checking it.
class GameWithSave : public Game {
public:
    using Game::Game;

    velmora::DataManager* const data = velmora::DataManager::get_instance();

    /// A new game in the campaign, with the tutorial behind it.
    void skipTutorial() {
        data->DataReset();
        data->setBattleType(velmora::BATTLE_CAMPAIGN);
        data->setTuto(velmora::TUTO_DONE);
    }

    void clearChapters(int count) {
        for (int chapter = 1; chapter <= count; ++chapter)
            data->setChapter(chapter, velmora::CHAPTER_CLEARED);
    }

    /// Refuses the last write of what `act` stores, and expects that none of the others reaches the file either.
    void expectAllOrNothing(const std::string& lastKey, const std::function<void()>& act) {
        SaveFile file(dataFolder());
        const auto before = file.values();
        file.refuse(lastKey);
        act();
        EXPECT_THAT(warnings, testing::Contains(testing::HasSubstr("refused")));
        EXPECT_EQ(file.values(), before);
    }
};

class GameFixture : public testing::Test, public GameWithSave {};

} // namespace testing_support
