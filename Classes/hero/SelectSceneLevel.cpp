/*
 * Sells a level-up and plays its effect on the card. doLvup pays, moves the tutorial on, rebuilds
 * the card with the new figures and only then starts LvEffect, which animates the new nodes. The
 * effect's added sprites remove themselves when done.
 */
#include "hero/SelectScene.h"

#include "engine/store/Store.h"
#include "services/SoundManager.h"
#include "state/Progress.h"
#include "state/Purchase.h"
#include "ui/Widgets.h"

namespace velmora {

using namespace engine;

namespace {

constexpr int GLOW_FRAMES = 4;
constexpr int GLOW_ROUNDS = 4;
/// The glow builds up for this long; the burst, the flash and the hero's cheer then come together.
constexpr float GLOW_SECONDS = 1.2F;
constexpr float INSTANT = 0.01F;
constexpr float POSE_SECONDS = 0.5F;
constexpr int Z_EFFECT = 3;
constexpr Placement ON_HERO{.at = {140, 150}, .z = Z_EFFECT};

// Keeps the node invisible through the glow, then shows it almost at once, plays the fade and
// removes it.
void flashAfterGlow(Node& node, const Action& fade) {
    node.opacity = 0;
    node.run(sequence(wait(GLOW_SECONDS), fadeIn(INSTANT), fade, removeSelf()));
}

} // namespace

bool SelectScene::canLvup() const {
    return isHeroUnlocked(m_Player.getType()) && canAffordLevel();
}

void SelectScene::doLvup() {
    if (!isHeroUnlocked(m_Player.getType()))
        return;
    {
        // The scope groups the payment with the tutorial step and ends before the card is read
        // from the save again.
        const Store::Transaction purchase(store());
        if (!buyLevel())
            return;
        finishTuto(TUTO_LEVEL_UP);
    }
    SoundManager::PlaySound(SOUND_BUTTON);
    refreshBalances();
    // The rebuild removes every child of the card, so an effect started earlier would vanish with
    // them.
    createTable1(m_Player.getType(), false);
    LvEffect();
    SoundManager::PlaySound(SOUND_LEVEL);
}

void SelectScene::LvEffect() {
    const std::vector<std::string> glowFrames = frames("fx/lvup_fx1_", GLOW_FRAMES, GLOW_ROUNDS);
    const Ref<Sprite> glow = m_Table->add(sprite(glowFrames.front()), ON_HERO);
    glow->blend = Blend::Additive;
    // 1.2 seconds over 4 x 4 frames gives each frame 0.075 seconds.
    glow->run(sequence(animate(glowFrames, GLOW_SECONDS / (GLOW_FRAMES * GLOW_ROUNDS)), removeSelf()));

    flashAfterGlow(*m_Table->add(sprite("fx/lvup_fx2.png"), ON_HERO), together(scaleTo(0.4F, 3), fadeOut(0.4F)));
    flashAfterGlow(*add(sprite("fx/whitebg.png"), art(m_VisibleSize.centre(), anchor::Centre, Z_EFFECT)),
                   fadeOut(0.3F));

    // At the first level an ally steps out of its silhouette.
    const int hero = m_Player.getType();
    // m_PlayerLv keeps the level from when the screen opened, so on a visit that began at level 1
    // each level-up of an ally shows the silhouette, not just the first.
    if (m_PlayerLv == 1 && hero != 0)
        m_CharSprite->color = Black;
    const std::vector<std::string> cheer{heroImage(hero, "win_1"), heroImage(hero)};
    // The wait matches the glow, and the tint back to white also ends the silhouette.
    m_CharSprite->run(sequence(wait(GLOW_SECONDS), tintTo(INSTANT, White), animate(cheer, POSE_SECONDS)));
}

} // namespace velmora
