/*
 * Plays the two cards of an exchange as poses, projectiles and sparks. playCard chooses the
 * animation, and strike pairs a pose with a delayed createFX, which launches the projectile. On
 * each step the projectile's tick asks testContact whether it has touched the other fighter, and
 * an unblocked hit starts EnemyHitAni or PlayerHitAni. Both stances are read afresh at launch and
 * at contact, so they have to stay as they are until the projectile has landed.
 */
#include "battle/GameScene.h"

#include "engine/platform/Log.h"
#include "services/SoundManager.h"
#include "ui/Widgets.h"

using namespace engine;

namespace velmora {
namespace {

constexpr float BLOCK_RECOIL = 19.2F;
constexpr float BLOCK_SOUND_DELAY = 0.4F;

/// A projectile starts this far in front of its owner and stops this far in front of its target.
constexpr float LAUNCH_DISTANCE = 100;
constexpr float IMPACT_DISTANCE = 72;
constexpr float LOW_SPARK_HEIGHT = 95;
constexpr float SPARK_SECONDS = 0.2F;

/// What a fighter type throws.
struct Arsenal {
    const char* attack;
    const char* magic;
};

// Indexed by fighter type. A row left out would still compile and leave null stems, so a new hero
// needs its own row here.
constexpr std::array<Arsenal, HERO_COUNT> ARSENALS{{
    {"fx/attack_warrior_gradiater", "fx/magic_normal"},
    {"fx/attack_archer", "fx/magic_normal"},
    {"fx/attack_magician_warlock", "fx/magic_misile"},
    {"fx/attack_pikeman", "fx/magic_normal"},
    {"fx/attack_wizard", "fx/magic_electric"},
    {"fx/attack_ranger", "fx/magic_normal"},
    {"fx/attack_priest_sorcerer", "fx/magic_ice"},
    {"fx/attack_priest_sorcerer", "fx/magic_fire"},
    {"fx/attack_warrior_gradiater", "fx/magic_normal"},
    {"fx/attack_magician_warlock", "fx/magic_dark"},
}};

// Returned by value, since GADAni puts a guard frame in front of its own copy.
std::vector<FighterSprite::Frame> attackFrames() {
    return {{"attack_0", FRAME_ATTACK_0},
            {"attack_1", FRAME_ATTACK_1},
            {"attack_2", FRAME_ATTACK_2},
            {"attack_3", FRAME_ATTACK_3},
            {"idle_0", FRAME_IDLE}};
}

/// What becomes of a projectile that reaches its target.
struct Contact {
    bool blocked;
    const char* spark;
    float sparkScale;
};

// The shield card stops both attack and magic, while a guard stops only an attack card. Magic
// against a guard therefore lands, and so does the strike of one guard against another. Surprise
// ignores both defences.
Contact contactOf(const Stance& striker, const Stance& target) {
    const bool surprise = striker.skill == SKILL_SURPRISE;
    if (!surprise && (target.card == CARD_SKL || (striker.card == CARD_ATK && target.card == CARD_GAD)))
        return {true, "fx/fx_guard.png", 3};
    // Surprise shows the attack spark even when the side's card is magic.
    return {false, striker.card == CARD_MAG && !surprise ? "fx/fx_magic_attack.png" : "fx/fx_attack.png", 4};
}

} // namespace

/// Plays the side's card of this exchange.
void GameScene::playCard(Side side) {
    switch (stance(side).card) {
    case CARD_ATK:
        return ATKAni(side);
    case CARD_MAG:
        return MAGAni(side);
    case CARD_GAD:
        return GADAni(side);
    case CARD_SKL:
        return SKLAni(side);
    case CARD_NONE:
        break;
    }
}

void GameScene::ATKAni(Side side) {
    strike(side, attackFrames(), ATTACK_WIND_UP);
}

void GameScene::MAGAni(Side side) {
    strike(side,
           {{"magic_0", FRAME_MAGIC_0},
            {"magic_1", FRAME_MAGIC_1},
            {"magic_2", FRAME_MAGIC_2},
            {"magic_3", FRAME_MAGIC_3},
            {"idle_0", FRAME_IDLE}},
           MAGIC_WIND_UP);
    // createFX makes no sound for magic, so it is started here, with the wind-up rather than the
    // launch.
    SoundManager::PlaySound(magicSound(fighter(side).getType()));
}

/// A guard waits for the other card and answers it, unless magic beats it.
void GameScene::GADAni(Side side) {
    FighterSprite& body = *m_Sides[side].body;
    const CardKind against = stance(opposite(side)).card;
    constexpr float GUARD = frameTime(FRAME_GUARD);

    // Magic beats the guard: the fighter just holds the pose and throws nothing. Armor Mode lets
    // it strike back all the same, through the last branch.
    if (against == CARD_MAG && stance(side).skill != SKILL_ARMOR) {
        body.perform(body.pose({{"guard_0", GUARD + ATTACK_WIND_UP}}));
    } else if (against == CARD_GAD) {
        // Two guards facing each other both hold first and then make a full attack. The extra
        // frame delays the release, so the launch time grows by the same GUARD.
        auto frames = attackFrames();
        frames.insert(frames.begin(), {"guard_0", GUARD});
        strike(side, frames, GUARD + ATTACK_WIND_UP);
    } else {
        // The answering strike skips the wind-up frames and launches as soon as the guard frame
        // ends.
        strike(side,
               {{"guard_0", GUARD},
                {"attack_2", FRAME_GUARD_STRIKE_0},
                {"attack_3", FRAME_GUARD_STRIKE_1},
                {"idle_0", FRAME_IDLE}},
               GUARD);
    }
    // The opponent's attack launches after its wind-up and then flies, so the recoil is timed for
    // its arrival.
    if (against == CARD_ATK)
        body.run(sequence(wait(ATTACK_WIND_UP + frameTime(FRAME_FLIGHT)), body.shudder(BLOCK_RECOIL, FRAME_BLOCK)));
}

void GameScene::SKLAni(Side side) {
    // The shield throws nothing; its blocking happens in contactOf when the other side's
    // projectile arrives.
    FighterSprite& body = *m_Sides[side].body;
    body.perform(body.pose({{"guard_0", FRAME_GUARD}}));
    SkillEffect(side, BANNER_OWNER, SKILL_SHIELD);
}

/// The launch is an action of the fighter, so a hit that comes first cancels it.
void GameScene::strike(Side side, const std::vector<FighterSprite::Frame>& frames, float launchAfter) {
    FighterSprite& body = *m_Sides[side].body;
    // launchAfter has to match the length of the frames before the release, or the projectile
    // leaves out of step with the pose.
    body.perform(together(body.pose(frames), sequence(wait(launchAfter), call([this, side] { createFX(side); }))));
}

/// Launches a projectile. Its look follows the card, whichever pose threw it.
void GameScene::createFX(Side side) {
    const int type = fighter(side).getType();
    // Only the magic card counts as magic, so a guard's strike uses the attack images and the
    // sword sound.
    const bool magic = stance(side).card == CARD_MAG;
    if (!magic)
        SoundManager::PlaySound(swordSound(type));

    const auto images = frames(magic ? ARSENALS.at(type).magic : ARSENALS.at(type).attack, 2);
    // With fighters at x 300 and 900, the player's projectile flies from 400 to 828 and the
    // opponent's from 800 to 372.
    const Vec2 from = m_Sides[side].body->above(CHEST_HEIGHT) + forwards(side, LAUNCH_DISTANCE);
    const Vec2 to = m_Sides[opposite(side)].body->above(CHEST_HEIGHT) - forwards(side, IMPACT_DISTANCE);
    constexpr float FLIGHT = frameTime(FRAME_FLIGHT);

    const auto projectile = m_BattleLayer->add(sprite(images.front()), art(from, anchor::Centre, 2));
    projectile->mirrored = side == SIDE_ENEMY;
    projectile->run(together(animate(images, FLIGHT / 2), moveTo(FLIGHT, to)));
    // The tick belongs to the projectile, so it cannot outlive it.
    const auto tick = side == SIDE_PLAYER ? &GameScene::GameTick : &GameScene::EnemyGameTick;
    // The callback belongs to the projectile, so it takes a plain pointer; an owning one would
    // make the sprite keep itself alive.
    projectile->everyStep([this, tick, flying = projectile.get()](float seconds) { (this->*tick)(*flying, seconds); });
    m_Sides[side].projectile = projectile;
}

void GameScene::GameTick(Sprite& projectile, float seconds) {
    log::debug("GameTick : {:f}", seconds);
    // A projectile is removed at its first contact, so it can set off this reaction only once.
    if (testContact(SIDE_PLAYER, projectile))
        EnemyHitAni();
}

void GameScene::EnemyGameTick(Sprite& projectile, float seconds) {
    log::debug("EnemyGametick : {:f}", seconds);
    if (testContact(SIDE_ENEMY, projectile))
        PlayerHitAni();
}

/// Turns the side's projectile into a spark once it touches the other fighter's chest, and answers whether it has hit.
bool GameScene::testContact(Side side, Sprite& projectile) {
    const FighterSprite& target = *m_Sides[opposite(side)].body;
    // The flight ends 72 short of the chest, so the hit depends on the image's bounds reaching
    // across that gap. A projectile that extends less than 72 ahead of its centre would never
    // register.
    if (!projectile.bounds().contains(target.above(CHEST_HEIGHT)))
        return false;
    projectile.remove();

    const Stance striker = stance(side);
    const Contact contact = contactOf(striker, stance(opposite(side)));
    // Only the player's unblocked strikes without magic or Surprise spark at the lower height.
    const bool low =
        side == SIDE_PLAYER && !contact.blocked && striker.card != CARD_MAG && striker.skill != SKILL_SURPRISE;
    const Vec2 at = target.above(low ? LOW_SPARK_HEIGHT : CHEST_HEIGHT) - forwards(side, IMPACT_DISTANCE);
    const auto spark = m_BattleLayer->add(sprite(contact.spark), art(at, anchor::Centre, 2));
    spark->mirrored = side == SIDE_ENEMY;
    spark->run(sequence(
        together(scaleTo(SPARK_SECONDS, contact.sparkScale, ease::sineOut), fadeOut(SPARK_SECONDS, ease::sineIn)),
        removeSelf()));

    if (contact.blocked)
        after(BLOCK_SOUND_DELAY, DelaySound);
    // A blocked projectile answers false, just like one still in flight, so the ticks play no hit
    // for it.
    return !contact.blocked;
}

void GameScene::DelaySound() {
    SoundManager::PlaySound(SOUND_DEFENSE);
}

} // namespace velmora
