/*
 * Builds the arena with its two fighters and the bar above it, and keeps the bar's hit points,
 * round marks and card slots up to date. CreateBG and CreateBar empty their layers and store the
 * new sprites in m_Sides, where the rest of the scene finds them. CreateBar places the bar first,
 * because the panels and slots take their positions from it. createSlots makes the slot sprites
 * once per bar, and resetSlots returns them to their empty state for a new set. After a change of
 * hit points, showHP brings both label and gauge into line.
 */
#include "battle/GameScene.h"

#include "battle/CardImages.h"
#include "engine/ui/Menu.h"
#include "state/HandOver.h"
#include "ui/Widgets.h"

#include <fmt/core.h>

using namespace engine;

namespace velmora {
namespace {

constexpr float GROUND_BELOW_CENTRE = 192;
constexpr float FIGHTER_INSET = 320;
constexpr float BOSS_SCALE = 2.4F;

/// The arena is not as tall as the screen. This lies below it and, upside down, above the bar.
constexpr const char* IMAGE_BORDER = "4ingame/battle_border.png";

constexpr float BAR_HEIGHT = 248;
constexpr float FIGURES_INSET = 12;
constexpr float SLOT_SPACING = 128;
constexpr Color COLOR_WIN_COUNT{76, 166, 255};
constexpr float HP_FILL_SECONDS = 1;
constexpr float HP_CHANGE_SECONDS = 0.2F;

// Where one side's parts go. Two coordinate systems meet here: slots and skill marks are children
// of the bar layer and need the bar's position added, while the gauge and round marks are children
// of the bar sprite and do not.
struct PanelLayout {
    // From the bar's corner, in screen units.
    Vec2 firstSlot;
    Vec2 firstSkillMark;
    int skillMarkZ;
    // On the bar, in its own units.
    Vec2 gauge;
    ProgressBar::FixedEnd gaugeEnd;
    // Ordered from the outer edge inwards, so the first win lights the outermost mark: 4 then 26
    // on one side, 616 then 594 on the other.
    std::array<Vec2, ROUNDS_TO_WIN> winMarks;
};

constexpr PerSide<PanelLayout> PANELS{{
    {{512, 52}, {456, 64}, 1, {0, 100}, ProgressBar::FixedEnd::Right, {{{4, 60}, {26, 60}}}},
    {{512, 152}, {456, 168}, 2, {352, 100}, ProgressBar::FixedEnd::Left, {{{616, 60}, {594, 60}}}},
}};

// Place 0 is `first` itself. From x 512, place 2 lies at 512 + 2 * 128 = 768.
Vec2 inRow(Vec2 first, int place) {
    return first + Vec2{SLOT_SPACING * static_cast<float>(place), 0};
}

} // namespace

void GameScene::CreateBG() {
    // This drops the old bodies and overhead layers too. The loop below replaces both in m_Sides,
    // so a body fetched before this call is no longer the one on screen.
    m_BattleLayer->removeChildren();
    m_BannerLayer->removeChildren();
    const float ground = m_VisibleSize.height / 2 - GROUND_BELOW_CENTRE;
    m_BattleLayer->add(sprite(arenaImage(BattleMapType)), art({0, ground}, anchor::BottomLeft));
    m_BattleLayer->add(sprite(IMAGE_BORDER), art({0, ground}, anchor::TopLeft));

    for (const Side side : BOTH_SIDES) {
        const Vec2 home = fromEdge(side, FIGHTER_INSET, ground);
        const bool lastBoss = m_TeamBattle && side == SIDE_ENEMY;
        m_Sides[side].body = m_BattleLayer->add(
            std::make_shared<FighterSprite>(side, figureName(side), home, lastBoss ? BOSS_SCALE : ART_SCALE), 1);
        m_Sides[side].overhead = m_BattleLayer->add(layer(), 3);
        if (lastBoss) {
            // VS copies this colour to the face on the versus screen, so the arena has to be built
            // before that screen is.
            m_Sides[side].body->color = COLOR_SHADOW;
            m_BattleLayer->add(loopingSprite("fx/boss_aura"), art(home, anchor::Bottom));
        }
    }
    DefaultPlayerAni();
    DefaultEnemyAni();
}

void GameScene::CreateBar() {
    m_BarLayer->removeChildren();
    // m_BattleBar must be set before createFighterPanel and createSlots run, as both read its
    // position.
    m_BattleBar = m_BarLayer->add(sprite("4ingame/battle_bar.png"),
                                  art({0, m_VisibleSize.height - BAR_HEIGHT}, anchor::BottomLeft));
    const auto cornice =
        m_BarLayer->add(sprite(IMAGE_BORDER), art({FIELD_WIDTH, m_VisibleSize.height}, anchor::TopLeft));
    // The half turn goes around the top-left anchor, which sits at the right edge of the field.
    // The image therefore reaches left and up from there instead of right and down.
    cornice->rotation = 180;
    for (const Side side : BOTH_SIDES)
        createFighterPanel(side);
    if (m_BattleType == BATTLE_SURVIVAL) {
        m_BattleBar->add(sprite("4ingame/battle_wins.png"), corner({0, 54}));
        // This label belongs to the bar layer, not to the bar, so the bar's position is added by
        // hand.
        const Placement place = art(m_BattleBar->position + Vec2{104, 120}, anchor::BottomLeft, 1);
        m_BarLayer->add(numberLabel(fmt::format("Win:{}", m_SurWins)), place)->color = COLOR_WIN_COUNT;
    }
    createSlots();
    m_BattleBar->add(menu(), 1)->add(pushButton("4ingame/b_pause", [this] { GamePause(); }), corner({288, 100}));
}

/// The level, name, hit points and round marks of one side.
void GameScene::createFighterPanel(Side side) {
    SideState& own = m_Sides[side];
    const PanelLayout& layout = PANELS[side];
    // Insets count from the side's own edge, so one number gives mirrored places for both
    // fighters.
    const auto atEdge = [&](float inset, float height, int z) {
        return art(fromEdge(side, inset, m_BattleBar->position.y + height), outerCorner(side), z);
    };

    m_BarLayer->add(numberLabel(fmt::format(" LV.{}", fighter(side).m_Level)), atEdge(FIGURES_INSET, 168, 1));
    m_BarLayer->add(nameImage(side), atEdge(172, 164, 1));
    // The label starts without text. It has to be stored before refreshHPLabel, which writes
    // through own.hpLabel.
    own.hpLabel = m_BarLayer->add(numberLabel(), atEdge(FIGURES_INSET, 210, 2));
    refreshHPLabel(side);

    own.hpBar = m_BattleBar->add(std::make_shared<ProgressBar>("4ingame/battle_gauge.png", layout.gaugeEnd),
                                 corner(layout.gauge, 1));
    own.hpBar->run(fillTo(HP_FILL_SECONDS, static_cast<float>(fighter(side).getHP())));

    // The first mark shows in every battle, the later ones only in a best of three.
    for (std::size_t round = 0; round < own.winMarks.size(); ++round) {
        own.winMarks.at(round) = m_BattleBar->add(sprite("4ingame/wol.png"), corner(layout.winMarks.at(round), 1));
        own.winMarks.at(round)->visible = round == 0 || isBestOfThree();
    }
    // The check is needed because lightWinMark uses wins - 1 as its index, which has no mark at 0
    // wins.
    if (own.wins > 0)
        lightWinMark(side);
}

void GameScene::createSlots() {
    // The lists are emptied because the sprites are appended below and looked up by place. Old
    // entries left in front would shift every index.
    m_EnemySlotCover.clear();
    for (SideState& own : m_Sides) {
        own.slots.clear();
        own.skillMarks.clear();
    }

    const Vec2 bar = m_BattleBar->position;
    m_SlotCursor = m_BarLayer->add(loopingSprite("4ingame/fx_cardslot"), art({}, anchor::Centre, 2));
    for (int place = 0; place < BattleCount; ++place) {
        // The cover lies at z 2 over the opponent's slot at z 1. It stays opaque until e_Changefx2
        // reveals the card.
        m_EnemySlotCover.push_back(
            m_BarLayer->add(sprite(), art(inRow(bar + PANELS[SIDE_ENEMY].firstSlot, place), anchor::Centre, 2)));
        for (const Side side : BOTH_SIDES) {
            const PanelLayout& layout = PANELS[side];
            const Placement mark = art(inRow(bar + layout.firstSkillMark, place), anchor::Centre, layout.skillMarkZ);
            // No position is given here, since resetSlots sets it at the end of this method.
            m_Sides[side].slots.push_back(m_BarLayer->add(sprite(), art({}, anchor::Centre, 1)));
            m_Sides[side].skillMarks.push_back(m_BarLayer->add(sprite(IMAGE_SKILL_MARK), mark));
        }
    }
    resetSlots();
}

/// Empties both rows for a new set.
void GameScene::resetSlots() {
    // Only existing sprites are changed, so createSlots must have run with the same BattleCount.
    for (int place = 0; place < BattleCount; ++place) {
        m_EnemySlotCover[place]->setImage(IMAGE_EMPTY_SLOT);
        m_EnemySlotCover[place]->opacity = 1;
        for (const Side side : BOTH_SIDES) {
            Sprite& slot = *m_Sides[side].slots[place];
            slot.setImage(side == SIDE_PLAYER ? IMAGE_EMPTY_SLOT : "");
            slot.position = inRow(m_BattleBar->position + PANELS[side].firstSlot, place);
            m_Sides[side].skillMarks[place]->opacity = 0;
        }
    }
    // The cursor copies the first slot's position, so it can only follow once the loop has placed
    // the slots.
    m_SlotCursor->position = m_Sides[SIDE_PLAYER].slots.front()->position;
    m_SlotCursor->visible = true;
}

/// Lights the mark of the round that the side won last.
void GameScene::lightWinMark(Side side) {
    m_Sides[side].winMarks.at(m_Sides[side].wins - 1)->setImage("4ingame/wol_win.png");
}

void GameScene::refreshHPLabel(Side side) {
    const Fighter& own = fighter(side);
    // A downed fighter reads as 0 whatever m_HP holds. Otherwise 87.4 of 120 gives " 87 / 120",
    // padded to three places.
    const std::string left = own.isDown() ? "0" : fmt::format("{:3.0f}", own.m_HP);
    m_Sides[side].hpLabel->setText(fmt::format("{} / {:3.0f}", left, own.m_MaxHP));
}

void GameScene::showHP(Side side) {
    refreshHPLabel(side);
    ProgressBar& bar = *m_Sides[side].hpBar;
    // A fill may still be running, such as the opening one of a second. Without the stop it would
    // go on alongside the new one.
    bar.stopActions();
    bar.run(fillTo(HP_CHANGE_SECONDS, static_cast<float>(fighter(side).getHP())));
}

} // namespace velmora
