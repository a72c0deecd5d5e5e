/*
 * Gives the hero tests a common start and short names for the buttons. The names are image paths,
 * and a button that cannot be used has another image, so shows() also tells whether it is on
 * offer.
 */
#pragma once

#include "state/HandOver.h"
#include "tests/support/GameFixture.h"

/// A campaign player who is past the tutorial, about to open the hero screen.
class HeroFixture : public testing_support::GameFixture {
protected:
    static constexpr const char* PREVIOUS = "2chselect/b_arrow1.png";
    static constexpr const char* NEXT = "2chselect/b_arrow2.png";
    static constexpr const char* BACK = "2chselect/b_back.png";
    static constexpr const char* SELECT = "2chselect/b_select.png";
    static constexpr const char* LEVEL_UP = "2chselect/b_lvup.png";
    static constexpr const char* UPGRADE = "2chselect/b_skillup.png";
    static constexpr const char* BUY = "2chselect/b_skillbuy.png";
    // Takes the place of BUY once the hero has a second skill.
    static constexpr const char* CHANGE = "2chselect/b_change.png";

    HeroFixture() {
        skipTutorial();
        velmora::m_SelectChapter = 1;
    }

    void openHeroes() { open(velmora::ScreenId::Select); }
    bool showsHero(int hero) { return shows("2chselect/char" + std::to_string(hero) + "_name.png"); }
};
