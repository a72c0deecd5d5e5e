#include "tests/browser/BrowserProgram.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

TEST(Browser, ShowsTheGamesPageAtTheGamesSize) {
    BrowserProgram browser({.scale = 1.3333});
    ASSERT_TRUE(browser.show("asset://game/popup/andwhatsnew.html"));
    EXPECT_EQ(browser.frame().width, 1280);
    EXPECT_EQ(browser.frame().height, 656);
}

} // namespace
