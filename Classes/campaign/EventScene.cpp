#include "campaign/EventScene.h"

#include "engine/platform/Log.h"
#include "rules/LabelData.h"
#include "services/SoundManager.h"
#include "state/HandOver.h"
#include "ui/Widgets.h"

namespace velmora {

using namespace engine;

namespace {

constexpr int FIRST_HERO = 0;
constexpr float TALK_FONT_SIZE = 18;

/// Each bubble grows from the tip of its tail.
constexpr Placement LEFT_BUBBLE{.at = {160, 180}, .anchor = {0.2F, 0}, .scale = 0};
constexpr Placement RIGHT_BUBBLE{.at = {480, 180}, .anchor = {0.8F, 0}, .scale = 0};

Ref<Sprite> portrait(int hero) {
    return sprite(fmt::format("character/char{}_idle_0.png", hero));
}

} // namespace

EventScene::EventScene() : Screen(ScreenId::Event), m_Lines(g_EventData.at(m_SelectChapter - 1)) {
    createBG();
    m_Left = createTalk(SPEAKER_LEFT, FIRST_HERO);
    m_Right = createTalk(SPEAKER_RIGHT, m_SelectChapter);
}

void EventScene::createBG() {
    const float ground = m_VisibleSize.height / 2 - 248;
    add(sprite(fmt::format("4ingame/battle_bg{}.png", BattleMapType)), art({0, ground}, anchor::BottomLeft));
    m_DarkSprite = add(sprite("4ingame/battle_dark.png"), art({0, ground}, anchor::BottomLeft));

    // The last boss wears the first hero's face.
    const int opponent = m_SelectChapter == CHAPTER_COUNT ? FIRST_HERO : m_SelectChapter;
    add(portrait(FIRST_HERO), art({320, ground}, anchor::Bottom));
    add(portrait(opponent), art({960, ground}, anchor::Bottom))->mirrored = true;
}

EventScene::Talker EventScene::createTalk(Speaker speaker, int character) {
    Talker talker;
    talker.heading = fmt::format("[{}]\n", characterName(character));
    log::debug("{}", talker.heading);
    talker.bubble = speaker == SPEAKER_LEFT ? m_DarkSprite->add(sprite("4ingame/bubble1.png"), LEFT_BUBBLE)
                                            : m_DarkSprite->add(sprite("4ingame/bubble2.png"), RIGHT_BUBBLE);
    talker.label = talker.bubble->add(textLabel(TALK_FONT_SIZE), {.at = {18, 67}, .anchor = anchor::Left});
    talker.label->color = Black;
    return talker;
}

Claim EventScene::touchBegan(Vec2 /*point*/) {
    if (m_TalkIndex == m_Lines.size())
        goTo(ScreenId::Battle);
    else if (!m_LinePending)
        popBubble(m_Lines[m_TalkIndex].speaker);
    return Claim::Swallow;
}

void EventScene::popBubble(Speaker speaker) {
    Talker& talker = speaker == SPEAKER_LEFT ? m_Left : m_Right;
    const Talker& listener = speaker == SPEAKER_LEFT ? m_Right : m_Left;

    listener.bubble->stopActions();
    listener.bubble->setScale(0);
    m_LinePending = true;
    talker.bubble->run(sequence(call([this, &talker] { setEvent(talker); }), scaleTo(0.1F, 1.1F), scaleTo(0.05F, 1)));
}

void EventScene::setEvent(Talker& talker) {
    SoundManager::PlaySound(SOUND_BUTTON);
    talker.label->setText(talker.heading + localized(m_Lines[m_TalkIndex].text));
    ++m_TalkIndex;
    m_LinePending = false;
}

} // namespace velmora
