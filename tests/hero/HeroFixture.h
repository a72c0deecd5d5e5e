#pragma once

#include "state/DataManager.h"
#include "tests/support/Game.h"

#include <gmock/gmock.h>

/// A campaign player who is past the tutorial, about to open the hero screen.
class HeroFixture : public testing::Test, public testing_support::Game {
protected:
    static constexpr const char* PREVIOUS = "2chselect/b_arrow1.png";
    static constexpr const char* NEXT = "2chselect/b_arrow2.png";
    static constexpr const char* BACK = "2chselect/b_back.png";
    static constexpr const char* SELECT = "2chselect/b_select.png";
    static constexpr const char* LEVEL_UP = "2chselect/b_lvup.png";
    static constexpr const char* UPGRADE = "2chselect/b_skillup.png";
    static constexpr const char* BUY = "2chselect/b_skillbuy.png";
    static constexpr const char* CHANGE = "2chselect/b_change.png";

    HeroFixture();

    void openHeroes() { open(velmora::ScreenId::Select); }
    bool showsHero(int hero) { return shows("2chselect/char" + std::to_string(hero) + "_name.png"); }

    velmora::DataManager* data = velmora::DataManager::get_instance();
};
