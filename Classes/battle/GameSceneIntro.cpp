#include "battle/GameScene.h"

#include "state/DataManager.h"
#include "ui/Widgets.h"

#include <fmt/core.h>

#include <utility>

using namespace engine;

namespace velmora {
namespace {

constexpr float FACE_SLIDE = 180;
constexpr float FACE_SECONDS = 0.8F;
/// On the versus background, in its own units.
constexpr PerSide<Vec2> FACE_START{{{-FACE_SLIDE, 0}, {640 + FACE_SLIDE, 0}}};
constexpr PerSide<Vec2> NAME_POSITION{{{128, 0}, {512, 0}}};

constexpr float UNFOLD_SECONDS = 0.4F;
constexpr float BANNER_HOLD_SECONDS = 1;

/// A part of the round banner, still folded flat, with its left edge at `left`.
Ref<Sprite> addFolded(Layer& layer, const std::string& image, float left) {
    auto part = sprite(image);
    layer.add(part, art({left + part->size().width, layer.size().height / 2}, anchor::Centre, 1));
    part->scale.y = 0;
    return part;
}

} // namespace

void GameScene::VS() {
    const Action end = call([this] { EndVS(); });

    const auto backdrop =
        m_VSLayer->add(sprite("4ingame/vsbg.png"), art({0, m_VisibleSize.height / 2 - 300}, anchor::BottomLeft));
    backdrop->opacity = 0;
    backdrop->run(sequence(fadeIn(FACE_SECONDS), wait(0.8F), end));

    const auto nameBar = backdrop->add(sprite("4ingame/vsnamebar.png"), corner({}, 2));
    for (const Side side : BOTH_SIDES) {
        const auto face = backdrop->add(sprite(fmt::format("4ingame/{}_face.png", figureName(side))),
                                        {.at = FACE_START[side], .anchor = outerCorner(side), .z = 1});
        face->mirrored = side == SIDE_ENEMY;
        face->color = m_Sides[side].body->color;
        face->run(moveBy(FACE_SECONDS, forwards(side, FACE_SLIDE), ease::sineOut));

        const auto name = nameBar->add(nameImage(side), art(NAME_POSITION[side], anchor::Bottom));
        name->opacity = 0;
        name->run(sequence(wait(FACE_SECONDS), fadeIn(0.01F)));
    }

    m_TopLayer->add(sprite("4ingame/fx_vsnext.png"), art({-2 * FIELD_WIDTH, 0}, anchor::BottomLeft, 4))
        ->run(sequence(wait(1.2F), moveTo(0.9F, {FIELD_WIDTH, 0}), end, removeSelf()));
}

void GameScene::EndVS() {
    m_VSLayer->remove();
    m_VSLayer->removeChildren();
    RemoveUnUse();
}

void GameScene::LoadRound() {
    if (m_BattleType != BATTLE_CAMPAIGN)
        return;
    m_GameState = GAME_STATE_ROUND_BANNER;

    const Action unfold = scaleTo(UNFOLD_SECONDS, ART_SCALE);
    const Action hold = wait(BANNER_HOLD_SECONDS);
    const Action fade = fadeOut(UNFOLD_SECONDS);
    addFolded(*m_PopLayer, "4ingame/round.png", 296)->run(sequence(unfold, hold, fade));
    addFolded(*m_PopLayer, fmt::format("4ingame/round{}.png", m_RoundNo), 872)
        ->run(sequence(hold, unfold, fade, call([this] { CloseInven(); })));
}

void GameScene::CloseInven() {
    m_PopLayer->removeChildren();
    RemoveUnUse();
    beginPlay();
    if (DataManager::get_instance()->getTuto() == TUTO_START)
        setTuto(TUTO_PLACE_CARD);
}

/// Hands a fresh hand over to the player.
void GameScene::beginPlay() {
    m_GameState = GAME_STATE_PLAY;
    promptSkillIfDue();
}

void GameScene::promptSkillIfDue() {
    const bool usable = skillsAllowed() && m_Sides[SIDE_PLAYER].cooldown[OWN_SKILL] == 0;
    if (usable && DataManager::get_instance()->getTuto() == TUTO_AWAIT_SKILL)
        setTuto(TUTO_USE_SKILL);
}

/// Stores the step and points at what it asks for: the hand's last card, which is a guard, or the hero's own skill.
void GameScene::setTuto(TutorialStep step) {
    DataManager::get_instance()->setTuto(step);

    const SideState& player = m_Sides[SIDE_PLAYER];
    const bool card = step == TUTO_PLACE_CARD;
    const Sprite& target = card ? *player.hand.back().face : *player.skillButtons[OWN_SKILL];
    const Vec2 foot = card ? target.position * ART_SCALE : target.position;
    m_TutoFinger = m_HandLayer->add(tutorialHand(), art(foot + Vec2{0, target.size().height}, anchor::Centre, 10));
    m_GameState = card ? GAME_STATE_TUTORIAL_CARD : GAME_STATE_TUTORIAL_SKILL;
}

/// Moves the tutorial on if it stands at `awaited`. It may have got there in an earlier battle, with no prompt now.
void GameScene::answerPrompt(TutorialStep awaited, TutorialStep next) {
    DataManager& data = *DataManager::get_instance();
    if (data.getTuto() == awaited)
        data.setTuto(next);
    // The prompt ends whatever the save says: a cloud load may have changed the step since it began.
    if (m_TutoFinger) {
        std::exchange(m_TutoFinger, nullptr)->remove();
        m_GameState = GAME_STATE_PLAY;
    }
}

} // namespace velmora
