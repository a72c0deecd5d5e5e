/*
 * Turns touches into card placements, skill uses and skill explanations. While a finger is down,
 * hover only changes how things look; the action comes on release, when touchEnded picks it by
 * m_GameState. The two tutorial states accept just the target that setTuto points at. SelectCard
 * leaves the play state, which keeps a second card from being chosen while the first is on its
 * way.
 */
#include "battle/GameScene.h"

#include "ui/Widgets.h"

using namespace engine;

namespace velmora {
namespace {

/// How much a card or a skill button grows under the finger.
constexpr float HELD_GROWTH = 1.1F;

/// The area does not grow with a lifted card.
bool isUnder(const HandCard& card, Vec2 point) {
    const Vec2 foot = card.face->position;
    const Size size = card.face->size();
    const Rect area{{(foot.x - size.width / 2) * ART_SCALE, foot.y}, {size.width * ART_SCALE, size.height * ART_SCALE}};
    // DeleteSelect hides a played card but leaves it in the hand, so the other cards keep their
    // indices. The check on `visible` keeps its empty place from reacting.
    return card.face->visible && area.contains(point);
}

bool isUnder(const SkillButton& button, Vec2 point) {
    return button.visible && button.bounds().contains(point);
}

} // namespace

// The touch is claimed in every state, even where hover ignores it.
Claim GameScene::touchBegan(Vec2 point) {
    hover(point);
    return Claim::Swallow;
}

void GameScene::touchMoved(Vec2 point) {
    hover(point);
}

void GameScene::touchEnded(Vec2 point) {
    const SideState& player = m_Sides[SIDE_PLAYER];
    switch (m_GameState) {
    case GAME_STATE_PLAY:
        tapInPlay(point);
        break;
    case GAME_STATE_TUTORIAL_CARD:
        // The last card is the one that the tutorial finger points at. Its index goes along
        // because SelectCard looks the card up by it.
        if (isUnder(player.hand.back(), point))
            SelectCard(player.hand.back().kind, player.hand.size() - 1);
        break;
    case GAME_STATE_TUTORIAL_SKILL:
        // The prompt opens during a placement, whose position stays taken until the card has landed.
        if (!m_CardInFlight && isUnder(*player.skillButtons[OWN_SKILL], point))
            UseSkill(SIDE_PLAYER, OWN_SKILL);
        break;
    // In the remaining states, such as the round banner or a placement under way, a release does
    // nothing.
    default:
        break;
    }
}

void GameScene::touchCancelled() {
    if (m_GameState == GAME_STATE_PLAY)
        hideSkillInfo();
}

/// Lifts the card or explains the skill under the finger, and lets go of every other.
void GameScene::hover(Vec2 point) {
    if (m_GameState != GAME_STATE_PLAY)
        return;

    for (const HandCard& card : m_Sides[SIDE_PLAYER].hand) {
        card.face->setScale(isUnder(card, point) ? HELD_GROWTH : 1);
        // The glow is a separate sprite and has to follow the card's size. It can be absent.
        if (card.glow)
            card.glow->scale = card.face->scale;
    }
    // Both sides are covered, so the player can also read the opponent's skills.
    for (const SideState& own : m_Sides) {
        own.skillBox->visible = false;
        for (const auto& icon : own.skillButtons) {
            const bool held = isUnder(*icon, point);
            icon->setScale(held ? ART_SCALE * HELD_GROWTH : ART_SCALE);
            if (held)
                own.skillBox->explain(*icon);
        }
    }
}

void GameScene::hideSkillInfo() {
    for (const SideState& own : m_Sides) {
        own.skillBox->visible = false;
        for (const auto& icon : own.skillButtons)
            icon->setScale(ART_SCALE);
    }
}

void GameScene::tapInPlay(Vec2 point) {
    hideSkillInfo();
    const SideState& player = m_Sides[SIDE_PLAYER];
    // Cards come before skills, and the first match ends the search, so one tap causes at most one
    // action.
    for (std::size_t index = 0; index < player.hand.size(); ++index) {
        if (isUnder(player.hand[index], point)) {
            SelectCard(player.hand[index].kind, index);
            return;
        }
    }
    for (std::size_t slot = 0; slot < player.skillButtons.size(); ++slot) {
        // A skill that is cooling down can still be explained by hover, but not used.
        if (player.cooldown.at(slot) == 0 && isUnder(*player.skillButtons[slot], point)) {
            UseSkill(SIDE_PLAYER, slot);
            return;
        }
    }
}

} // namespace velmora
