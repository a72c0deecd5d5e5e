/*
 * Builds the two large record panels. Each function walks a constant table whose index is the
 * record's number, asks `Records` for that number's state and has `addPlate` draw one plate on the
 * panel's frame. The records are read once, while the panel is built, so an open panel does not
 * follow later changes.
 */
#include "host/RecordPanels.h"

#include "services/GameSharing.h"
#include "ui/Widgets.h"

#include <fmt/core.h>

namespace host {

using namespace engine;
using namespace velmora;

namespace {

// One row of a panel. Its place in the table is the number it is stored under in `Records`.
struct Entry {
    const char* icon;
    LocalizedText name;
    /// What is counted, or what has to be done; "{}" is the entry's number.
    LocalizedText detail;
};

constexpr LocalizedText LeaderboardTitle{"최고 기록", "ベストスコア", "Leaderboards"};
// The order must match the board numbers given to `Records::submit`; swapping two rows would show
// one board's score under the other's name.
constexpr std::array<Entry, LEADERBOARD_COUNT> Boards{{
    {"3stgselect/chapter10.png",
     {"캠페인", "キャンペーン", "Campaign"},
     {"최고 스테이지", "最高ステージ", "Furthest stage won"}},
    {"2chselect/skill4.png", {"서바이벌", "サバイバル", "Survival"}, {"최다 연승", "最多連勝", "Most wins in a row"}},
    {"2chselect/skill2.png", {"돌격전", "突撃戦", "Charge"}, {"최고 목표 승수", "最高目標勝利数", "Highest target"}},
}};

constexpr LocalizedText AchievementTitle{"업적", "実績", "Achievements"};
// Shared by ids 1 to 8, whose number is the id plus one: "Fellow Travellers" (id 1) reads "Clear 2
// chapters" and "Ten Heroes" (id 8) "Clear 9 chapters".
constexpr LocalizedText ClearChapters{"챕터 {}개 클리어", "チャプターを{}つクリア", "Clear {} chapters"};
constexpr std::array<Entry, ACHIEVEMENT_COUNT> Achievements{{
    {"3stgselect/chapter1.png",
     {"첫 번째 동료", "最初の仲間", "First Ally"},
     {"첫 챕터 클리어", "最初のチャプターをクリア", "Clear a chapter"}},
    {"3stgselect/chapter2.png", {"길동무", "旅の道連れ", "Fellow Travellers"}, ClearChapters},
    {"3stgselect/chapter3.png", {"퍼져 가는 소문", "広まる噂", "Word Gets Around"}, ClearChapters},
    {"3stgselect/chapter4.png", {"하나의 깃발 아래", "ひとつの旗の下に", "Under One Banner"}, ClearChapters},
    {"3stgselect/chapter5.png", {"여정의 절반", "旅の半ば", "Halfway There"}, ClearChapters},
    {"3stgselect/chapter6.png", {"역전의 용사들", "歴戦の勇士たち", "Battle-Hardened"}, ClearChapters},
    {"3stgselect/chapter7.png", {"희망의 불씨", "希望の灯", "A Spark of Hope"}, ClearChapters},
    {"3stgselect/chapter8.png", {"폭풍 전야", "嵐の前夜", "Before the Storm"}, ClearChapters},
    {"3stgselect/chapter9.png", {"열 명의 영웅", "十人の英雄", "Ten Heroes"}, ClearChapters},
    {"3stgselect/chapter0.png",
     {"그림자의 최후", "影の最期", "Shadow's End"},
     {"모든 챕터 클리어", "全チャプターをクリア", "Clear every chapter"}},
    {"2chselect/skill2.png",
     {"거침없는 돌격", "怒涛の突撃", "Unstoppable"},
     {"돌격전 목표 승수 달성", "突撃戦で目標勝利数を達成", "Reach the Charge target"}},
    {"2chselect/skill4.png",
     {"생존자", "生き残りし者", "Survivor"},
     {"서바이벌을 10승으로 마치기", "サバイバルを10勝で終える", "End a Survival run on 10 wins"}},
}};

constexpr Color PlateColor{15, 11, 38};
constexpr Color LitEdge{196, 131, 31};
constexpr Color DimEdge{56, 52, 138};
constexpr Color DimText{150, 146, 190};
constexpr Color DimIcon{70, 66, 100};

/// A dark plate with a thin edge, an icon, a name and a line of detail; the text is as large as the plate is high.
void addPlate(Panel& panel, const Rect& place, const Entry& entry, int number, bool lit) {
    const auto [width, height] = place.size;
    // The edge is a full layer of which the plate, inset by one unit all round, leaves a rim: a
    // 210 by 33 place gets a 208 by 31 plate.
    panel.frame().add(colorLayer(lit ? LitEdge : DimEdge), corner(place.origin))->setSize(place.size);
    panel.frame().add(colorLayer(PlateColor), corner(place.origin + Vec2{1, 1}))->setSize({width - 2, height - 2});
    panel.addIcon(entry.icon, place.origin + Vec2{height * 0.62F, height / 2}, height * 0.8F)->color =
        lit ? White : DimIcon;

    // The text starts right of the icon and stops 4 units short of the plate's end. A 414 by 60
    // plate starts it at 75 and leaves 335 units; longer text is shrunk.
    const float textLeft = height * 1.25F;
    const float room = width - textLeft - 4;
    panel.addText(translated(entry.name), place.origin + Vec2{textLeft, height * 0.68F},
                  {height * 0.36F, room, lit ? COLOR_GOLD : DimText, anchor::Left});
    // The format depends on the language, so it can only be checked when it runs, and a malformed
    // translation would throw here. A detail without "{}" ignores the number.
    panel.addText(fmt::format(fmt::runtime(translated(entry.detail)), number),
                  place.origin + Vec2{textLeft, height * 0.28F},
                  {height * 0.28F, room, lit ? White : DimText, anchor::Left});
}

} // namespace

Ref<Panel> leaderboardPanel(Records& records) {
    auto panel = std::make_shared<Panel>(Panel::Kind::Large, translated(LeaderboardTitle));
    panel->addCloseButton();
    for (int board = 0; board < LEADERBOARD_COUNT; ++board) {
        // Rows go down from the top: y is 166, 96 and 26, with 10 units between the 60 high
        // plates.
        const Rect place{{28, 166 - 70 * static_cast<float>(board)}, {414, 60}};
        const auto best = records.best(board);
        addPlate(*panel, place, Boards[board], board, true);
        // A board without a score shows a dim dash, while a score of 0 shows as "0". Centred 56
        // units from the right edge and at most 96 wide, the text ends at least 8 units inside the
        // plate.
        panel->addText(best ? std::to_string(*best) : "-", {place.right() - 56, place.centre().y},
                       {.size = 32, .maxWidth = 96, .color = best ? White : DimText});
    }
    return panel;
}

Ref<Panel> achievementPanel(Records& records) {
    // Needs an even count. With 13, this would still be 6, and id 12 would land on the plate of id
    // 6.
    constexpr int Rows = ACHIEVEMENT_COUNT / 2;
    auto panel = std::make_shared<Panel>(Panel::Kind::Large, translated(AchievementTitle));
    int unlocked = 0;
    panel->addCloseButton();
    for (int id = 0; id < ACHIEVEMENT_COUNT; ++id) {
        // Ids fill the left column downwards, then the right one. With six rows, id 7 is second on
        // the right, at x 238 and y 200 - 36 = 164.
        const Rect place{{id < Rows ? 22.0F : 238.0F, 200 - 36 * static_cast<float>(id % Rows)}, {210, 33}};
        addPlate(*panel, place, Achievements[id], id + 1, records.unlocked(id));
        unlocked += records.unlocked(id) ? 1 : 0;
    }
    // Comes after the loop, which does the counting.
    panel->addText(fmt::format("{} / {}", unlocked, ACHIEVEMENT_COUNT), {58, 246}, {.size = 13, .maxWidth = 70});
    return panel;
}

} // namespace host
