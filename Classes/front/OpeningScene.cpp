/*
 * Plays a list of pages one after another. setEvent() fades out old images, brings in new ones and
 * sets a timer, which either turns the page itself or lets the next tap do so. After the last page
 * it opens the title.
 */
#include "front/OpeningScene.h"

#include "state/DataManager.h"
#include "ui/Widgets.h"

#include <utility>

namespace velmora {

using namespace engine;

namespace {

/// From the middle of the screen to the foot of the title.
constexpr Vec2 TITLE_OFFSET{0, -360};

} // namespace

OpeningScene::OpeningScene() : Screen(ScreenId::Opening) {
    if (DataManager::get_instance()->getOpening() == CUTSCENE_OPENING)
        createBG();
    else
        createBG2();
}

void OpeningScene::play(std::vector<Page> pages) {
    m_Pages = std::move(pages);
    setEvent();
}

Claim OpeningScene::touchBegan(Vec2 /*point*/) {
    // Clears the flag as it reads it, so a second tap cannot turn the new page early.
    if (std::exchange(m_WaitsForTap, false))
        setEvent();
    return Claim::Swallow;
}

void OpeningScene::setEvent() {
    if (m_OpeningStep == m_Pages.size()) {
        changeScene();
        return;
    }
    const Page& page = m_Pages[m_OpeningStep++];
    for (const std::string& name : page.goes) {
        // at() throws for a name that never came in. An image that has already removed itself
        // leaves an expired reference and is skipped.
        if (const Ref<Node> image = m_Images.at(name).lock())
            image->run(fadeAway());
    }
    for (const Cue& cue : page.comes)
        bringIn(cue);

    const Action turn =
        page.turn == Page::Turn::OnTap ? call([this] { m_WaitsForTap = true; }) : call([this] { setEvent(); });
    run(sequence(wait(page.seconds), turn));
}

void OpeningScene::bringIn(const Cue& cue) {
    const std::string path = "6opening/" + cue.name + ".png";
    const Vec2 centre = m_VisibleSize.centre();
    const Placement placement = cue.kind == Cue::Kind::Title ? art(centre + TITLE_OFFSET, anchor::Bottom, cue.z)
                                                             : art(centre, anchor::Centre, cue.z);
    const Ref<Sprite> image = add(sprite(cue.kind == Cue::Kind::Text ? localised(path) : path), placement);
    image->opacity = cue.kind == Cue::Kind::Opaque ? 1 : 0;
    image->run(cue.action);
    // A name that comes in twice, such as black_bg, now stands for the newer image; the older one
    // is not touched.
    m_Images[cue.name] = image;
}

void OpeningScene::changeScene() {
    goTo(ScreenId::Title);
}

} // namespace velmora
