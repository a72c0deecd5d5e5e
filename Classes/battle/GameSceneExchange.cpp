#include "battle/GameScene.h"

#include "battle/CardImages.h"
#include "engine/platform/Log.h"
#include "services/SoundManager.h"
#include "state/HandOver.h"
#include "ui/Widgets.h"

using namespace engine;

namespace velmora {
namespace {

/// While a set is played out the top of the bar stands this far above the middle of the screen.
constexpr float LOWERED_BAR_TOP = 340;
constexpr float SKILL_BUTTON_RETREAT = 164;

constexpr int LIGHT_UP_FRAMES = 16;
constexpr int FRAMES_PER_LIGHT = 5;

constexpr float EARLY_FLASH_SECONDS = 0.1F;
constexpr float LATE_FLASH_SECONDS = 0.5F;
constexpr int RANGER = 5;

/// In the clash a shield card counts as the card of its fighter's class.
CardKind effectiveKind(const Stance& stance) {
    return stance.card == CARD_SKL ? stance.fighter.m_BaseCard : stance.card;
}

/// The time for a card that has won or tied to strike, and for its target to recover.
float strikeSeconds(CardKind kind, bool tied) {
    if (kind == CARD_ATK)
        return ATTACK_WIND_UP + STRIKE_AFTERMATH;
    if (kind == CARD_MAG)
        return MAGIC_WIND_UP + STRIKE_AFTERMATH;
    const float answer = tied ? ATTACK_WIND_UP : frameTime(FRAME_GUARD_STRIKE_0, FRAME_GUARD_STRIKE_1);
    return frameTime(FRAME_GUARD) + answer + STRIKE_AFTERMATH;
}

/// A won exchange leaves time for the loser's strike-back or the winner's second strike.
float wonExchangeSeconds(const Stance& winner, const Stance& loser) {
    const float once = strikeSeconds(effectiveKind(winner), false);
    if (loser.skill == SKILL_ARMOR)
        return 2 * once - frameTime(FRAME_HIT_0, FRAME_HIT_1);
    return winner.skill == SKILL_DOUBLE ? 2 * once : once;
}

/// The played card draws back and then rams the other row.
Action jolt(Side side) {
    const float towards = side == SIDE_PLAYER ? 1 : -1;
    return sequence(moveBy(0.05F, {0, -76 * towards}, ease::sineOut), moveBy(0.05F, {0, 88 * towards}, ease::sineIn));
}

} // namespace

void GameScene::StartBattle() {
    m_GameState = GAME_STATE_EXCHANGE;
    m_CardIndex = 0;

    m_HandTable->run(moveTo(SLIDE_SECONDS, TABLE_OUT_OF_VIEW));
    slideView(FIELD_LOWERED, {0, LOWERED_BAR_TOP - m_VisibleSize.height / 2});
    for (const Side side : BOTH_SIDES) {
        for (HandCard& card : m_Sides[side].hand)
            card.removeGlow();
        for (const auto& icon : m_Sides[side].skillButtons)
            icon->run(moveBy(SLIDE_SECONDS, forwards(side, -SKILL_BUTTON_RETREAT)));
    }
    m_SlotCursor->visible = false;

    m_CardFxFrame = 0;
    m_CardFxTick = everyStep([this](float) { CardFxTick(); });
    after(SLIDE_SECONDS, [this] { PreBattle(); });
}

/// A light runs along the opponent's row.
void GameScene::CardFxTick() {
    const int place = m_CardFxFrame / FRAMES_PER_LIGHT;
    if (m_CardFxFrame % FRAMES_PER_LIGHT == 0 && place < BattleCount) {
        Sprite& cover = *m_EnemySlotCover.at(place);
        cover.setImage(IMAGE_BRIGHT_SLOT);
        cover.opacity = 1;
        cover.run(fadeOut(0.15F));
    }
    if (++m_CardFxFrame == LIGHT_UP_FRAMES)
        m_CardFxTick.stop();
}

void GameScene::PreBattle() {
    float delay = 0;
    for (const Side side : BOTH_SIDES)
        delay = std::max(delay, playSkillBeforeClash(side));
    after(delay, [this] { Battle(); });
}

void GameScene::Battle() {
    std::optional<Side> winner;
    for (const Side side : BOTH_SIDES) {
        m_Sides[side].slots.at(m_CardIndex)->run(jolt(side));
        if (beats(effectiveKind(stance(side)), effectiveKind(stance(opposite(side)))))
            winner = side;
    }
    PlayerAni();
    EnemyAni();
    flashCards(winner);

    const float seconds = winner ? wonExchangeSeconds(stance(*winner), stance(opposite(*winner)))
                                 : strikeSeconds(effectiveKind(stance(SIDE_PLAYER)), true);
    after(seconds, [this] { Next(); });
}

/// The loser's card dies first and the winner's shines after it; tied cards shine together.
void GameScene::flashCards(std::optional<Side> winner) {
    // A Ranger's attack that meets a guard is not shown as lost when the opponent's card is the shield card.
    bool spared = false;
    if (winner && stance(SIDE_ENEMY).card == CARD_SKL) {
        const Stance loser = stance(opposite(*winner));
        spared = effectiveKind(loser) == CARD_ATK && loser.fighter.getType() == RANGER;
    }

    const bool playerWon = winner == SIDE_PLAYER;
    const bool enemyWon = winner == SIDE_ENEMY && !spared;
    after(playerWon ? LATE_FLASH_SECONDS : EARLY_FLASH_SECONDS, [=, this] { CardFX(!enemyWon); });
    after(enemyWon ? LATE_FLASH_SECONDS : EARLY_FLASH_SECONDS, [=, this] { EnemyCardFX(!playerWon || spared); });
}

void GameScene::CardFX(bool won) {
    SoundManager::PlaySound(SOUND_MATCH);
    flashCard(SIDE_PLAYER, won);
}

void GameScene::flashCard(Side side, bool won) {
    Sprite& card = *m_Sides[side].slots.at(m_CardIndex);
    if (!won)
        card.setImage(cardImages(stance(side).card).beaten);
    const auto images = frames(won ? "4ingame/fx_wincard" : "4ingame/fx_losecard", 4);
    m_BarLayer->add(sprite(images.front()), art(card.position, anchor::Centre, 2))
        ->run(sequence(animate(images, 0.05F), removeSelf()));
}

void GameScene::Next() {
    // A strike belongs to its exchange: one that has not landed by now never does.
    for (SideState& own : m_Sides) {
        if (own.projectile)
            own.projectile->remove();
        own.projectile.reset();
    }

    const int playerWins = m_Sides[SIDE_PLAYER].wins;
    const int enemyWins = m_Sides[SIDE_ENEMY].wins;
    const bool firstRound = playerWins == 0 && enemyWins == 0;
    log::debug("{}", firstRound ? "0-0" : "not 0-0");

    if (m_Player.isDown() && m_Enemy.isDown() && firstRound) {
        Draw();
    } else if (m_Enemy.isDown() && (!m_Player.isDown() || playerWins > enemyWins)) {
        log::debug("{}", firstRound ? "Next win" : "Next Win");
        Win();
    } else if (m_Player.isDown()) {
        log::debug("Next Lose");
        Lose();
    } else if (m_CardIndex + 1 < BattleCount) {
        ++m_CardIndex;
        PreBattle();
    } else if (GimikType == GIMMICK_METEOR) {
        createMeteo();
    } else {
        ReBattle();
    }
}

/// A new card set of the same round.
void GameScene::ReBattle() {
    slideView({}, {});
    resetSlots();
    CreateCard();
    DefaultEnemyAni();
    DefaultPlayerAni();
}

} // namespace velmora
