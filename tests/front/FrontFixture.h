#pragma once

#include "engine/store/Store.h"
#include "state/DataManager.h"
#include "state/Quest.h"
#include "tests/support/Game.h"

#include <gmock/gmock.h>

/// The game on a fresh save, with ways to skip what a first launch shows.
class FrontFixture : public testing::Test, public testing_support::Game {
protected:
    static constexpr engine::Vec2 MIDDLE{640, 360};

    void openHub() {
        engine::store().setBool("isOpening", true);
        engine::store().setBool("isFirst", true);
        velmora::Quest::loadAll();
        open(velmora::ScreenId::Title);
    }

    velmora::DataManager* data = velmora::DataManager::get_instance();
};
