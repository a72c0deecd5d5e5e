/*
 * Sends taps, presses and drags through the harness and checks which buttons fire and how a scroll
 * view moves. Buttons add their name to the shared notes when they fire, so the order and the
 * absence of notes tell where a touch went. A fired button needs both a press and a release that
 * reach it.
 */
#include "engine/scene/Scene.h"
#include "engine/ui/Menu.h"
#include "engine/ui/ScrollView.h"
#include "tests/engine/Stage.h"

using namespace engine;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class Touches : public testing_support::Stage {
protected:
    // Gives the button a menu of its own, so tests can order, hide or remove it through parent().
    // An image of 40 x 20 units at scale 2 covers 80 x 40.
    Ref<Button> addButton(const std::string& name, Vec2 at, int z = 0) {
        const auto holder = scene->add(menu(), z);
        return holder->add(button({image("up.png"), image("down.png"), image("off.png")}, note(name)),
                           {.at = at, .scale = 2});
    }

    static constexpr Vec2 Here{100, 100};
    static constexpr Vec2 There{300, 100};
};

TEST_F(Touches, GoToTheTopmostButtonThatIsVisibleAndEnabled) {
    const auto top = addButton("top", Here, 1);
    addButton("bottom", Here);
    const auto middle = addButton("middle", Here);

    // Opacity does not matter for touches, so the clear button still takes the first tap. That tap
    // lies on its corner, 40 and 20 from the centre; the next, at 41, hits nothing.
    top->opacity = 0;
    harness.tap(Here + Vec2{40, 20});
    harness.tap(Here + Vec2{41, 0});
    top->setEnabled(false);
    harness.tap(Here);
    // Hiding the menu hides its button too, so the tap falls through to the one added first.
    middle->parent()->visible = false;
    harness.tap(Here);
    EXPECT_THAT(notes, ElementsAre("top", "middle", "bottom"));
    EXPECT_EQ(top->image(), "off.png");
}

TEST_F(Touches, ThePressFollowsTheFingerAndFiresOnRelease) {
    const auto first = addButton("first", Here);
    const auto second = first->parent()->add(button(first->images(), note("second")), {.at = There});
    harness.press(Here);
    EXPECT_EQ(first->image(), "down.png");
    harness.move(There);
    EXPECT_EQ(first->image(), "up.png");
    EXPECT_EQ(second->image(), "down.png");
    EXPECT_THAT(notes, IsEmpty());
    harness.release(There);
    harness.drag(Here, {700, 700});
    // A press that begins beside the buttons does not fire one by ending on it.
    harness.drag({700, 700}, Here);
    EXPECT_THAT(notes, ElementsAre("second"));
}

TEST_F(Touches, AHeldButtonDoesNotFireOnceItsTouchIsTakenAway) {
    // Replacing the scene comes last, because the following rounds would add their buttons to a
    // scene that is no longer shown.
    const std::vector<std::function<void(Button&)>> interruptions{
        [](Button&) { setInputEnabled(false), setInputEnabled(true); },
        [](Button& held) { held.parent()->remove(); },
        [](Button& held) { held.parent()->visible = false; },
        [](Button& held) { held.setEnabled(false); },
        [this](Button&) { harness.runner().stopLoop(), harness.runner().startLoop(); },
        [](Button&) { replaceScene(layer()); },
    };
    for (const auto& interrupt : interruptions) {
        scene->removeChildren();
        const auto held = addButton("fired", Here);
        // Keeps the menu alive through the interruption that removes it from the scene.
        const Ref<Node> holder = held->parent()->shared_from_this();
        harness.press(Here);
        // Without a real press first, the silence afterwards would prove nothing.
        ASSERT_TRUE(held->pressed());
        interrupt(*held);
        harness.release(Here);
        EXPECT_FALSE(held->pressed());
        EXPECT_THAT(notes, IsEmpty());
    }
}

TEST_F(Touches, TheOldSceneGetsNoInputOnceTheNextIsRequested) {
    addButton("", Here)->onTap = [this] {
        notes.emplace_back("left");
        scene->removeChildren();
        replaceScene(layer());
        addButton("again", Here);
    };
    // Both taps are sent before the next step, so the second arrives after the change of scene was
    // requested and must not reach the new button.
    for (const auto kind : {Input::Kind::Press, Input::Kind::Release, Input::Kind::Press, Input::Kind::Release})
        harness.runner().send({kind, Here});
    harness.step();
    EXPECT_THAT(notes, ElementsAre("left"));
}

TEST_F(Touches, TheScrollViewClipsCoastsStopsAtItsEndsAndLetsTouchesThrough) {
    addButton("beneath", Here);
    const auto content = colorLayer(White);
    // Content 1000 wide in a view of 600 can move from 0 to 600 - 1000 = -400. The heights are
    // equal, so it cannot move up or down.
    content->setSize({1000, 720});
    const auto view = scene->add(std::make_shared<ScrollView>(Size{600, 720}, content));
    float reported = 0;
    view->onScroll = [&] { reported = content->position.x; };

    harness.tap(Here);
    EXPECT_THAT(notes, ElementsAre("beneath"));
    EXPECT_EQ(pixel(599, 300), 0xFFFFFFFF);
    EXPECT_EQ(pixel(601, 300), Dark);

    harness.drag({500, 300}, {400, 350});
    // The finger moved 100 to the left, so anything past that is coasting.
    harness.run(2);
    EXPECT_LT(reported, -130);
    EXPECT_GT(reported, -400);
    EXPECT_EQ(content->position.y, 0);
    harness.drag({590, 300}, {10, 300});
    harness.run(2);
    EXPECT_EQ(reported, -400);
    // 580 to the right from -400 would end at 180, but the view stops at 0.
    harness.drag({10, 300}, {590, 300});
    EXPECT_EQ(reported, 0);
}

} // namespace
