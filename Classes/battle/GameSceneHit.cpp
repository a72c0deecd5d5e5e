/*
 * Carries out what happens when a strike or the meteor reaches a fighter. takeHit resolves the hit
 * from the cards, skills and combo as they stand beforehand, then changes that state and may start
 * follow-up strikes through playCard. createMeteo drops the meteor, whose landing calls
 * checkMeteo; that hurts the sides in reach and then ends or continues the battle itself. Both
 * paths take hit points through hurt, so the number, label and bar change together, and both shake
 * the field with HitEffect.
 */
#include "battle/GameScene.h"

#include "engine/platform/Log.h"
#include "engine/platform/System.h"
#include "services/SoundManager.h"
#include "ui/Widgets.h"

#include <cmath>

using namespace engine;

namespace velmora {
namespace {

constexpr float KNOCK_BACK = 33.6F;
// Both amplitudes are multiples of SHAKE_DECAY, so the last swing has offset 0 and the field stops
// at its rest. Starting from 50, it would stop 2 units too high.
constexpr int HIT_SHAKE = 48;
constexpr int METEOR_SHAKE = 96;
/// Each swing of a shake is this much smaller than the last.
constexpr int SHAKE_DECAY = 6;
constexpr float SWING_SECONDS = 0.01F;

constexpr Color COLOR_DAMAGE{255, 72, 60};
constexpr float COMBO_HEIGHT = 352;
constexpr int LAST_COMBO_DIGIT = 9;

constexpr float METEOR_START_HEIGHT = 570;
constexpr float METEOR_END_HEIGHT = 137;
constexpr float METEOR_FALL_SECONDS = 0.3F;
constexpr int METEOR_REACH = 320;
constexpr int METEOR_DAMAGE = 300;
constexpr float METEOR_AFTERMATH_SECONDS = 1.25F;

// One image of the meteor's burst. `z` is its order within the battle layer, and `seconds` is both
// its growing and its fading time.
struct Explosion {
    const char* image;
    Blend blend;
    int z;
    float seconds;
};

constexpr std::array<Explosion, 2> EXPLOSIONS{{
    {"fx/skill_meteo_boom.png", Blend::Additive, 3, 0.3F},
    {"fx/skill_meteo_boom2.png", Blend::Normal, 4, 0.45F},
}};

} // namespace

/// The other side's strike lands on this one. Whether that ends the round is for `Next` to say.
void GameScene::takeHit(Side side) {
    const Side strikerSide = opposite(side);
    const Stance striker = stance(strikerSide);
    const Stance struck = stance(side);
    // The combo passed here leaves out this strike, because the count goes up only further down. A
    // first strike is resolved with 0, a third in a row with 2.
    const Hit hit = resolveHit(striker, struck, m_Sides[strikerSide].combo);

    reactToHit(side);
    for (const HitModifier& modifier : hit.modifiers)
        SkillEffect(side, modifier.strikers ? BANNER_VICTIM : BANNER_OWNER, modifier.skill, modifier.level);
    // A strike between equal cards shows no combo, though it still counts towards one below. The
    // display has to come before the count changes, since showCombo reads it.
    if (striker.card != struck.card)
        strikerSide == SIDE_PLAYER ? DisplayCombo() : EnemyDisplayCombo();

    // Surprise is cleared as it lands, so it is announced once for this position. A player's
    // strike made with it reports neither quest event, because those sit in the other branch.
    if (striker.skill == SKILL_SURPRISE) {
        SkillEffect(strikerSide, BANNER_OWNER, SKILL_SURPRISE);
        m_Sides[strikerSide].skillAt.at(m_CardIndex) = SKILL_NONE;
    } else if (strikerSide == SIDE_PLAYER) {
        checkQuest(QuestEvent::StrikeLanded);
        checkQuest(landedEvent(striker.card));
    }
    hurt(side, hit.damage);
    HitEffect(HIT_SHAKE);
    ++m_Sides[strikerSide].combo;
    m_Sides[side].combo = 0;

    if (beats(striker.card, struck.card))
        startFollowUps(strikerSide);
    SoundManager::PlaySound(stance(strikerSide).card == CARD_MAG ? SOUND_MAGIC_DAMAGE : SOUND_SWORD_DAMAGE);
}

// An armoured side still shudders, but takes no hit pose and gives no scream. takeHit calls this
// before startFollowUps, which removes the Armor entry.
void GameScene::reactToHit(Side side) {
    FighterSprite& body = *m_Sides[side].body;
    body.perform(body.shudder(KNOCK_BACK, FRAME_KNOCKBACK));
    if (stance(side).skill == SKILL_ARMOR)
        return;
    body.run(body.hitPose());
    SoundManager::PlaySound(screamSound(fighter(side).getType()));
}

/// After a winning strike: the second strike of Double Attack and the strike-back of Armor Mode, each only once.
void GameScene::startFollowUps(Side striker) {
    const Side struck = opposite(striker);
    // `skill` refers to the entry in skillAt itself, so clearing it uses the skill up, and a later
    // strike at this position starts no further one. Both blocks can run for the same strike: the
    // striker doubles and the struck side hits back.
    if (SkillId& skill = m_Sides[striker].skillAt.at(m_CardIndex); skill == SKILL_DOUBLE) {
        playCard(striker);
        SkillEffect(striker, BANNER_OWNER, SKILL_DOUBLE);
        skill = SKILL_NONE;
    }
    if (SkillId& skill = m_Sides[struck].skillAt.at(m_CardIndex); skill == SKILL_ARMOR) {
        // From here on the exchange counts as tied, so nothing blocks the strike-back or answers it.
        fighter(striker).m_CardSlot.at(m_CardIndex) = stance(struck).card;
        playCard(struck);
        skill = SKILL_NONE;
    }
}

// The hit points must change first, because showHP reads them for the label and the bar. The cast
// drops the fraction, so 57.6 is passed on as 57.
void GameScene::hurt(Side side, float damage) {
    fighter(side).getDamage(static_cast<int>(damage));
    DisplayDMG(side, damage);
    showHP(side);
}

void GameScene::DisplayDMG(Side side, float damage) {
    const auto number = m_Sides[side].overhead->add(numberLabel(fmt::format("{:3.0f}", damage)),
                                                    {.at = m_Sides[side].body->above(HEAD_HEIGHT), .scale = 3, .z = 3});
    number->color = COLOR_DAMAGE;
    // The number climbs for half a second, keeps its full opacity for the first half of that and
    // fades during the second.
    number->run(sequence(together(moveBy(0.5F, {0, 100}), sequence(wait(0.25F), fadeOut(0.25F))), removeSelf()));
}

void GameScene::DisplayCombo() {
    showCombo(SIDE_PLAYER);
    // The count still excludes the strike being shown, so Combo2 is reported on the third strike
    // in a row and Combo3 on the fourth.
    if (const int combo = m_Sides[SIDE_PLAYER].combo; combo == 2 || combo == 3)
        checkQuest(combo == 2 ? QuestEvent::Combo2 : QuestEvent::Combo3);
}

/// Announces the strikes that the side landed in a row before this one.
void GameScene::showCombo(Side side) {
    const int combo = m_Sides[side].combo;
    if (combo == 0)
        return;

    const auto addPart = [&](const std::string& image, float height, int z) {
        return m_Sides[side].overhead->add(sprite(image), art(m_Sides[side].body->above(height), anchor::Bottom, z));
    };
    const Action linger = sequence(wait(0.6F), fadeOut(0.6F), removeSelf());
    // A count of 9 picks combo9.png, while 10 and above share combomax.png.
    const std::string count = combo > LAST_COMBO_DIGIT ? "max" : std::to_string(combo);
    addPart("4ingame/combo.png", COMBO_HEIGHT, 4)->run(linger);
    // The count first rises for 0.1 seconds, so it goes that much later than the word: after 1.3
    // seconds against 1.2.
    addPart(fmt::format("4ingame/combo{}.png", count), 436, 4)->run(sequence(moveBy(0.1F, {0, -48}), linger));
    const auto flash = addPart("4ingame/fx_combo.png", COMBO_HEIGHT, 3);
    flash->setScale(0);
    flash->run(sequence(scaleTo(0.04F, ART_SCALE), wait(0.04F), scaleTo(0.4F, 0), removeSelf()));
}

/// Shakes the field up and down. It replaces a shake under way and ends at the field's rest, wherever it began.
void GameScene::HitEffect(int amplitude) {
    std::vector<Action> swings;
    // For 48 the offsets run 48, -42, 36, -30 and so on down to 0, which makes nine moves of 0.01
    // seconds. The number of swings so far decides the sign.
    for (int reach = amplitude; reach >= 0; reach -= SHAKE_DECAY) {
        const int offset = swings.size() % 2 == 0 ? reach : -reach;
        if (!swings.empty())
            log::debug("hit y : {}", offset);
        swings.push_back(moveTo(SWING_SECONDS, FIELD_LOWERED + Vec2{0, static_cast<float>(offset)}));
    }
    log::debug("End");
    moveField(sequence(std::move(swings)));
}

void GameScene::createMeteo() {
    const auto x = static_cast<float>(randomInt(0, static_cast<int>(FIELD_WIDTH)));
    const FighterSprite& body = *m_Sides[SIDE_PLAYER].body;
    // The player's body supplies only the heights. The random column alone decides how far each
    // side is from the impact.
    const Vec2 impact{x, body.above(METEOR_END_HEIGHT).y};

    const auto images = frames("fx/skill_meteo", 2);
    // `impact` is captured by value, because this method has returned by the time the fall ends.
    m_BattleLayer->add(sprite(images.front()), art({x, body.above(METEOR_START_HEIGHT).y}, anchor::Centre, 2))
        ->run(sequence(together(animate(images, METEOR_FALL_SECONDS / 2), moveTo(METEOR_FALL_SECONDS, impact)),
                       call([this, impact] { checkMeteo(impact); }), removeSelf()));
}

/// The meteor ignores defence, skills and combos: only the distance counts.
void GameScene::checkMeteo(Vec2 impact) {
    for (const Side side : BOTH_SIDES) {
        FighterSprite& body = *m_Sides[side].body;
        const auto distance = static_cast<int>(std::abs(impact.x - body.above(0).x));
        if (distance >= METEOR_REACH)
            continue;
        // Damage falls off in a straight line: 300 at distance 0, 225 at 80, 0 at 319. Multiplying
        // before dividing matters, since METEOR_DAMAGE / METEOR_REACH alone is 0 in whole numbers.
        const int damage = (METEOR_REACH - distance) * METEOR_DAMAGE / METEOR_REACH;
        body.perform(sequence(body.hitPose(), call([&body] { body.breathe(); })));
        hurt(side, static_cast<float>(damage));
        // With both sides in reach the second call replaces the first, so the field still shakes
        // once.
        HitEffect(METEOR_SHAKE);
    }

    for (const Explosion& explosion : EXPLOSIONS) {
        const auto boom =
            m_BattleLayer->add(sprite(explosion.image), art(impact - Vec2{0, 95}, anchor::Bottom, explosion.z));
        boom->blend = explosion.blend;
        boom->run(sequence(together(scaleTo(explosion.seconds, 6), fadeOut(explosion.seconds)), removeSelf()));
    }

    // This waits until both sides have been hurt. The player is checked first, so a meteor that
    // brings both down counts as a loss.
    if (m_Player.isDown())
        Lose();
    else if (m_Enemy.isDown())
        Win();
    else
        after(METEOR_AFTERMATH_SECONDS, [this] { ReBattle(); });
}

} // namespace velmora
