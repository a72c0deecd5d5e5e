#pragma once

#include "engine/ui/Button.h"
#include "state/DataManager.h"
#include "state/Player.h"
#include "ui/MenuScreen.h"

namespace velmora {

/// The hero screen: one hero's card at a time, with the level-up and the two skills for sale on it. In the campaign it
/// picks the hero and returns to the stage map; in survival and charge it starts the run. It also teaches the last
/// steps of the tutorial.
class SelectScene : public MenuScreen {
public:
    static engine::Ref<Screen> createScene() { return std::make_shared<SelectScene>(); }

    SelectScene();

private:
    /// While the tutorial points at something, only the card's buttons act.
    enum PopState { POP_MAIN, POP_TUTO };
    enum SkillBlock { OWN_SKILL, SECOND_SKILL };

    // The screen around the card: SelectScene.cpp
    void createBG();
    void UITick() override;
    void doBack();
    void doNext();
    bool offersStore() const override { return m_PopState == POP_MAIN; }
    void Close_Pop() override;
    void startTutorial();
    void setTuto(engine::Vec2 handAt);
    /// Moves the tutorial on if it was waiting for this step.
    void finishTuto(TutorialStep step);
    void removeTuto();

    // The card: SelectSceneCard.cpp
    void createTable1(int hero, bool sound);
    void createCardButtons();
    void createStats();
    void showLock();
    /// Enables what the player can buy right now.
    void refreshButtons();

    // The level-up: SelectSceneLevel.cpp
    bool canLvup() const;
    void doLvup();
    void LvEffect();

    // The skills: SelectSceneSkills.cpp
    void createSkillTable();
    /// Answers with the skill's level badge.
    engine::Ref<engine::Node> createSkill(SkillBlock block, SkillId skill, int level);
    engine::Ref<engine::Button> createOffer(SkillBlock block, const std::string& button, const std::string& price);
    int skillPrice(SkillBlock block) const;
    bool canBuySkill(SkillBlock block) const;
    void SkillUpgrade(SkillBlock block);
    bool paySkill(SkillBlock block);

    DataManager* const m_DataManager = DataManager::get_instance();
    PopState m_PopState = POP_MAIN;
    /// The hero on the card, at the shared level and with its skills.
    Player m_Player = Player::fromSave(m_DataManager->getPlayerType());
    /// The level when the screen opened; level-ups do not change it.
    const int m_PlayerLv = m_Player.m_Level;

    engine::Ref<engine::Layer> m_MainLayer;
    engine::Ref<engine::Button> m_NextBtn;
    engine::Ref<engine::Sprite> m_LockSprite;
    engine::Ref<engine::Label> m_LockLabel;
    engine::Ref<engine::Sprite> m_TutoHand;
    /// The step that the hand points at.
    TutorialStep m_TutoStep = TUTO_DONE;

    /// The card. Everything below is on it, and made anew each time it is built.
    engine::Ref<engine::Sprite> m_Table;
    int m_LvupPrice = 0;
    int m_SkupPrice = 0;
    engine::Ref<engine::Sprite> m_CharSprite;
    engine::Ref<engine::Button> m_LvupBtn;
    engine::Ref<engine::Button> m_SkupBtn;
    /// Buys the second skill or, once the hero has one, changes it.
    engine::Ref<engine::Button> m_Skill2Btn;
    engine::Ref<engine::Node> m_SkillLvSprite;
};

} // namespace velmora
