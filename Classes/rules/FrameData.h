#pragma once

#include <array>

namespace velmora {

/// The entries of `g_FrameData`. Most are named after the image that a pose shows for that long.
enum FrameEntry : int {
    FRAME_ATTACK_0,
    FRAME_ATTACK_1, ///< The projectile leaves when this ends.
    FRAME_ATTACK_2,
    FRAME_ATTACK_3,
    FRAME_MAGIC_0,
    FRAME_MAGIC_1, ///< The spell leaves when this ends.
    FRAME_MAGIC_2,
    FRAME_MAGIC_3,
    FRAME_GUARD,
    FRAME_GUARD_STRIKE_0,
    FRAME_GUARD_STRIKE_1,
    FRAME_HIT_0,
    FRAME_HIT_1,
    FRAME_WIN_0,
    FRAME_WIN_1,
    FRAME_LOSE_0,
    FRAME_LOSE_1,
    FRAME_SKILL_0,
    FRAME_SKILL_1,
    FRAME_IDLE,      ///< Closes every pose.
    FRAME_FLIGHT,    ///< A projectile's way to its target.
    FRAME_BLOCK,     ///< The shudder of a guard that blocks.
    FRAME_KNOCKBACK, ///< The shudder of a fighter that is hit.
    FRAME_COUNT,
};

/// The durations, in seconds, that time every animation and wait of a battle.
inline constexpr std::array<float, FRAME_COUNT> g_FrameData{
    0.08f, 0.16f, 0.08f, 0.42f, // attack
    0.12f, 0.36f, 0.08f, 0.36f, // magic
    0.64f, 0.04f, 0.48f,        // guard
    0.4f,  0.04f,               // hit
    0.1f,  1.0f,                // win
    0.1f,  1.2f,                // lose
    0.08f, 0.6f,                // skill
    0.05f, 0.15f, 0.04f, 0.12f, // idle, flight, block, knock-back
};

/// The seconds that the entries take one after another.
template <typename... More>
constexpr float frameTime(FrameEntry first, More... more) {
    return (g_FrameData[first] + ... + g_FrameData[more]);
}

/// From the start of a pose to the launch of its projectile.
inline constexpr float ATTACK_WIND_UP = frameTime(FRAME_ATTACK_0, FRAME_ATTACK_1);
inline constexpr float MAGIC_WIND_UP = frameTime(FRAME_MAGIC_0, FRAME_MAGIC_1);
/// From the launch until the target has recovered.
inline constexpr float STRIKE_AFTERMATH = frameTime(FRAME_IDLE, FRAME_FLIGHT, FRAME_HIT_0, FRAME_HIT_1);

} // namespace velmora
