#pragma once

#include "state/Quest.h"
#include "tests/support/GameFixture.h"

/// The game on a fresh save, with ways to skip what a first launch shows.
class FrontFixture : public testing_support::GameFixture {
protected:
    static constexpr engine::Vec2 MIDDLE{640, 360};

    void openHub() {
        engine::store().setBool("isOpening", true);
        engine::store().setBool("isFirst", true);
        velmora::Quest::loadAll();
        open(velmora::ScreenId::Title);
    }
};
