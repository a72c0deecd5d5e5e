/*
 * Takes a skill from the press of its button to its show before the clash. UseSkill stores it in
 * skillAt under m_PlacedCount and starts its cooldown; later playSkillBeforeClash reads the skill
 * from the side's stance, plays its mark, pose and aura, and returns the seconds to wait.
 * SkillEffect draws the banners for both the owner and the victim of a skill. Of the skills'
 * effects on HP, healing is the one applied directly here.
 */
#include "battle/GameScene.h"

#include "battle/CardImages.h"
#include "rules/SkillData.h"
#include "services/SoundManager.h"
#include "ui/Widgets.h"

#include <fmt/core.h>

#include <algorithm>

using namespace engine;

namespace velmora {
namespace {

constexpr float VICTIM_BANNER_HEIGHT = 220;
constexpr float BANNER_FONT_SIZE = 20;
constexpr float BANNER_IN_SECONDS = 0.06F;
constexpr float BANNER_HOLD_SECONDS = 1;
constexpr float BANNER_OUT_SECONDS = 0.1F;
/// What lifts a damage number or a combo clear of a banner over the same head.
constexpr Vec2 ABOVE_BANNER{0, 100};

constexpr float SKILL_POSE_SECONDS = frameTime(FRAME_SKILL_0, FRAME_SKILL_1, FRAME_IDLE);

/// What plays around a fighter that strikes the skill pose.
struct Aura {
    const char* stem;
    int images;
    // Charge runs 22 frames for the player and 12 for the opponent, which at 0.1 seconds each is
    // 2.2 against 1.2 seconds.
    PerSide<int> length; ///< In frames; the images repeat.
    float secondsPerFrame;
    float height;
    int z;
    Blend blend;
};

/// Indexed by skill id - 1: Heal, Charge, Ultimate Shield and Armor Mode.
constexpr std::array<Aura, 4> AURAS{{
    {"fx/skill_hill", 4, {11, 11}, 0.05F, 190, 2, Blend::Normal},
    {"fx/fx_power", 4, {22, 12}, 0.1F, 90, 2, Blend::Normal},
    {"fx/fx_defence", 6, {18, 18}, 0.1F, 90, 2, Blend::Normal},
    {"fx/fx_armor", 4, {12, 12}, 0.1F, 190, 0, Blend::Additive},
}};

/// `reflected` picks the half of Counter that adds to its owner's strike.
std::string bannerText(SkillId skill, int level, bool reflected) {
    const float value = skillData(skill).valueAt(level);
    switch (skill) {
    case SKILL_HEAL:
        return "Healing!";
    case SKILL_CHARGE:
        // The value is the gain as a fraction, so 0.5 reads as 150%.
        return fmt::format("Damage \n{:3.0f}%!", (value + 1) * 100);
    case SKILL_SHIELD:
        return "Ultimate\nDefence!";
    case SKILL_ARMOR:
        return fmt::format("-{:3.0f}% Damage!", value * 100);
    case SKILL_DOUBLE:
        return "Double\nAttack!";
    case SKILL_RELOAD:
        return "Redraw!";
    case SKILL_SURPRISE:
        return "Surprise\nAttack!";
    case SKILL_COUNTER:
        return reflected ? fmt::format("{:3.0f}% Reflect\nDamage!", skillData(skill).value2At(level) * 100)
                         : fmt::format("-{:3.0f}%\nDamage!", value * 100);
    case SKILL_NONE:
        break;
    }
    return {};
}

} // namespace

/// Ties a skill to the position that is filled next. Each side has one skill per position; a second only sounds.
void GameScene::UseSkill(Side side, std::size_t slot) {
    if (side == SIDE_PLAYER)
        answerPrompt(TUTO_USE_SKILL, TUTO_VISIT_HEROES);

    SideState& own = m_Sides[side];
    // The position must still be free to fill: at() throws once m_PlacedCount reaches
    // FULL_SET_SIZE.
    if (own.skillAt.at(m_PlacedCount) == SKILL_NONE) {
        SkillButton& icon = *own.skillButtons.at(slot);
        const SkillId skill = icon.skill();
        own.skillAt.at(m_PlacedCount) = skill;
        // The array holds the count and the icon merely displays it, so both have to be given the
        // same number.
        own.cooldown.at(slot) = icon.fullCooldown();
        icon.showCooldown(icon.fullCooldown());
        // The mark is looked up by m_PlacedCount, so this comes before a shield places its card.
        SkillSelectEff(side, slot);

        // A shield is a card in itself and fills the position at once. Reload changes the hand,
        // and the other skills wait for whichever card is placed there next.
        if (skill == SKILL_RELOAD)
            redraw(side);
        else if (skill == SKILL_SHIELD && side == SIDE_PLAYER)
            SelectCard(CARD_SKL, slot);
        else if (skill == SKILL_SHIELD)
            m_Enemy.placeCard(m_PlacedCount, CARD_SKL);
    }
    SoundManager::PlaySound(SOUND_SKILL);
}

/// Stars fly from the button to the position's skill mark, which flashes and stays.
void GameScene::SkillSelectEff(Side side, std::size_t slot) {
    Sprite& mark = *m_Sides[side].skillMarks.at(m_PlacedCount);
    Changefx(m_Sides[side].skillButtons.at(slot)->position, mark.position);

    // The mark and its flash share this action, so they light up together after 0.1 seconds. The
    // flash is gone again at about 0.31 seconds, while the mark has no fade-out and remains.
    const Action appear = sequence(wait(0.1F), fadeIn(0.01F));
    const auto flash = m_BarLayer->add(sprite("4ingame/skillcard_bright.png"), art(mark.position, anchor::Centre, 2));
    flash->opacity = 0;
    flash->run(sequence(appear, wait(0.1F), fadeOut(0.1F), removeSelf()));
    mark.run(appear);
}

void GameScene::SkillEffect(Side side, BannerStyle style, SkillId skill, int level) {
    const bool victim = style == BANNER_VICTIM;
    const Vec2 at = m_Sides[side].body->above(victim ? VICTIM_BANNER_HEIGHT : HEAD_HEIGHT);
    // Picture and text run the same action, so they grow, hold and vanish as one, 1.16 seconds in
    // all.
    const Action pop = sequence(scaleTo(BANNER_IN_SECONDS, ART_SCALE, ease::elasticOut), wait(BANNER_HOLD_SECONDS),
                                scaleTo(BANNER_OUT_SECONDS, 0, ease::exponentialIn), removeSelf());

    const auto burst = sprite(victim ? "4ingame/lose_skilltx.png" : "4ingame/win_skilltx.png");
    m_BannerLayer->add(burst, {.at = at, .scale = 0})->run(pop);
    const auto text = textLabel(BANNER_FONT_SIZE, bannerText(skill, level, victim));
    text->align = Align::Centre;
    m_BannerLayer->add(text, art(at, anchor::Centre, 1))->run(pop);

    // The owner's banner sits at head height, where the damage and combo show, so these move up by
    // 100 and come back with the same timing. Stopping earlier actions first keeps two banners in
    // quick succession from pulling them in different directions. A victim's banner hangs higher
    // and needs no room made.
    if (!victim) {
        Node& overhead = *m_Sides[side].overhead;
        overhead.stopActions();
        overhead.run(sequence(moveTo(BANNER_IN_SECONDS, ABOVE_BANNER), wait(BANNER_HOLD_SECONDS),
                              moveTo(BANNER_OUT_SECONDS, {})));
    }
}

/// Shows the side's skill of this exchange, and answers how long the clash has to wait for it.
float GameScene::playSkillBeforeClash(Side side) {
    const SkillId skill = stance(side).skill;
    // These have nothing to show before the clash, so it need not wait for them.
    if (skill == SKILL_NONE || skill == SKILL_DOUBLE || skill == SKILL_RELOAD)
        return 0;

    SideState& own = m_Sides[side];
    std::vector<std::string> sparkle = frames("4ingame/fx_scard", 4);
    // Ending on the plain mark leaves that image showing when the sparkle is over.
    sparkle.emplace_back(IMAGE_SKILL_MARK);
    own.skillMarks.at(m_CardIndex)->run(animate(sparkle, 0.05F));

    // Surprise strikes ahead of the clash with the attack animation, whatever card lies there, and
    // the wait covers the wind-up and the aftermath.
    if (skill == SKILL_SURPRISE) {
        ATKAni(side);
        return ATTACK_WIND_UP + STRIKE_AFTERMATH;
    }
    SoundManager::PlaySound(skill == SKILL_HEAL ? SOUND_HEAL : SOUND_BUFF);
    // Counter gets its sparkle and sound but neither pose nor wait.
    if (skill == SKILL_COUNTER)
        return 0;

    own.body->perform(own.body->skillPose());
    showSkillAura(side, skill);
    if (skill == SKILL_HEAL)
        heal(side);
    return SKILL_POSE_SECONDS;
}

void GameScene::showSkillAura(Side side, SkillId skill) {
    // Only the four skills from Heal to Armor have an entry; at() throws for others, so
    // playSkillBeforeClash returns before this for them.
    const Aura& aura = AURAS.at(skill - SKILL_HEAL);
    // The added round covers the remainder of the division, and the resize cuts off the excess.
    // For 22 frames of 4 images, 22 / 4 + 1 gives 6 rounds or 24 images, cut to 22.
    std::vector<std::string> images = frames(aura.stem, aura.images, aura.length[side] / aura.images + 1);
    images.resize(aura.length[side]);

    Action play = animate(images, aura.secondsPerFrame);
    // The 11 healing images end at 0.55 seconds, so the fade begins just before that, at 0.5.
    if (skill == SKILL_HEAL)
        play = together(play, sequence(wait(0.5F), fadeOut(0.1F)));

    const auto effect = sprite(images.front());
    effect->blend = aura.blend;
    m_BattleLayer->add(effect, art(m_Sides[side].body->above(aura.height), anchor::Centre, aura.z))
        ->run(sequence(play, removeSelf()));
}

void GameScene::heal(Side side) {
    Fighter& healed = fighter(side);
    const float share = skillData(SKILL_HEAL).valueAt(healed.levelOf(SKILL_HEAL));
    // The share is of the full HP, not of what is missing, and the result is capped: with 80 of
    // 100 HP, a share of 0.3 gives 110 and so 100.
    healed.m_HP = std::min(healed.m_HP + share * healed.m_MaxHP, healed.m_MaxHP);
    showHP(side);
    // The level can be left out because the healing text shows no number.
    SkillEffect(side, BANNER_OWNER, SKILL_HEAL);
}

} // namespace velmora
