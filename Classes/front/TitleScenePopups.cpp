/*
 * Opens and closes the hub's popups and carries out the options. openPopup() sets m_PopState,
 * which stops the handlers wrapped by inMain(), and Close_Pop() sets it back to POP_MAIN. Popups
 * open just from POP_MAIN, so there is one at a time. The option buttons call static methods that
 * change the sound settings, start a cloud save or load, or play a cut scene.
 */
#include "front/TitleScene.h"

#include "engine/scene/Scene.h"
#include "services/GameSharing.h"
#include "services/SoundManager.h"
#include "state/Progress.h"
#include "ui/WebviewManager.h"
#include "ui/Widgets.h"
#include "ui/YesNoPopup.h"

namespace velmora {

using namespace engine;

namespace {

constexpr float OPTION_ROW = 136;

/// Shows "<stem>_on.png" or "<stem>_off.png" and, while held, the one that a tap will turn it to.
Ref<Toggle> audioToggle(const std::string& stem, AudioSwitch state, std::function<void()> onTap) {
    const std::string shown = stem + (state == AUDIO_ON ? "_on.png" : "_off.png");
    const std::string other = stem + (state == AUDIO_ON ? "_off.png" : "_on.png");
    // The second set takes over after a tap. It mirrors the first, so the picture stays in step
    // with the setting that onTap flips.
    return std::make_shared<Toggle>(ButtonImages{shown, other}, ButtonImages{other, shown}, std::move(onTap));
}

} // namespace

void TitleScene::openPopup(PopState state, Ref<Node> popup) {
    m_PopState = state;
    m_PopLayer->add(shaded(std::move(popup)));
    SoundManager::PlaySound(SOUND_BUTTON);
}

// Closes one thing at a time: the store, then the news page, then the quest popup's confirmation,
// then the popup itself. With none of them open it asks about leaving the game, and calling it
// again takes that question away.
void TitleScene::Close_Pop() {
    SoundManager::PlaySound(SOUND_BUTTON_BACK);
    if (closeStore())
        return;
    if (WebviewManager::get_instance()->isOpen()) {
        WebviewManager::get_instance()->CloseWebview();
    } else if (m_PopState == POP_MAIN) {
        LoadExit();
    } else if (m_PopState != POP_QUEST || !m_QuestPopup->closeAlarm()) {
        m_PopState = POP_MAIN;
        m_QuestPopup.reset();
        m_PopLayer->removeChildren();
    }
    RemoveUnUse();
}

void TitleScene::LoadQuest() {
    // Set before the popup opens, because Close_Pop() uses it without a null check in POP_QUEST.
    m_QuestPopup = std::make_shared<QuestPopup>(QuestPopup::Host{
        .dailyBox = QuestPopup::DAILY_BOX,
        .closePop = [this] { Close_Pop(); },
        .balancesChanged = [this] { refreshBalances(); },
    });
    openPopup(POP_QUEST, m_QuestPopup);
}

void TitleScene::LoadExit() {
    const YesNoPopup::Question question{.image = "1main/text_exit.png", .y = 84};
    openPopup(POP_EXIT, std::make_shared<YesNoPopup>(question, End, [this] { Close_Pop(); }));
}

/// The runner takes the hub down as it ends.
void TitleScene::End() {
    quit();
}

void TitleScene::LoadOption() {
    const Ref<Sprite> frame = sprite("5etc/popup_option.png");
    frame->position = m_VisibleSize.centre();
    // The scale lets places inside the frame count in the art's own units. The six buttons of the
    // row stand 62 apart, from 18 to 328.
    frame->setScale(ART_SCALE);

    frame->add(sprite(localised("5etc/text_options.png")), {.at = {0, OPTION_ROW}, .anchor = anchor::TopLeft});
    const Ref<Menu> buttons = frame->add(menu());
    buttons->add(pushButton("5etc/b_x", [this] { Close_Pop(); }), corner({358, 196}));
    buttons->add(pushButton("5etc/b_save", CloudSave), corner({18, OPTION_ROW}));
    buttons->add(pushButton("5etc/b_load", CloudLoad), corner({80, OPTION_ROW}));
    buttons->add(audioToggle("5etc/b_sound", DataManager::getBGM(), Sound), corner({142, OPTION_ROW}));
    buttons->add(audioToggle("5etc/b_fx", DataManager::getSound(), Fx), corner({204, OPTION_ROW}));
    buttons->add(pushButton("5etc/b_op", PlayOpening), corner({266, OPTION_ROW}));
    buttons->add(lockableButton("5etc/b_ed", PlayEnding), corner({328, OPTION_ROW}))->setEnabled(hasSeenEnding());
    openPopup(POP_OPTION, frame);
}

void TitleScene::Sound() {
    if (DataManager::getBGM() == AUDIO_ON) {
        DataManager::setBGM(AUDIO_OFF);
        SoundManager::StopBGM();
    } else {
        DataManager::setBGM(AUDIO_ON);
        SoundManager::PlayBGM(MUSIC_MENU);
    }
}

void TitleScene::Fx() {
    DataManager::setSound(DataManager::getSound() == AUDIO_ON ? AUDIO_OFF : AUDIO_ON);
    SoundManager::PlaySound(SOUND_BUTTON); // Heard only when that switched the effects on.
}

void TitleScene::CloudSave() {
    SoundManager::PlaySound(SOUND_BUTTON);
    GameSharing::CloudSave();
}

void TitleScene::CloudLoad() {
    SoundManager::PlaySound(SOUND_BUTTON);
    // The result is not awaited here; UITick() notices a finished load and restarts at the logo.
    GameSharing::CloudLoad();
}

void TitleScene::playCutScene(CutScene scene) {
    SoundManager::PlaySound(SOUND_BUTTON);
    // OpeningScene chooses its pages by this value in its constructor, so it must be set before
    // goTo().
    DataManager::get_instance()->setOpening(scene);
    goTo(ScreenId::Opening);
}

} // namespace velmora
