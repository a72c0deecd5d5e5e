#pragma once

#include "battle/Side.h"
#include "engine/scene/Sprite.h"
#include "rules/FrameData.h"

namespace velmora {

/// A fighter on the field. It does one thing at a time, and each begins from its rest, so that a movement that is cut
/// short leaves nothing behind.
class FighterSprite : public engine::Sprite {
public:
    /// An image of the fighter, such as "attack_1", and how long it shows.
    struct Frame {
        Frame(const char* name, FrameEntry entry) : Frame(name, frameTime(entry)) {}
        Frame(const char* name, float duration) : image(name), seconds(duration) {}

        const char* image;
        float seconds;
    };

    /// `figure` names the images, such as "char3" or "mob3"; `home` is the point under its feet.
    FighterSprite(Side side, std::string figure, engine::Vec2 home, float restScale);

    /// The point this high above its place of rest.
    engine::Vec2 above(float height) const { return m_Home + engine::Vec2{0, height}; }

    /// Drops whatever it was doing, a strike that has not left yet included.
    void settle();
    /// Settles and then runs the action.
    void perform(const engine::Action& action);
    /// Settles and idles until it is told otherwise.
    void breathe();

    /// The frames in turn; the last one stays.
    engine::Action pose(const std::vector<Frame>& frames) const;
    engine::Action skillPose() const;
    engine::Action hitPose() const;
    /// A jolt backwards that dies away in its place of rest.
    engine::Action shudder(float distance, FrameEntry duration) const;

private:
    std::string imageOf(const char* frame) const;

    Side m_Side;
    std::string m_Figure;
    engine::Vec2 m_Home;
    float m_RestScale;
};

} // namespace velmora
