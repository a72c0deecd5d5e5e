#pragma once

#include "engine/Geometry.h"
#include "engine/gfx/Color.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Node;

/// Something that happens to a node over time. Actions are plain values that compose, and one may run on many nodes:
///
///     back->run(sequence(wait(0.5F), scaleTo(0.24F, {0.05F, 1}), call(flip)));
class Action {
public:
    /// Whether the run has been stopped, which any callback inside it may do.
    using Stopped = const bool&;
    /// Moves one run on by some seconds. Once the run is over it answers with the time it did not need.
    using Run = std::function<std::optional<double>(double seconds, Stopped)>;

    explicit Action(std::function<Run(Node&)> start) : m_start(std::move(start)) {}

    /// Begins a run from the node's present state.
    Run start(Node& node) const { return m_start(node); }

private:
    std::function<Run(Node&)> m_start;
};

/// Bends the progress of an action; 0 stays 0 and 1 stays 1.
using Ease = float (*)(float);

namespace ease {
float linear(float t);
float sineIn(float t);
float sineOut(float t);
float exponentialIn(float t);
float elasticOut(float t);
} // namespace ease

Action wait(float seconds);
Action call(std::function<void()> callback);

/// Moves are relative underneath, so several on one node add up.
Action moveBy(float seconds, Vec2 offset, Ease ease = ease::linear);
Action moveTo(float seconds, Vec2 position, Ease ease = ease::linear);
Action scaleTo(float seconds, Vec2 scale, Ease ease = ease::linear);
Action scaleTo(float seconds, float scale, Ease ease = ease::linear);
/// Fades and tints start from the node's present value.
Action fadeIn(float seconds, Ease ease = ease::linear);
Action fadeOut(float seconds, Ease ease = ease::linear);
Action tintTo(float seconds, Color color);
/// For a `ProgressBar`.
Action fillTo(float seconds, float percent);
/// For a `Sprite`: clockwise.
Action rotateBy(float seconds, float degrees);
/// For a `Sprite`: shows each image in turn and leaves the last one showing.
Action animate(const std::vector<std::string>& images, float secondsPerImage);
/// For a `Sprite`: shows one image for a while.
Action showImage(const std::string& image, float seconds);

Action show();
Action hide();
Action removeSelf();

/// One after another; the time that one leaves over goes into the next.
Action sequence(std::vector<Action> actions);
/// All at once, until the longest has ended.
Action together(std::vector<Action> actions);
Action forever(Action action);

template <class... More>
Action sequence(Action first, More... more) {
    return sequence(std::vector<Action>{std::move(first), std::move(more)...});
}

template <class... More>
Action together(Action first, More... more) {
    return together(std::vector<Action>{std::move(first), std::move(more)...});
}

} // namespace engine
