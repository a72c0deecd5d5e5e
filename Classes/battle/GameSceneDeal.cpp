/*
 * Deals the cards and skill buttons and shows them being turned over. CreateCard() draws new hands
 * for both sides, while redraw() replaces one in the middle of a set; both go through createHand()
 * and flipIn(), and DEAL_SECONDS later fx_cardcreate2() swaps the backs for the faces. Meanwhile
 * input is off. The entries of a side's hand hold the sprites that these steps pass on to each
 * other.
 */
#include "battle/GameScene.h"

#include "battle/CardImages.h"
#include "engine/platform/Log.h"
#include "engine/scene/Scene.h"
#include "services/SoundManager.h"
#include "ui/Widgets.h"

using namespace engine;

namespace velmora {
namespace {

// On the table, in its own units.
constexpr PerSide<Vec2> FIRST_CARD{{{38, 4}, {386, 4}}};
constexpr Vec2 CARD_SPACING{72, 0};
constexpr Vec2 CARD_MIDDLE{0, 43};
constexpr Vec2 GLOW_OFFSET{0, -2};

// The whole flip must fit into DEAL_SECONDS, when the backs are removed. The last of 5 cards is
// done after 0.5 + 4 * 0.05 + 2 * 0.24 = 1.18 seconds, within the 1.3.
constexpr float FIRST_FLIP_SECONDS = 0.5F;
constexpr float FLIP_STAGGER_SECONDS = 0.05F;
constexpr float HALF_FLIP_SECONDS = 0.24F;
constexpr Vec2 EDGE_ON{0.05F, 1};

constexpr std::array SKILL_BUTTON_Y{432.0F, 264.0F};
constexpr float SKILL_BUTTON_START = -80;
constexpr float SKILL_BUTTON_INSET = 84;

std::string statText(const Fighter& fighter, CardKind kind) {
    // Rounded to a whole number and padded to three places, so 45.6 becomes " 46".
    return fmt::format("{:3.0f}", fighter.statOf(kind));
}

void showFace(Sprite& card, const Fighter& fighter, CardKind kind) {
    card.setImage(cardImages(kind).inHand);
    // Each call adds another label, so a sprite should get its face only once.
    card.add(numberLabel(statText(fighter, kind)), {.at = {33, 14}, .anchor = anchor::Bottom});
}

/// The cards of a hand in the order they lie in.
std::vector<CardKind> layOut(const Hand& hand) {
    // Grouped by kind: 2 attack, 1 magic and 2 guard cards give ATK, ATK, MAG, GAD, GAD.
    std::vector<CardKind> kinds;
    kinds.insert(kinds.end(), hand.atk, CARD_ATK);
    kinds.insert(kinds.end(), hand.mag, CARD_MAG);
    kinds.insert(kinds.end(), hand.gad, CARD_GAD);
    return kinds;
}

} // namespace

void GameScene::CreateCard() {
    // Takes the old table, buttons and info boxes off the screen; the references to them are
    // replaced further down.
    m_HandLayer->removeChildren();
    m_PlacedCount = 0;
    for (const Side side : BOTH_SIDES) {
        m_Sides[side].skillAt = {};
        m_Sides[side].skillBox = m_HandLayer->add(std::make_shared<SkillInfoBox>(side), art({}, anchor::BottomLeft, 1));
        fighter(side).DecReset();
        // Both hands must be drawn before createHand(), which builds its sprites from them.
        fighter(side).setRandomDec();
    }

    // The cards are children of the table, so it has to exist before the hands do, and they slide
    // in with it.
    m_HandTable = m_HandLayer->add(sprite("4ingame/intable_m.png"), art(TABLE_OUT_OF_VIEW, anchor::BottomLeft));
    m_HandTable->run(moveTo(SLIDE_SECONDS, {}));
    PlayerCardCreate();
    EnemyCardCreate();
    SoundManager::PlaySound(SOUND_CARD);
    after(DEAL_SECONDS, [this] { fx_cardcreate2(DEAL_BOTH); });
}

/// Brings in the side's skill buttons and the cards it holds now. Input stays off until `fx_cardcreate2`.
void GameScene::createHand(Side side) {
    // fx_cardcreate2() looks for this state to decide whether play begins.
    m_GameState = GAME_STATE_DEALING;
    setInputEnabled(false);

    SideState& own = m_Sides[side];
    const Fighter& holder = fighter(side);
    // createSkillButton() takes the slot from the size of this list, so it must start empty.
    // Clearing drops the references only; the callers have already taken the icons off the layer.
    own.skillButtons.clear();
    createSkillButton(side, holder.m_SkillNum, holder.m_SkillCool);
    if (holder.m_Skill2Num != SKILL_NONE)
        createSkillButton(side, holder.m_Skill2Num, holder.m_Skill2Cool);

    own.hand.clear();
    Vec2 at = FIRST_CARD[side];
    for (const CardKind kind : layOut(holder.hand())) {
        const auto face = m_HandTable->add(sprite(), {.at = at, .anchor = anchor::Bottom, .z = 1});
        showFace(*face, holder, kind);
        own.hand.push_back({kind, face});
        at += CARD_SPACING;
    }
    flipIn(side);
}

void GameScene::createSkillButton(Side side, SkillId skill, int fullCooldown) {
    SideState& own = m_Sides[side];
    // The first skill gets slot 0 and the second slot 1. The same number picks the height and the
    // cooldown.
    const std::size_t slot = own.skillButtons.size();
    const float y = SKILL_BUTTON_Y.at(slot);

    const auto icon = std::make_shared<SkillButton>(skill, fighter(side).levelOf(skill), fullCooldown);
    m_HandLayer->add(icon, art(fromEdge(side, SKILL_BUTTON_START, y), anchor::Bottom));
    icon->run(moveTo(SLIDE_SECONDS, fromEdge(side, SKILL_BUTTON_INSET, y)));
    // Shows the side's running cooldown, which a new deal does not refill.
    icon->showCooldown(own.cooldown.at(slot));
    // Without skills the button is hidden but still listed, so the slots keep their numbers.
    icon->visible = skillsAllowed();
    own.skillButtons.push_back(icon);
}

/// Puts a back in place of each card and turns them over, from the middle of the table outwards.
void GameScene::flipIn(Side side) {
    const auto turnOver = side == SIDE_PLAYER ? &GameScene::fx_cardcreate : &GameScene::fx_e_cardcreate;
    std::vector<HandCard>& hand = m_Sides[side].hand;
    for (std::size_t turn = 0; turn < hand.size(); ++turn) {
        // With 5 cards the player's turn in the order 4 to 0, from x = 326 down to 38, and the
        // opponent's from 0 to 4, starting at 386.
        const std::size_t index = side == SIDE_PLAYER ? hand.size() - 1 - turn : turn;
        HandCard& card = hand[index];
        card.face->visible = false;
        card.back = m_HandTable->add(sprite("4ingame/b_back.png"), {.at = card.face->position + CARD_MIDDLE, .z = 2});
        // The callback keeps the index rather than the card, and turnFaceUp() looks the card up
        // when the flip reaches its middle.
        card.back->run(sequence(wait(FIRST_FLIP_SECONDS + FLIP_STAGGER_SECONDS * static_cast<float>(turn)),
                                scaleTo(HALF_FLIP_SECONDS, EDGE_ON),
                                call([this, turnOver, index] { (this->*turnOver)(index); }),
                                scaleTo(HALF_FLIP_SECONDS, 1)));
    }
}

void GameScene::fx_e_cardcreate(std::size_t index) {
    turnFaceUp(SIDE_ENEMY, index);
    log::debug("{}", statText(m_Enemy, m_Sides[SIDE_ENEMY].hand.at(index).kind));
}

/// The middle of a flip, when the card is edge on.
void GameScene::turnFaceUp(Side side, std::size_t index) {
    const HandCard& card = m_Sides[side].hand.at(index);
    // The back itself is painted with the face and widens again; the real face stays hidden until
    // uncoverHand().
    showFace(*card.back, fighter(side), card.kind);
}

/// The end of a deal.
void GameScene::fx_cardcreate2(DealMode mode) {
    // After a redraw only that side is uncovered. The other side's backs are already gone, and
    // uncoverHand() would call through an empty reference.
    if (mode != DEAL_ENEMY)
        uncoverHand(SIDE_PLAYER);
    if (mode != DEAL_PLAYER)
        uncoverHand(SIDE_ENEMY);
    // Play begins only if the deal is still the current state, but input comes back either way.
    if (m_GameState == GAME_STATE_DEALING)
        beginPlay();
    setInputEnabled(true);
}

void GameScene::uncoverHand(Side side) {
    for (HandCard& card : m_Sides[side].hand) {
        card.back->remove();
        card.back.reset();
        card.face->visible = true;
        // The glow hangs on the table, not on the card, so removing the card does not remove it.
        if (const CardGrade grade = fighter(side).gradeOf(card.kind); grade != GRADE_PLAIN) {
            card.glow = m_HandTable->add(loopingSprite(grade == GRADE_HIGH ? "4ingame/fx_hcard" : "4ingame/fx_mcard"),
                                         {.at = card.face->position + GLOW_OFFSET, .anchor = anchor::Bottom});
        }
    }
}

/// The Reload skill: a new hand for one side, in the middle of a set.
void GameScene::redraw(Side side) {
    SideState& own = m_Sides[side];
    SoundManager::PlaySound(SOUND_RELOAD);
    SkillEffect(side, BANNER_OWNER, SKILL_RELOAD);
    own.body->run(own.body->skillPose());

    // Unlike CreateCard(), this leaves m_PlacedCount and skillAt alone, so the set goes on from
    // the same position.
    fighter(side).redrawHand();
    // The opponent reloads as a part of its move, so the card it plays never shows in the new hand.
    if (side == SIDE_ENEMY)
        m_Enemy.DecCreate(m_PlacedCount, m_Player.hand());

    // The old sprites must go before createHand() clears the lists, or they would stay on screen
    // with nothing here left to remove them by.
    for (const auto& icon : own.skillButtons)
        icon->remove();
    for (HandCard& card : own.hand) {
        card.face->remove();
        card.removeGlow();
    }
    createHand(side);
    after(DEAL_SECONDS, [this, side] { fx_cardcreate2(side == SIDE_PLAYER ? DEAL_PLAYER : DEAL_ENEMY); });
}

} // namespace velmora
