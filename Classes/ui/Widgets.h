#pragma once

// The small pieces that every screen is built from.

#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"

namespace velmora {

/// Most art is drawn at twice its size.
inline constexpr float ART_SCALE = 2;
/// The colour of names, levels and prices.
inline constexpr engine::Color COLOR_GOLD{255, 234, 127};
/// The colour of cooldowns and gimmick names.
inline constexpr engine::Color COLOR_SKY{128, 191, 255};
/// The last boss is the first hero's shadow: the same pictures under this tint.
inline constexpr engine::Color COLOR_SHADOW{128, 100, 228};

/// A placement by the bottom left corner, inside a picture that is already scaled.
constexpr engine::Placement corner(engine::Vec2 at, int z = 0) {
    return {at, engine::anchor::BottomLeft, 1, z};
}

/// A placement at the art's scale.
constexpr engine::Placement art(engine::Vec2 at, engine::Vec2 anchor = engine::anchor::Centre, int z = 0) {
    return {at, anchor, ART_SCALE, z};
}

/// The copy of an image with text that is in the player's language.
std::string localised(const std::string& path);

/// The picture of a hero in a pose, such as "win_1".
std::string heroImage(int hero, const char* pose = "idle_0");
/// The picture of battle background 1-5.
std::string arenaImage(int arena);
/// The icon of a skill, and the badge of its level.
std::string skillImage(int skill);
std::string skillLevelImage(int level);

/// Fills the screen with the menus' backdrop. Add it before what stands on it.
void addBackdrop(engine::Node& parent);
/// A layer with the popup on a shade that dims the screen behind it. The shade takes no touches.
engine::Ref<engine::Node> shaded(engine::Ref<engine::Node> popup);
/// The way back, in the bottom left corner of the screen.
void addBackButton(engine::Menu& buttons, std::function<void()> onTap);

/// A button of "<stem>.png" and, while held, "<stem>_push.png". Localise the stem for one with a caption.
engine::Ref<engine::Button> pushButton(const std::string& stem, std::function<void()> onTap);
/// The same, showing "<stem>_lock.png" while it is disabled.
engine::Ref<engine::Button> lockableButton(const std::string& stem, std::function<void()> onTap);

/// Amounts, prices and stats, in the bitmap font: "#" is a coin and "@" a vesk.
engine::Ref<engine::Label> numberLabel(const std::string& text = {});
/// Running text, in the font of the player's language.
engine::Ref<engine::Label> textLabel(float size, const std::string& text = {});

/// "<stem>1.png" to "<stem><count>.png", `times` times over.
std::vector<std::string> frames(const std::string& stem, int count, int times = 1);
/// A sprite that shows "<stem>1.png" to "<stem>4.png" round and round, 0.1 s each.
engine::Ref<engine::Sprite> loopingSprite(const std::string& stem);
/// The tapping hand of the tutorial.
engine::Ref<engine::Sprite> tutorialHand();

} // namespace velmora
