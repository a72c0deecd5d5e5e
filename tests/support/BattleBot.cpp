/*
 * Plays battles through the screen alone: each act tries to answer a popup, follow the finger, use
 * a skill and place a card, in that order, and stops at the first that taps. Time then runs on, so
 * the next act sees the result. To place a card it reads both hands off the table and scores its
 * own cards against the answers it expects.
 */
#include "tests/support/BattleBot.h"

#include "battle/CardImages.h"
#include "rules/Hit.h"

#include <algorithm>

using namespace engine;
using namespace velmora;

namespace testing_support {
namespace {

constexpr float THINKING_SECONDS = 0.1F;
constexpr float SCREEN_MIDDLE = 640;
constexpr std::array KINDS{CARD_ATK, CARD_MAG, CARD_GAD};

struct SeenCard {
    CardKind kind;
    float stat;
    Vec2 point;
};

/// The cards on the left or right half of the table, if the table is in view.
std::vector<SeenCard> handOn(Game& game, bool left) {
    std::vector<SeenCard> hand;
    for (const CardKind kind : KINDS) {
        for (const auto& card : game.findAll(cardImages(kind).inHand)) {
            const Vec2 point = card->screenBounds().centre();
            // A centre at exactly 640 counts as the right half. The card's first child has to be a
            // label that starts with a number, or the cast or the conversion throws.
            if (point.y > 0 && (point.x < SCREEN_MIDDLE) == left)
                hand.push_back({kind, std::stof(dynamic_cast<Label&>(*card->children().front()).text()), point});
        }
    }
    return hand;
}

/// The opponent wants to beat what the player holds most of; lacking that card it plays the one that ties.
const SeenCard& likelyAnswer(CardKind feared, const std::vector<SeenCard>& theirs) {
    // Scores are 2 for a card that beats the feared kind, 1 for the same kind and 0 otherwise; the
    // first of equals wins. The hand must not be empty, and the result refers into it.
    return *std::ranges::max_element(theirs, {}, [feared](const SeenCard& card) {
        return beats(card.kind, feared) ? 2 : static_cast<int>(card.kind == feared);
    });
}

/// The damage dealt less the damage taken, weighed over the opponent's likely answers.
float promise(const SeenCard& card, const std::vector<SeenCard>& mine, const std::vector<SeenCard>& theirs) {
    float sum = 0;
    for (const CardKind feared : KINDS) {
        // A kind the player does not hold weighs nothing. With two cards of one kind and one of
        // another, a card of 5 that beats the first answer and loses to a 4 on the second scores 2
        // * (5 - 0) + 1 * (0 - 4) = 6. On a tie both sides deal damage.
        const auto held = static_cast<float>(std::ranges::count(mine, feared, &SeenCard::kind));
        const SeenCard& answer = likelyAnswer(feared, theirs);
        const float dealt = beats(answer.kind, card.kind) ? 0 : card.stat;
        const float taken = beats(card.kind, answer.kind) ? 0 : answer.stat;
        sum += held * (dealt - taken);
    }
    return sum;
}

} // namespace

void BattleBot::act() {
    if (!answerPopup() && !followFinger() && !useSkill())
        placeCard();
    m_game.run(THINKING_SECONDS);
}

bool BattleBot::play(float maxSeconds) {
    const double deadline = m_game.clock + maxSeconds;
    while (m_game.screen() == ScreenId::Battle && m_game.clock < deadline)
        act();
    return m_game.screen() != ScreenId::Battle;
}

bool BattleBot::answerPopup() {
    if (revives && m_game.shows("5etc/text_revival.png") && m_game.shows("5etc/b_yes.png"))
        m_game.tap("5etc/b_yes.png");
    else if (m_game.shows("5etc/b_no.png"))
        m_game.tap("5etc/b_no.png");
    else if (m_game.shows("5etc/b_resume.png"))
        m_game.tap("5etc/b_resume.png");
    else
        return false;
    return true;
}

bool BattleBot::followFinger() {
    for (const char* frame : {"5etc/touch1.png", "5etc/touch2.png", "5etc/touch3.png", "5etc/touch4.png"}) {
        if (m_game.shows(frame)) {
            m_game.tap(frame);
            return true;
        }
    }
    return false;
}

bool BattleBot::useSkill() {
    if (m_skillTried)
        return false;
    const auto covers = m_game.findAll("4ingame/cooldown.png");
    for (int skill = 1; skill <= SKILL_COUNT; ++skill) {
        for (const auto& icon : m_game.findAll("2chselect/skill" + std::to_string(skill) + ".png")) {
            const Vec2 point = icon->screenBounds().centre();
            // A cover is a child of the icon it lies on, so an icon without a visible cover as its
            // child is ready.
            const bool cooling = std::ranges::count(covers, icon.get(), &Sprite::parent) > 0;
            if (point.x > 0 && point.x < SCREEN_MIDDLE && !cooling) {
                m_game.tap(point);
                m_skillTried = true;
                return true;
            }
        }
    }
    return false;
}

void BattleBot::placeCard() {
    // Cleared before the hands are checked, so that even a call that finds no cards lets the next
    // act try a skill again.
    m_skillTried = false;
    const auto mine = handOn(m_game, true);
    const auto theirs = handOn(m_game, false);
    if (mine.empty() || theirs.empty())
        return;
    m_game.tap(
        std::ranges::max_element(mine, {}, [&](const SeenCard& card) { return promise(card, mine, theirs); })->point);
}

} // namespace testing_support
