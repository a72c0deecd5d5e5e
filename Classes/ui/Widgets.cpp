/*
 * Builds the small nodes and image paths that screens share, on top of the engine's sprite, button
 * and label types. The player's language enters at two points, both through DataManager:
 * localised() picks an image folder and textLabel() picks a font. The button builders derive the
 * image of each state from one stem, so a stem is passed without its extension and is localised
 * before it gets there.
 */
#include "ui/Widgets.h"

#include "engine/scene/Scene.h"
#include "engine/ui/BitmapLabel.h"
#include "engine/ui/TextLabel.h"
#include "state/DataManager.h"

#include <fmt/core.h>

#include <array>

using namespace engine;

namespace velmora {

std::string localised(const std::string& path) {
    // Indexed by the language number, 0 to 2. The last entry adds no folder, so its images lie at
    // the plain path; at() throws for a number outside the range.
    constexpr std::array FOLDERS{"png_kor/", "png_jpn/", ""};
    return FOLDERS.at(DataManager::getLang()) + path;
}

std::string heroImage(int hero, const char* pose) {
    return fmt::format("character/char{}_{}.png", hero, pose);
}

std::string arenaImage(int arena) {
    return fmt::format("4ingame/battle_bg{}.png", arena);
}

std::string skillImage(int skill) {
    return fmt::format("2chselect/skill{}.png", skill);
}

std::string skillLevelImage(int level) {
    return fmt::format("2chselect/skill_lv{}.png", level);
}

void addBackdrop(Node& parent) {
    parent.add(sprite("1main/mainbg.png"), art(visibleSize().centre()));
}

Ref<Node> shaded(Ref<Node> popup) {
    Ref<Node> both = layer();
    // The shade goes in before the popup, so that it lies beneath it.
    both->add(sprite("5etc/blackbg.png"), art(both->size().centre()));
    both->add(std::move(popup));
    return both;
}

void addBackButton(Menu& buttons, std::function<void()> onTap) {
    buttons.add(pushButton(localised("2chselect/b_back"), std::move(onTap)), art({8, 0}, anchor::BottomLeft));
}

Ref<Button> pushButton(const std::string& stem, std::function<void()> onTap) {
    return button({stem + ".png", stem + "_push.png"}, std::move(onTap));
}

Ref<Button> lockableButton(const std::string& stem, std::function<void()> onTap) {
    return button({stem + ".png", stem + "_push.png", stem + "_lock.png"}, std::move(onTap));
}

Ref<Label> numberLabel(const std::string& text) {
    return std::make_shared<BitmapLabel>("font/vbcfont.fnt", text);
}

Ref<Label> textLabel(float size, const std::string& text) {
    return std::make_shared<TextLabel>(DataManager::getFont(), size, text);
}

std::vector<std::string> frames(const std::string& stem, int count, int times) {
    std::vector<std::string> images;
    images.reserve(count * times);
    // The image number starts again after `count`: a count of 2 and 2 times give 1, 2, 1, 2.
    for (int i = 0; i < count * times; ++i)
        images.push_back(stem + std::to_string(i % count + 1) + ".png");
    return images;
}

Ref<Sprite> loopingSprite(const std::string& stem) {
    const std::vector<std::string> images = frames(stem, 4);
    Ref<Sprite> looping = sprite(images.front());
    looping->run(forever(animate(images, 0.1F)));
    return looping;
}

Ref<Sprite> tutorialHand() {
    return loopingSprite("5etc/touch");
}

} // namespace velmora
