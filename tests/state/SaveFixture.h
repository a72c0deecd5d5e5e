#pragma once

#include "engine/store/Store.h"
#include "state/DataManager.h"
#include "tests/support/Harness.h"

#include <gtest/gtest.h>

/// A fresh save file and the game's door to it.
class SaveFixture : public testing::Test, public testing_support::Harness {
protected:
    velmora::DataManager* data = velmora::DataManager::get_instance();
};
