/*
 * Moves and poses one fighter around a fixed place of rest. pose() and shudder() only build
 * actions; nothing moves until a caller runs them. perform() goes through settle() first, and
 * breathe() goes through perform(), so idling also starts from the rest position and scale.
 */
#include "battle/FighterSprite.h"

#include "engine/platform/System.h"

#include <fmt/core.h>

using namespace engine;

namespace velmora {
namespace {

// Taken off the vertical scale as a plain amount, not a share: a rest scale of 0.5 sinks to 0.42.
constexpr float BREATH_DEPTH = 0.08F;
constexpr int SHORTEST_BREATH_MS = 200;
constexpr int LONGEST_BREATH_MS = 800;

/// In parts of the first one; they add up to nothing.
constexpr std::array SHUDDER_MOVES{-1.0F, 1.5F, -0.75F, 0.25F};

} // namespace

FighterSprite::FighterSprite(Side side, std::string figure, Vec2 home, float restScale)
    : m_Side(side), m_Figure(std::move(figure)), m_Home(home), m_RestScale(restScale) {
    // Anchored at its feet, the sprite sinks from the top when breathe() squashes it, and the feet
    // stay on m_Home.
    anchor = anchor::Bottom;
    mirrored = side == SIDE_ENEMY;
}

void FighterSprite::settle() {
    // Stopped first, so that no running move or scaling can change the values restored below. The
    // image is left as it was.
    stopActions();
    position = m_Home;
    setScale(m_RestScale);
}

void FighterSprite::perform(const Action& action) {
    settle();
    run(action);
}

void FighterSprite::breathe() {
    setImage(imageOf("idle_0"));
    const float seconds = static_cast<float>(randomInt(SHORTEST_BREATH_MS, LONGEST_BREATH_MS)) / 1000;
    // Each half lasts the same random time. The closing call starts a new breath with a new time,
    // so the loop lasts until its actions are stopped.
    perform(sequence(scaleTo(seconds, {m_RestScale, m_RestScale - BREATH_DEPTH}), scaleTo(seconds, m_RestScale),
                     call([this] { breathe(); })));
}

Action FighterSprite::pose(const std::vector<Frame>& frames) const {
    std::vector<Action> images;
    images.reserve(frames.size());
    for (const Frame& frame : frames)
        images.push_back(showImage(imageOf(frame.image), frame.seconds));
    return sequence(std::move(images));
}

Action FighterSprite::skillPose() const {
    // The last image stays, so ending on idle_0 leaves the fighter standing.
    return pose({{"win_0", FRAME_SKILL_0}, {"win_1", FRAME_SKILL_1}, {"idle_0", FRAME_IDLE}});
}

Action FighterSprite::hitPose() const {
    return pose({{"hit_0", FRAME_HIT_0}, {"hit_1", FRAME_HIT_1}, {"idle_0", FRAME_IDLE}});
}

Action FighterSprite::shudder(float distance, FrameEntry duration) const {
    std::vector<Action> moves;
    moves.reserve(SHUDDER_MOVES.size());
    // Each move takes a quarter of the duration and is relative to the one before. A distance of
    // 20 gives offsets of -20, 10, -5 and 0 from the start.
    for (const float part : SHUDDER_MOVES)
        moves.push_back(moveBy(frameTime(duration) / SHUDDER_MOVES.size(), forwards(m_Side, part * distance)));
    return sequence(std::move(moves));
}

std::string FighterSprite::imageOf(const char* frame) const {
    return fmt::format("character/{}_{}.png", m_Figure, frame);
}

} // namespace velmora
