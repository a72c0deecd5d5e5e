/*
 * Drives a battle from a test by fixing its dice and touching its screen. The battle's throws are
 * answered by throwDice from the queues and settings of the Duel, and stackDeal refills the card
 * queue from `hands` when a draw finds it empty. The set-up methods fill the save and the
 * hand-over before the battle opens; after that, helpers wait for a state, tap sprites and read
 * labels. A wait that runs out throws.
 */
#include "Duel.h"

#include "battle/CardImages.h"

using namespace engine;

namespace velmora {
namespace {

constexpr int TWIN_LEVEL = 4;

// The field is split at its middle; a node centred exactly there counts as the opponent's.
bool isOn(Side side, const Node& node) {
    return (node.screenBounds().centre().x < FIELD_WIDTH / 2) == (side == SIDE_PLAYER);
}

void require(bool condition, const std::string& what) {
    if (!condition)
        throw std::runtime_error("the battle never showed " + what);
}

} // namespace

Duel::Duel(const testing_support::Options& options) : Game(options) {
    loadedDice = [this](int low, int high) { return throwDice(low, high); };
    data.setTuto(TUTO_DONE);
    BattleMapType = 1;
}

// The range alone tells which die is thrown. Card draws run from 0 to 2, hence the subtraction of
// CARD_ATK. A range not listed here is answered with nullopt.
std::optional<int> Duel::throwDice(int low, int high) {
    const auto take = [](auto& queue) {
        const int first = queue.front();
        queue.pop_front();
        return first;
    };
    const std::pair range{low, high};
    if (range == std::pair{0, 2}) {
        if (nextCards.empty())
            stackDeal();
        return take(nextCards) - CARD_ATK;
    }
    if (range == std::pair{1, 10})
        return nextTens.empty() ? 10 : take(nextTens);
    if (range == std::pair{1, SKILL_COUNT})
        return enemySecondSkill;
    if (range == std::pair{0, HERO_COUNT - 1})
        return 0;
    if (range == std::pair{0, 1280})
        return meteorX;
    return std::nullopt;
}

/// A hero is never dealt the same hand twice in a row, so the spare fourth card makes the difference.
void Duel::stackDeal() {
    const auto count = [this](CardKind kind) { return static_cast<int>(std::ranges::count(nextCards, kind)); };
    for (const CardKind spare : {CARD_ATK, CARD_MAG}) {
        nextCards.assign(hands.player.begin(), hands.player.end());
        nextCards.push_back(spare);
        const Hand hand{count(CARD_ATK), count(CARD_MAG), count(CARD_GAD)};
        // The exchange stores each hand it tries. WINNING first gives three guards and an attack;
        // at the next deal that equals the last hand, so the second pass deals three guards and a
        // magic card, which cannot match again.
        if (std::exchange(m_lastHand, hand) != hand)
            break;
    }
    nextCards.insert(nextCards.end(), FULL_HAND_SIZE, hands.enemy);
}

void Duel::setCampaign(int clearedChapters, int stage) {
    data.setBattleType(BATTLE_CAMPAIGN);
    for (int chapter = 1; chapter <= clearedChapters; ++chapter)
        data.setChapter(chapter, CHAPTER_CLEARED);
    m_SelectChapter = clearedChapters + 1;
    data.setChapter(m_SelectChapter, CHAPTER_PLAYING);
    data.setUnlockStage(stage);
    EventIndex = stage;
    EnemyType = 0;
    EnemyLevel = TWIN_LEVEL;
}

void Duel::setSurvival(int enemyLevel) {
    data.setBattleType(BATTLE_SURVIVAL);
    data.setSur(1, enemyLevel);
    SurHP = Player::fromSave(data.getPlayerType()).m_MaxHP;
}

void Duel::setCharge(float playerHP, float enemyHP) {
    data.setBattleType(BATTLE_CHARGE);
    // Gives 4 / 2 - 1 = 1, the number of wins with which the run is entered.
    ChargeMode = TWIN_LEVEL / 2 - 1;
    ChargeType = 0;
    SurHP = playerHP;
    ChargeHP = enemyHP;
}

GameState Duel::state() {
    return dynamic_cast<GameScene&>(*runner().scene()).state();
}

void Duel::await(GameState wanted) {
    require(runUntil([&] { return state() == wanted; }), "state " + std::to_string(wanted));
}

std::string Duel::hpText(Side side) {
    for (const auto& label : labels()) {
        if (label->text().find(" / ") != std::string::npos && isOn(side, *label))
            return label->text();
    }
    return {};
}

// The conversion stops at the space, so "183 / 331" gives 183; without a label on that side the
// empty text makes it throw.
int Duel::hp(Side side) {
    return std::stoi(hpText(side));
}

std::vector<Ref<Sprite>> Duel::findOn(Side side, const std::string& image) {
    auto found = findAll(image);
    std::erase_if(found, [side](const Ref<Sprite>& sprite) { return !isOn(side, *sprite); });
    return found;
}

std::vector<float> Duel::fighterPlaces() {
    std::vector<float> places;
    for (const auto& node : find("4ingame/battle_bg1.png")->parent()->children()) {
        if (dynamic_cast<FighterSprite*>(node.get()))
            places.push_back(node->position.x);
    }
    return places;
}

std::size_t Duel::handSize(Side side) {
    std::size_t cards = 0;
    for (const CardKind kind : {CARD_ATK, CARD_MAG, CARD_GAD})
        cards += findOn(side, cardImages(kind).inHand).size();
    return cards;
}

std::vector<std::string> Duel::cooldowns(Side side) {
    std::vector<std::string> shown;
    for (const auto& label : labels()) {
        if (dynamic_cast<SkillButton*>(label->parent()) && isOn(side, *label))
            shown.insert(shown.begin(), label->text());
    }
    return shown;
}

Vec2 Duel::skillPoint(Side side, SkillId skill) {
    return findOn(side, "2chselect/skill" + std::to_string(skill) + ".png").at(0)->screenBounds().centre();
}

void Duel::tapCard(CardKind kind) {
    tap(findOn(SIDE_PLAYER, cardImages(kind).inHand).at(0)->screenBounds().centre());
}

void Duel::place(CardKind kind) {
    await(GAME_STATE_PLAY);
    tapCard(kind);
    run(0.25F);
}

// The hands count from the next deal on, so call this before that deal draws its cards.
void Duel::playSet(const Hands& dealt) {
    hands = dealt;
    for (const CardKind kind : dealt.player)
        place(kind);
}

// Returns as soon as a label shows 0 or less, even in the middle of a set. A set that leaves both
// standing ends in the dealing state, and another with the same hands follows.
void Duel::playRound(const Hands& dealt) {
    const auto someoneDown = [this] { return hp(SIDE_PLAYER) <= 0 || hp(SIDE_ENEMY) <= 0; };
    do {
        playSet(dealt);
        require(runUntil([&] { return someoneDown() || state() == GAME_STATE_DEALING; }), "the end of the set");
    } while (!someoneDown());
}

void Duel::playFirstExchange() {
    await(GAME_STATE_EXCHANGE);
    const auto second = findAll(cardImages(hands.player[1]).played);
    const auto card = std::ranges::find(second, FIELD_WIDTH / 2, [](const auto& slot) { return slot->position.x; });
    require(card != second.end(), "a card on the second position");
    const Vec2 rest = (*card)->position;
    // The middle card starts to move when its own clash begins, so by then the first exchange has
    // done its damage, follow-ups included.
    require(runUntil([&] { return (*card)->position != rest; }), "the second clash");
}

} // namespace velmora
