/*
 * Plays the talk for the selected chapter over the arena picture and then goes to the battle. A
 * tap runs from touchBegan to popBubble, whose animation calls setEvent as its first step to fill
 * in the text and advance m_TalkIndex. Until that step has run, m_LinePending holds off further
 * taps, so no line is skipped.
 */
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

constexpr int LEFT = 0;
constexpr int RIGHT = 1;

/// By side. Each bubble grows from the tip of its tail.
constexpr std::array<Placement, 2> BUBBLES{{
    {.at = {160, 180}, .anchor = {0.2F, 0}, .scale = 0},
    {.at = {480, 180}, .anchor = {0.8F, 0}, .scale = 0},
}};

} // namespace

// Chapter 3 reads entry 2 of the table and puts character 3 on the right. The bubbles hang on
// m_DarkSprite, so createBG has to run before createTalk.
EventScene::EventScene() : Screen(ScreenId::Event), m_Lines(g_EventData.at(m_SelectChapter - 1)) {
    createBG();
    createTalk(LEFT, FIRST_HERO);
    createTalk(RIGHT, m_SelectChapter);
}

void EventScene::createBG() {
    // The arena is not as tall as the screen, and there is no battle HUD here to cover the rest.
    addBackdrop(*this);
    const float ground = m_VisibleSize.height / 2 - 248;
    add(sprite(arenaImage(BattleMapType)), art({0, ground}, anchor::BottomLeft));
    m_DarkSprite = add(sprite("4ingame/battle_dark.png"), art({0, ground}, anchor::BottomLeft));

    add(sprite(heroImage(FIRST_HERO)), art({320, ground}, anchor::Bottom));
    // The last chapter's opponent borrows the first hero's picture, tinted as a shadow, but its
    // name still comes from its own number.
    const bool shadow = m_SelectChapter == CHAPTER_COUNT;
    const auto boss = add(sprite(heroImage(shadow ? FIRST_HERO : m_SelectChapter)), art({960, ground}, anchor::Bottom));
    boss->mirrored = true;
    boss->color = shadow ? COLOR_SHADOW : White;
}

void EventScene::createTalk(int side, int character) {
    m_SpeakerName[side] = fmt::format("[{}]\n", characterName(character));
    log::debug("{}", m_SpeakerName[side]);
    m_Bubble[side] = m_DarkSprite->add(sprite(fmt::format("4ingame/bubble{}.png", side + 1)), BUBBLES[side]);
    m_TalkLabel[side] = m_Bubble[side]->add(textLabel(TALK_FONT_SIZE), {.at = {18, 67}, .anchor = anchor::Left});
    m_TalkLabel[side]->color = Black;
}

Claim EventScene::touchBegan(Vec2 /*point*/) {
    if (m_TalkIndex == m_Lines.size())
        goTo(ScreenId::Battle);
    else if (!m_LinePending)
        popBubble(m_Lines[m_TalkIndex].speaker == SPEAKER_LEFT ? LEFT : RIGHT);
    return Claim::Swallow;
}

void EventScene::popBubble(int side) {
    Sprite& other = *m_Bubble[side == LEFT ? RIGHT : LEFT];
    // A bubble still growing would scale itself back up after being set to 0, so its actions stop
    // first.
    other.stopActions();
    other.setScale(0);
    m_LinePending = true;
    m_Bubble[side]->run(sequence(call([this, side] { setEvent(side); }), scaleTo(0.1F, 1.1F), scaleTo(0.05F, 1)));
}

void EventScene::setEvent(int side) {
    SoundManager::PlaySound(SOUND_BUTTON);
    // m_TalkIndex still names the line being shown here, so it may advance only afterwards.
    m_TalkLabel[side]->setText(m_SpeakerName[side] + translated(m_Lines[m_TalkIndex].text));
    ++m_TalkIndex;
    m_LinePending = false;
}

} // namespace velmora
