/*
 * Steps a scene by hand and checks when its actions, timers and posted work run, mostly through
 * the names that note() callbacks leave in a shared list. The order of that list is the order of
 * execution, so the tests also fix what runs first within a step. Times follow from 60 steps a
 * second: 0.5 seconds are 30 steps.
 */
#include "engine/platform/System.h"
#include "engine/scene/Scene.h"
#include "tests/engine/Stage.h"

#include <thread>

using namespace engine;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

using Actions = testing_support::Stage;

TEST_F(Actions, ASequenceCarriesLeftOverTimeAndEndsOnTheExactStep) {
    // Each wait is a step and a half; rounding each of them up would take eight steps.
    scene->run(sequence(wait(0.025F), wait(0.025F), wait(0.025F), wait(0.025F), call(note("parts"))));
    // Both sequences last six steps, four times 1.5 and 0.1 seconds at once, so neither may finish
    // in the first five.
    scene->run(sequence(wait(0.1F), call(note("whole"))));
    harness.step(5);
    EXPECT_THAT(notes, IsEmpty());
    harness.step();
    EXPECT_THAT(notes, ElementsAre("parts", "whole"));
}

TEST_F(Actions, AStepServesPostedWorkThenInputThenActionsInTheOrderStartedThenCallbacks) {
    struct Listener : Node {
        std::function<void()> onBack;
        bool backKey() override { return onBack(), true; }
    };
    const auto listener = scene->add(std::make_shared<Listener>());
    listener->onBack = [&] {
        notes.emplace_back("input");
        // An action started during input waits for the following step, though this step has yet to
        // run its actions.
        scene->run(call(note("next step")));
    };
    const TaskHandle tick = scene->everyStep([&](float) { notes.emplace_back("tick"); });
    listener->run(call(note("child's")));
    scene->run(call(note("parent's")));
    // Joining the thread makes sure that the work is posted before the step begins.
    std::thread([&] { post(note("posted")); }).join();

    harness.back();
    EXPECT_THAT(notes, ElementsAre("posted", "input", "child's", "parent's", "tick"));
    notes.clear();
    tick.stop();
    harness.step();
    EXPECT_THAT(notes, ElementsAre("next step"));
}

TEST_F(Actions, MovesAddUpAndAGroupLastsAsLongAsItsLongestAction) {
    const auto node = scene->add(sprite(image("a.png")), {.at = {10, 10}});
    node->run(moveBy(0.5F, {100, 0}, ease::sineOut));
    // The group lasts as long as its one-second move, so hide() must wait even though the fade and
    // the scaling end sooner.
    node->run(sequence(together(moveTo(1, {10, 50}), fadeOut(0.5F), scaleTo(0.25F, 3, ease::elasticOut)), hide()));
    harness.run(0.5F);
    EXPECT_EQ(node->opacity, 0);
    EXPECT_EQ(node->scale, (Vec2{3, 3}));
    EXPECT_TRUE(node->visible);
    harness.run(0.5F);
    // The second move set off from where the first had already taken the node.
    EXPECT_NEAR(node->position.x, 110 - 100 * ease::sineOut(1.0F / 30), 0.01);
    EXPECT_NEAR(node->position.y, 50, 0.01);
    EXPECT_FALSE(node->visible);
}

TEST_F(Actions, AnAnimationLoopsWithoutDriftOrLeavesItsLastImage) {
    const Action frames = animate({image("1.png"), image("2.png"), image("3.png")}, 0.11F);
    const auto once = scene->add(sprite());
    const auto looping = scene->add(sprite());
    once->run(frames);
    looping->run(forever(frames));
    scene->run(forever(call([] {}))); // takes no time, and must not hang the step
    // A round takes 0.33 seconds, so 100 rounds end at 33 and the remaining 0.15 falls in the
    // second image, which lasts from 0.11 to 0.22. Rounding each image up to whole steps would
    // have drifted into the third.
    harness.run(33.15F);
    EXPECT_EQ(once->image(), "3.png");
    EXPECT_EQ(looping->image(), "2.png");
}

TEST_F(Actions, RunOnlyOnTheRunningSceneAndNotInTheBackground) {
    const auto waiting = layer();
    waiting->every(0.5F, note("tick"));
    harness.run(2);
    harness.show(waiting);
    harness.runner().stopLoop();
    post(note("posted"));
    harness.run(2);
    harness.runner().startLoop();
    // Ticks fall at 0.5 and 1.0 seconds. Time before the scene was shown or while the loop was
    // stopped must not count, or there would be more.
    harness.run(1.2F);
    EXPECT_THAT(notes, ElementsAre("posted", "tick", "tick"));
}

TEST_F(Actions, ACallbackMayEndWhatItIsRunningIn) {
    const std::vector<std::function<void(Node&)>> endings{
        [](Node& node) { node.remove(); },
        [](Node& node) { node.parent()->remove(); },
        [](Node& node) { node.parent()->parent()->removeChildren(); },
        [](Node& node) { node.stopActions(); },
    };
    for (const auto& end : endings) {
        // Only a plain reference is kept, so the test does not hold the node alive when its own
        // callback removes it.
        Node& node = *scene->add(layer())->add(sprite());
        node.run(forever(together(sequence(call([&] { end(node); }), call(note("after"))), call(note("beside")))));
        node.run(call(note("later")));
        harness.step(2);
        EXPECT_THAT(notes, IsEmpty());
    }
}

TEST_F(Actions, AReplacedSceneStopsAtOnceAndIsFreed) {
    const auto next = layer();
    scene->run(call([&] { replaceScene(next); }));
    scene->run(call(note("too late")));
    // Gives up the test's own pointer, so that the old scene can expire once the engine lets go of
    // it.
    const std::weak_ptr<Node> old = std::exchange(scene, nullptr);
    harness.step();
    EXPECT_EQ(harness.runner().scene(), next);
    EXPECT_TRUE(old.expired());
    EXPECT_THAT(notes, IsEmpty());
}

} // namespace
