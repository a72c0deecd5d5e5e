#pragma once

#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "rules/Constants.h"
#include "ui/MenuScreen.h"

#include <array>
#include <optional>

namespace velmora {

/// The world map with its ten chapters. One chapter is in progress at a time, so choosing another asks whether to give
/// that one up. The last chapter opens when the other nine are cleared. The map follows the save, which a cloud load
/// can change under it.
class ChapterScene : public MenuScreen {
public:
    /// A player who left the game between the last boss and the ending gets the ending in place of a finished map.
    static engine::Ref<Screen> createScene();

    ChapterScene();

private:
    enum PopState { POP_MAIN, POP_RESET };

    // clang-format off
    /// The foot of each chapter's medallion, in the map's own units.
    static constexpr std::array<engine::Vec2, CHAPTER_COUNT> m_ChapterPos{{
        {160, 272}, {272, 230}, {448, 198}, {560, 256}, {64, 224},
        {136, 144}, {312, 134}, {464, 80},  {576, 112}, {384, 282},
    }};
    // clang-format on

    void createBG();
    void moveFog();
    void createUI();
    void UITick() override;
    void showChapters();
    void showBadge(int chapter);
    void createPop();

    void doSelect(int index);
    void setSelect(int chapter);
    void doBack();
    void Close_Pop() override;

    engine::Ref<engine::Layer> m_MainLayer = add(engine::layer(), 0);
    engine::Ref<engine::Layer> m_PopLayer = add(engine::layer(), 1);
    engine::Ref<engine::Sprite> m_MapSprite;
    engine::Ref<engine::Button> m_LastChapter;
    std::array<engine::Ref<engine::Sprite>, CHAPTER_COUNT> m_Badges{};
    /// What each badge shows; none before the first.
    std::array<std::optional<ChapterState>, CHAPTER_COUNT> m_Shown{};
    PopState m_PopState = POP_MAIN;
};

} // namespace velmora
