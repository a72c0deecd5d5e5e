/*
 * Builds the whole result board in its constructor: a title put together from a word picture and
 * digit pictures, the reward, and the verdict with effects that then run on their own. It only
 * reads the settlement and pays nothing.
 */
#include "campaign/ResultTable.h"

#include "rules/LabelData.h"
#include "ui/Widgets.h"

#include <fmt/format.h>

#include <algorithm>

namespace velmora {

using namespace engine;

namespace {

constexpr float TITLE_Y = 258;
constexpr int MAX_TITLE_PLACES = 3;

/// A mode's word comes in three pictures, with room at their right end for a number of one, two or three places.
struct Title {
    const char* stem;
    std::array<float, MAX_TITLE_PLACES> rightEdge;
};

/// Indexed by the battle type, from BATTLE_CAMPAIGN.
constexpr std::array<Title, 3> TITLES{{
    {"5etc/intt_stage", {405, 421, 437}},
    {"5etc/intt_battle", {417, 433, 449}},
    {"5etc/intt_charge", {446, 478, 510}},
}};
// Indexed by the number of places less one, like Title::rightEdge.
constexpr std::array<const char*, MAX_TITLE_PLACES> TITLE_SUFFIXES{"1.png", "10.png", "100.png"};

// From bottom to top: the rays lie behind the verdict, the veil covers it and the flash goes over
// everything.
enum FxZ : int { Z_RAYS, Z_VERDICT, Z_VEIL, Z_FLASH };

Ref<Sprite> glyph(char character) {
    return sprite(character == '/' ? "5etc/intt_slash.png" : fmt::format("5etc/intt_{}.png", character));
}

// Tests whether a currency is set, not how much it is, so a reward of 0 gold still gets a line.
// With neither set the text is empty and createReward adds no label.
std::string rewardText(const Reward& reward) {
    std::vector<std::string> lines;
    if (reward.vesks)
        lines.push_back(veskText(*reward.vesks));
    if (reward.gold)
        lines.push_back(goldText(*reward.gold));
    return fmt::format("{}", fmt::join(lines, "\n"));
}

} // namespace

ResultTable::ResultTable(const Settlement& settlement) : Sprite("5etc/table_result.png") {
    createTitle(settlement);
    createReward(settlement);
    createFx(settlement.m_Result);
}

void ResultTable::createTitle(const Settlement& settlement) {
    const bool charge = settlement.m_BattleType == BATTLE_CHARGE;
    // In charge mode the target picks the picture, so the title keeps its place as the run goes on
    // from 3/12 to 12/12.
    const std::string counted = std::to_string(charge ? settlement.m_ChargeTarget : settlement.m_ShownNumber);
    const std::string number = charge ? fmt::format("{}/{}", settlement.m_ShownNumber, counted) : counted;
    const int places = std::min(static_cast<int>(counted.size()), MAX_TITLE_PLACES);

    // What the picture has no room for sticks out to its right, and the whole row stays centred.
    const int room = charge ? 2 * places + 1 : places;
    // Charge 12/15 has five characters and room for 2 * 2 + 1, so nothing sticks out. Stage 1234
    // has four and room for three, an excess of one: the picture moves left by half a digit and
    // the number ends half a digit further right.
    const int excess = std::max(static_cast<int>(number.size()) - room, 0);
    const float shift = static_cast<float>(excess) * glyph('0')->size().width / 2;

    const Title& title = TITLES[settlement.m_BattleType - BATTLE_CAMPAIGN];
    const float rightEdge = title.rightEdge[places - 1];
    add(sprite(std::string(title.stem) + TITLE_SUFFIXES[places - 1]),
        {.at = {rightEdge - shift, TITLE_Y}, .anchor = anchor::BottomRight});
    float x = rightEdge + shift;
    // Lays the glyphs from right to left, each ending where the one before began. 3/12 goes down
    // as 2, 1, / and 3.
    for (const char character : std::string(number.rbegin(), number.rend()))
        x -= add(glyph(character), {.at = {x, TITLE_Y}, .anchor = anchor::BottomRight})->size().width;
}

void ResultTable::createReward(const Settlement& settlement) {
    if (settlement.m_BattleType != BATTLE_CHARGE || !settlement.won())
        add(sprite(localised("5etc/text_reward.png")), {.at = {320, 124}, .anchor = anchor::Bottom});

    // Survival can pay on two lines, which need the room below.
    const Vec2 amountAnchor = settlement.m_BattleType == BATTLE_SURVIVAL ? anchor::Centre : anchor::Bottom;
    if (const std::string amount = rewardText(settlement.m_Reward); !amount.empty())
        add(numberLabel(amount), {.at = {320, 98}, .anchor = amountAnchor})->align = Align::Centre;
}

void ResultTable::createFx(BattleResult result) {
    const bool won = result == RESULT_WIN;
    addFx(won ? "5etc/win.png" : "5etc/lose.png", Z_VERDICT);
    // The veil starts opaque over the verdict and clears in 0.2 seconds. The rays wait for exactly
    // that long and are fully in at 0.3.
    addFx(won ? "5etc/win_white.png" : "5etc/lose_black.png", Z_VEIL)->run(fadeOut(0.2F));

    const auto rays = addFx(won ? "5etc/fx_win3.png" : "5etc/fx_lose2.png", Z_RAYS);
    rays->opacity = 0;
    rays->run(sequence(wait(0.2F), fadeIn(0.1F)));

    if (!won) {
        addFx("5etc/fx_lose1.png", Z_FLASH)->run(together(scaleTo(0.2F, 1.5F), fadeOut(0.2F)));
        return;
    }
    const auto flash = addFx("5etc/fx_win1.png", Z_FLASH);
    flash->blend = Blend::Additive;
    flash->run(sequence(scaleTo(0.1F, {1.5F, 0.5F}), hide()));

    const auto streak = addFx("5etc/fx_win2.png", Z_FLASH);
    streak->blend = Blend::Additive;
    // Stays hidden until the flash has gone at 0.1 seconds, then stretches and fades out by 0.2.
    streak->visible = false;
    streak->run(sequence(wait(0.1F), show(), together(scaleTo(0.1F, {1.75F, 0.25F}), fadeOut(0.1F))));
}

Ref<Sprite> ResultTable::addFx(const std::string& image, int z) {
    return add(sprite(image), {.at = {320, 202}, .z = z});
}

} // namespace velmora
