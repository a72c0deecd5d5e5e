/*
 * Checks how a scroll menu's button shares touches with the scroll view around it. Each test first
 * calls build, which puts one button into content wider than the view, then drives touches through
 * the harness. The results are read from the tap count, the button's pressed state, the content's
 * position or the logged warnings.
 */
#include "ui/ScrollMenu.h"
#include "engine/ui/ScrollView.h"
#include "tests/support/Harness.h"

#include <gmock/gmock.h>

namespace {

using namespace engine;
using velmora::ScrollMenu;

class ScrollMenuTest : public testing::Test, public testing_support::Harness {
protected:
    static constexpr Vec2 Middle{400, 300};

    void build(Size touchArea) {
        item->position = Middle;
        item->setScale(4);
        content->setSize({3000, 720});
        content->add(ScrollMenu::createWithArray({0, 0}, touchArea, {item}));
        show(std::make_shared<ScrollView>(Size{1280, 720}, content));
    }

    int taps = 0;
    Ref<Layer> content = layer();
    Ref<Button> item = button({"3stgselect/b_st.png"}, [this] { ++taps; });
};

TEST_F(ScrollMenuTest, TwentyPointsIsStillATap) {
    build({1280, 720});
    // The limit holds for each axis by itself: a travel of 20, 20 is about 28 long and still a
    // tap, while 21 along one axis is not.
    const std::pair<Vec2, int> cases[] = {{{20, 20}, 1}, {{-20, -20}, 1}, {{21, 0}, 0},
                                          {{-21, 0}, 0}, {{0, 21}, 0},    {{0, -21}, 0}};
    for (const auto& [travel, expected] : cases) {
        taps = 0;
        // Read again for each case, since an earlier one may have moved the content.
        const Vec2 start = item->screenBounds().centre();
        press(start);
        release(start + travel);
        EXPECT_EQ(taps, expected) << travel.x << ", " << travel.y;
        EXPECT_FALSE(item->pressed());
    }
}

TEST_F(ScrollMenuTest, ADragFromAButtonScrollsAndFiresNothing) {
    build({1280, 720});
    drag(Middle, Middle - Vec2{150, 0});
    EXPECT_LT(content->position.x, -100);
    EXPECT_EQ(taps, 0);
}

TEST_F(ScrollMenuTest, RefusesATouchThatBeginsOutsideItsRectangle) {
    // The rectangle ends at y 300, in the button's middle, so a touch beginning at 301 is outside
    // although it lands on the button, and one at 300 is inside.
    build({1280, Middle.y});
    drag(Middle + Vec2{0, 1}, Middle);
    EXPECT_EQ(taps, 0);
    tap(Middle);
    EXPECT_EQ(taps, 1);
}

TEST_F(ScrollMenuTest, LetsGoOfItsButtonWhenTheScreenIsLeft) {
    build({1280, 720});
    press(Middle);
    ASSERT_TRUE(item->pressed());
    show(layer());
    EXPECT_FALSE(item->pressed());
}

TEST_F(ScrollMenuTest, ReportsAnEmptyRectangleAndTakesNoTouch) {
    build({1280, 0});
    tap(Middle);
    EXPECT_EQ(taps, 0);
    EXPECT_THAT(warnings, testing::Contains(
                              testing::ContainsRegex("ScrollMenu.cpp:[0-9]+: ScrollMenu::setScrollView is fail !!!")));
}

} // namespace
