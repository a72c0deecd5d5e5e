#pragma once

#include "front/CutScenes.h"
#include "ui/Screen.h"

#include <map>

namespace velmora {

/// Plays the opening or the ending, whichever the save names, and then opens the title hub. A tap turns a page that has
/// finished coming in; nothing skips one.
class OpeningScene : public Screen {
public:
    static engine::Ref<Screen> createScene() { return std::make_shared<OpeningScene>(); }

    OpeningScene();

    engine::Claim touchBegan(engine::Vec2 point) override;

private:
    void createBG() { play(openingPages()); }
    void createBG2() { play(endingPages()); }
    void play(std::vector<Page> pages);
    /// Begins the next page, or leaves after the last.
    void setEvent();
    void bringIn(const Cue& cue);
    static void changeScene();

    std::vector<Page> m_Pages;
    /// How many pages have begun.
    std::size_t m_OpeningStep = 0;
    bool m_WaitsForTap = false;
    std::map<std::string, std::weak_ptr<engine::Node>> m_Images;
};

} // namespace velmora
