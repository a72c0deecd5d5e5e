/*
 * Builds the whole panel once, in the constructor: the localised question, then a menu with No on
 * the left and Yes on the right, both placed in the unscaled coordinates of the panel's picture.
 */
#include "ui/YesNoPopup.h"

#include "engine/scene/Scene.h"
#include "engine/ui/Menu.h"
#include "ui/Widgets.h"

using namespace engine;

namespace velmora {

YesNoPopup::YesNoPopup(const Question& question, std::function<void()> onYes, std::function<void()> onNo)
    : Sprite("5etc/popup_mini.png") {
    position = visibleSize().centre();
    setScale(ART_SCALE);

    add(sprite(localised(question.image)), {.at = {180, question.y}, .anchor = anchor::Bottom});
    const Ref<Menu> buttons = add(menu());
    buttons->add(pushButton(localised("5etc/b_no"), std::move(onNo)), corner({52, 20}));
    // Kept so that the owner can disable it, which shows its lock image.
    m_YesButton = buttons->add(lockableButton(localised("5etc/b_yes"), std::move(onYes)), corner({224, 20}));
}

} // namespace velmora
