/*
 * Builds timed changes to a node as values that can be reused and nested. An action holds only a
 * recipe; starting it on a node yields a run, a closure with its own progress that is fed seconds
 * step by step. A run answers nullopt while it needs more time, and otherwise hands back the
 * seconds it did not use, which the combinators at the end pass on so that chains lose no time
 * between steps. Runs refer to the node, or to fields inside it, by reference, so the node must
 * outlive each call into them.
 */
#include "engine/action/Action.h"

#include "engine/ui/ProgressBar.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

using Run = Action::Run;
using Stopped = Action::Stopped;
using LeftOver = std::optional<double>;

/// Durations are floats, so 0.1F lies a hair beyond six steps. It must not cost a seventh.
constexpr double TimeSlack = 1e-5;

/// `begin` takes the node as it is when the run starts and answers with what to do for a progress from 0 to 1.
template <class Begin>
Action tween(float duration, Ease ease, Begin begin) {
    // The values given here are copied into each run, while begin is called at the start, so one
    // action can run on several nodes with separate clocks.
    return Action([=](Node& node) -> Run {
        return [duration, ease, apply = begin(node), elapsed = 0.0](double seconds, Stopped) mutable -> LeftOver {
            elapsed += seconds;
            if (elapsed < duration - TimeSlack) {
                apply(ease(static_cast<float>(elapsed / duration)));
                return std::nullopt;
            }
            // The end skips the easing, so the target is met exactly: elasticOut(1) comes to about
            // 1.0005. A duration of zero lands here on the first step, before any division by it.
            apply(1.0F);
            return std::max(0.0, elapsed - duration);
        };
    });
}

// Takes effect on the first step, not at the start, and gives all its time back, so a following
// action in a sequence begins within the same step.
template <class Effect>
Action instant(Effect effect) {
    return Action([effect](Node& node) -> Run {
        return [effect, &node](double seconds, Stopped) -> LeftOver {
            effect(node);
            return seconds;
        };
    });
}

// Outside movement shifts the starting point instead of being overwritten. With an offset of 10
// from 0, halfway is 5; if something then pushes the node to 8, start becomes 3 and the move ends
// at 13.
auto mover(Node& node, Vec2 offset) {
    return [&node, offset, start = node.position, last = node.position](float t) mutable {
        start += node.position - last; // whatever else has moved the node since
        node.position = last = start + offset * t;
    };
}

// Writes an absolute value from a start captured once, so of two runs on one field the later write
// wins; they do not add up as moves do.
auto towards(float& value, float target) {
    return [&value, from = value, target](float t) { value = std::lerp(from, target, t); };
}

} // namespace

namespace ease {

constexpr float QuarterTurn = std::numbers::pi_v<float> / 2;

float linear(float t) {
    return t;
}
float sineIn(float t) {
    return 1 - std::cos(t * QuarterTurn);
}
float sineOut(float t) {
    return std::sin(t * QuarterTurn);
}
// The curve alone would give 2^-10, about 0.001, at 0, hence the separate case.
float exponentialIn(float t) {
    return t <= 0 ? 0 : std::exp2(10 * (t - 1));
}

// Overshoots 1 on the way, swinging once per 0.3 of progress with a shrinking swing.
float elasticOut(float t) {
    constexpr float Period = 0.3F;
    return 1 - std::exp2(-10 * t) * std::cos(4 * QuarterTurn * t / Period);
}

} // namespace ease

Action wait(float seconds) {
    return tween(seconds, ease::linear, [](Node&) { return [](float) {}; });
}

Action call(std::function<void()> callback) {
    return instant([callback = std::move(callback)](Node&) { callback(); });
}

Action moveBy(float seconds, Vec2 offset, Ease ease) {
    return tween(seconds, ease, [offset](Node& node) { return mover(node, offset); });
}

// The offset is fixed at the start, so anything else that moves the node meanwhile also shifts
// where it ends.
Action moveTo(float seconds, Vec2 position, Ease ease) {
    return tween(seconds, ease, [position](Node& node) { return mover(node, position - node.position); });
}

Action scaleTo(float seconds, Vec2 scale, Ease ease) {
    return tween(seconds, ease, [scale](Node& node) {
        return [x = towards(node.scale.x, scale.x), y = towards(node.scale.y, scale.y)](float t) {
            x(t);
            y(t);
        };
    });
}

Action scaleTo(float seconds, float scale, Ease ease) {
    return scaleTo(seconds, Vec2{scale, scale}, ease);
}

Action fadeIn(float seconds, Ease ease) {
    return tween(seconds, ease, [](Node& node) { return towards(node.opacity, 1); });
}

Action fadeOut(float seconds, Ease ease) {
    return tween(seconds, ease, [](Node& node) { return towards(node.opacity, 0); });
}

Action tintTo(float seconds, Color color) {
    return tween(seconds, ease::linear, [color](Node& node) {
        return [&node, from = node.color, color](float t) {
            // The cast drops the fraction: halfway from 0 to 255 gives 127. Linear easing keeps
            // the mix within a byte's range.
            const auto mix = [t](float a, float b) { return static_cast<std::uint8_t>(std::lerp(a, b, t)); };
            node.color = {mix(from.red, color.red), mix(from.green, color.green), mix(from.blue, color.blue)};
        };
    });
}

// On a node of another type the cast throws std::bad_cast when the run starts, not when the action
// is built.
Action fillTo(float seconds, float percent) {
    return tween(seconds, ease::linear,
                 [percent](Node& node) { return towards(dynamic_cast<ProgressBar&>(node).percent, percent); });
}

Action rotateBy(float seconds, float degrees) {
    return tween(seconds, ease::linear, [degrees](Node& node) {
        float& rotation = dynamic_cast<Sprite&>(node).rotation;
        return towards(rotation, rotation + degrees);
    });
}

// The texture loads when the action is built; the sprite changes as soon as a run starts, and the
// rest is waiting.
Action showImage(const std::string& image, float seconds) {
    // Holding the texture keeps a running animation's frames in the cache.
    return tween(seconds, ease::linear, [image, texture = loadTexture(image)](Node& node) {
        dynamic_cast<Sprite&>(node).setImage(image);
        return [texture](float) {};
    });
}

Action animate(const std::vector<std::string>& images, float secondsPerImage) {
    std::vector<Action> frames;
    frames.reserve(images.size());
    for (const std::string& image : images)
        frames.push_back(showImage(image, secondsPerImage));
    return sequence(std::move(frames));
}

Action show() {
    return instant([](Node& node) { node.visible = true; });
}

Action hide() {
    return instant([](Node& node) { node.visible = false; });
}

Action removeSelf() {
    return instant([](Node& node) { node.remove(); });
}

Action sequence(std::vector<Action> actions) {
    // Runs share the list through the pointer, which keeps the iterator valid when a run is
    // copied.
    return Action([actions = std::make_shared<const std::vector<Action>>(std::move(actions))](Node& node) -> Run {
        return [actions, &node, next = actions->begin(), run = Run()](double seconds, Stopped stopped) mutable {
            LeftOver left = seconds;
            while (left && !stopped && next != actions->end()) {
                // Each action starts only when its turn comes, so it sees the state the one before
                // it left behind.
                if (!run)
                    run = next->start(node);
                left = run(*left, stopped);
                if (left) {
                    run = nullptr;
                    ++next;
                }
            }
            return left;
        };
    });
}

Action together(std::vector<Action> actions) {
    return Action([actions = std::move(actions)](Node& node) -> Run {
        std::vector<Run> runs;
        runs.reserve(actions.size());
        for (const Action& action : actions)
            runs.push_back(action.start(node));
        return [runs = std::move(runs)](double seconds, Stopped stopped) mutable -> LeftOver {
            double least = seconds;
            // Once a callback has stopped the run, the remaining ones count as finished without
            // being called.
            for (Run& run : runs) {
                if (const LeftOver left = stopped ? seconds : run(seconds, stopped)) {
                    least = std::min(least, *left);
                    run = nullptr;
                }
            }
            std::erase(runs, nullptr);
            // The smallest remainder belongs to the run that ended last: from a step of 0.1,
            // remainders of 0.06 and 0.02 give 0.02. An empty list ends at once with the whole
            // step left.
            return runs.empty() ? LeftOver(least) : std::nullopt;
        };
    });
}

Action forever(Action action) {
    return Action([action = std::move(action)](Node& node) -> Run {
        return [action, &node, run = action.start(node)](double seconds, Stopped stopped) mutable -> LeftOver {
            // With 0.03 of a round to go, a step of 0.1 ends it and puts the other 0.07 into a
            // fresh run. A stop prevents the restart.
            for (LeftOver left = run(seconds, stopped); left && !stopped; left = run(*left, stopped)) {
                run = action.start(node);
                if (*left >= seconds) // it takes no time, so once a step is enough
                    break;
            }
            return std::nullopt;
        };
    });
}

} // namespace engine
