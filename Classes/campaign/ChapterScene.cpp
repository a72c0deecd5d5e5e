/*
 * Draws the campaign map, marks chapters with a badge from their saved state, and turns a tap on a
 * medallion into a visit to the stage map, a question, the ending or just a click. Chapter states
 * are read afresh from DataManager, while m_Shown remembers what the badges show, so a tick
 * rebuilds just the badges whose state has changed. Chapters count from 1 and the arrays from 0.
 * While the question is open, m_PopState makes doSelect and doBack return at once.
 */
#include "campaign/ChapterScene.h"

#include "campaign/Campaign.h"
#include "engine/platform/Log.h"
#include "engine/ui/Menu.h"
#include "services/SoundManager.h"
#include "state/DataManager.h"
#include "state/HandOver.h"
#include "state/Progress.h"
#include "ui/Widgets.h"
#include "ui/YesNoPopup.h"

#include <algorithm>
#include <utility>

namespace velmora {

using namespace engine;

namespace {

constexpr int Z_CHAPTERS = 3;
constexpr int Z_BADGES = 4;
constexpr float FOG_CROSSING_SECONDS = 5;
constexpr float PULSE_SCALE = 1.1F;
constexpr float PULSE_SECONDS = 0.25F;

ChapterState stateOf(int chapter) {
    return DataManager::get_instance()->getChapter(chapter);
}

bool isAnotherChapterPlaying(int chapter) {
    for (int other = 1; other <= CHAPTER_COUNT; ++other)
        if (other != chapter && stateOf(other) == CHAPTER_PLAYING)
            return true;
    return false;
}

} // namespace

Ref<Screen> ChapterScene::createScene() {
    if (!isEndingOwed())
        return std::make_shared<ChapterScene>();
    // This also picks the next cut-scene, so it has to come before the Opening screen is created.
    completeCampaign();
    return createScreen(ScreenId::Opening);
}

ChapterScene::ChapterScene() : MenuScreen(ScreenId::Chapter) {
    // createUI hangs the medallions and badges on m_MapSprite, which createBG makes, so the order
    // is fixed.
    createBG();
    createUI();
}

void ChapterScene::createBG() {
    addBackdrop(*m_MainLayer);
    m_MapSprite = m_MainLayer->add(sprite("3stgselect/map.png"), art(m_VisibleSize.centre()));
    moveFog();
    m_MainLayer->add(sprite(localised("3stgselect/tt_chapselect.png")),
                     art({0, m_VisibleSize.height - 112}, anchor::BottomLeft));
    addBackButton(*m_MainLayer->add(menu()), [this] { doBack(); });
    createBalances(*m_MainLayer);
}

/// Two sheets side by side drift by one screen and jump back, which reads as endless fog.
void ChapterScene::moveFog() {
    const Vec2 oneScreen{m_VisibleSize.width, 0};
    for (const Vec2 start : {m_VisibleSize.centre(), m_VisibleSize.centre() + oneScreen}) {
        const auto fog = m_MainLayer->add(sprite("3stgselect/map_fog.png"), art(start));
        // At a width of 1280 the sheets start at x 640 and 1920 and end at -640 and 640. The
        // second then stands where the first began, which hides the jump back.
        fog->run(forever(sequence(moveBy(FOG_CROSSING_SECONDS, -oneScreen), moveTo(0, start))));
    }
}

void ChapterScene::createUI() {
    const auto chapters = m_MapSprite->add(menu(), Z_CHAPTERS);
    for (int chapter = 1; chapter <= CHAPTER_COUNT; ++chapter) {
        const ButtonImages images{.normal = fmt::format("3stgselect/chapter{}.png", chapter),
                                  .disabled = "3stgselect/chapter10_lock.png"};
        const auto medallion = chapters->add(button(images, [this, chapter] { doSelect(chapter - 1); }),
                                             {.at = m_ChapterPos[chapter - 1], .anchor = anchor::Bottom});
        medallion->pressedScale = PULSE_SCALE;
        if (chapter == CHAPTER_COUNT)
            m_LastChapter = medallion;
    }
    // Waits for the end of the loop because it uses m_LastChapter, which the last pass sets.
    showChapters();
}

void ChapterScene::UITick() {
    MenuScreen::UITick();
    showChapters();
}

void ChapterScene::showChapters() {
    for (int chapter = 1; chapter <= CHAPTER_COUNT; ++chapter)
        showBadge(chapter);
    // The badges have just read every chapter from the save.
    const auto cleared = std::ranges::count(m_Shown, std::optional(CHAPTER_CLEARED));
    // The count takes in all ten chapters, so nine cleared opens the last one and ten leaves it
    // open.
    m_LastChapter->setEnabled(cleared >= CHAPTER_COUNT - 1);
}

void ChapterScene::showBadge(int chapter) {
    const ChapterState state = stateOf(chapter);
    // Stores the new state and compares the old one in a single step. An empty optional equals no
    // state, so the first call gets past this for any chapter.
    if (std::exchange(m_Shown[chapter - 1], state) == state)
        return;
    // The old badge goes first, whatever follows. A chapter that is neither cleared nor playing is
    // left with a null entry.
    if (const auto old = std::exchange(m_Badges[chapter - 1], nullptr))
        old->remove();
    const Vec2 foot = m_ChapterPos[chapter - 1];
    if (state == CHAPTER_CLEARED) {
        m_Badges[chapter - 1] =
            m_MapSprite->add(sprite("3stgselect/chap_clear.png"), corner(foot + Vec2{16, 2}, Z_BADGES));
    } else if (state == CHAPTER_PLAYING) {
        const auto badge = m_MapSprite->add(sprite("3stgselect/chap_ing.png"),
                                            {.at = foot + Vec2{-31, 0}, .anchor = anchor::Bottom, .z = Z_BADGES});
        badge->run(forever(sequence(scaleTo(PULSE_SECONDS, PULSE_SCALE), scaleTo(PULSE_SECONDS, 1))));
        m_Badges[chapter - 1] = badge;
    }
}

void ChapterScene::createPop() {
    m_PopState = POP_RESET;
    // Yes reads m_SelectChapter when it is pressed. It still holds the chapter asked about,
    // because doSelect returns before writing it while POP_RESET is set.
    m_PopLayer->add(shaded(std::make_shared<YesNoPopup>(
        YesNoPopup::Question{"5etc/text_chapreset.png"}, [this] { setSelect(m_SelectChapter); },
        [this] { Close_Pop(); })));
}

void ChapterScene::doSelect(int index) {
    const int chapter = index + 1;
    log::debug("SelectChapter : {}", chapter);
    if (m_PopState != POP_MAIN)
        return;

    m_SelectChapter = chapter;
    if (isEndingOwed()) {
        // Only a save changed under the map gets here; the map is built with the ending played.
        SoundManager::PlaySound(SOUND_BUTTON);
        completeCampaign();
        goTo(ScreenId::Opening);
    } else if (stateOf(chapter) == CHAPTER_CLEARED) {
        // A cleared chapter clicks and leads nowhere. Testing this before the next case means that
        // it never raises the question either.
        SoundManager::PlaySound(SOUND_BUTTON);
    } else if (isAnotherChapterPlaying(chapter)) {
        SoundManager::PlaySound(SOUND_BUTTON_BACK);
        createPop();
    } else {
        SoundManager::PlaySound(SOUND_BUTTON);
        // With chapter 3 in progress, a tap on 3 also ends up here and merely marks it as playing
        // again, while a tap on 5 raises the question.
        DataManager::get_instance()->setChapter(chapter, CHAPTER_PLAYING);
        goTo(ScreenId::Stage);
    }
}

void ChapterScene::setSelect(int chapter) {
    switchChapter(chapter);
    SoundManager::PlaySound(SOUND_BUTTON);
    goTo(ScreenId::Stage);
}

void ChapterScene::doBack() {
    if (m_PopState != POP_MAIN)
        return;
    SoundManager::PlaySound(SOUND_BUTTON);
    goTo(ScreenId::Title);
}

// Once the store has had its turn, this closes the question if one is open. With none open it acts
// as the back button and leaves for the title.
void ChapterScene::Close_Pop() {
    if (closeStore())
        return;
    if (m_PopState == POP_RESET) {
        SoundManager::PlaySound(SOUND_BUTTON);
        m_PopState = POP_MAIN;
        m_PopLayer->removeChildren();
        RemoveUnUse();
    } else {
        doBack();
    }
}

} // namespace velmora
