/*
 * Lists the images of the opening and the ending, with the moment at which they come in and how
 * they move. Delays count from the start of the page. On a page that waits for a tap, its seconds
 * match the end of its last fade, so a tap cannot cut the fade short. A name may stand in goes
 * once an earlier page has brought it in.
 */
#include "front/CutScenes.h"

namespace velmora {

using namespace engine;
using enum Cue::Kind;

namespace {

constexpr float FADE_SECONDS = 0.5F;
constexpr float FLASH_SECONDS = 0.01F;
constexpr float ZOOMED_SCALE = 2.2F;
constexpr float ZOOM_SECONDS = 10;

constexpr int Z_BACKGROUND = -1;
constexpr int Z_LETTERBOX = 10;
// The closing black of the opening lies above the letterbox and so hides it too.
constexpr int Z_TOP = 11;

Action appear(float delay, float seconds = FADE_SECONDS) {
    return sequence(wait(delay), fadeIn(seconds));
}

Action zoom(float delay, float seconds = ZOOM_SECONDS) {
    return sequence(wait(delay), scaleTo(seconds, ZOOMED_SCALE));
}

Action leave(float delay) {
    return sequence(wait(delay), removeSelf());
}

// Zooms from the moment it starts to appear. The zoom outlasts the page's own seconds, so the
// picture still moves while the page waits for a tap.
Cue picture(const std::string& name, float delay, float zoomSeconds = ZOOM_SECONDS) {
    return {name, Picture, 0, together(appear(delay), zoom(delay, zoomSeconds))};
}

Cue text(const std::string& name, float delay, int z = 1) {
    return {name, Text, z, appear(delay)};
}

/// The groups of heroes zoom as one, so that each dissolves into the next.
Cue heroes(const std::string& name, const Action& action) {
    return {name, Picture, 2, together(action, zoom(FADE_SECONDS))};
}

} // namespace

// On the page of heroes a group leaves once the next has faded in: opening_ch2 starts at 1.5 and
// takes 1 second, so opening_ch1 goes at 2.5. The last group stays behind the title.
std::vector<Page> openingPages() {
    return {
        {.comes = {{"black_bg", Opaque, Z_BACKGROUND}, {"letterbox", Opaque, Z_LETTERBOX}, text("optext1", 1, 0)},
         .seconds = 1.5F},
        {.goes = {"optext1"}, .comes = {picture("opening_bg", 1), text("optext2", 1.5F)}, .seconds = 2},
        {.goes = {"opening_bg", "optext2"},
         .comes = {picture("opening_map", 0.5F), text("optext3_1", 1)},
         .seconds = 1.5F},
        {.goes = {"optext3_1"}, .comes = {text("optext3_2", 0.5F)}, .seconds = 1},
        {.goes = {"optext3_2"}, .comes = {text("optext3_3", 0.5F)}, .seconds = 1},
        {.goes = {"optext3_3", "opening_map"},
         .comes = {picture("opening_msquare", 0.5F), text("optext4_1", 1)},
         .seconds = 1.5F},
        {.goes = {"optext4_1"}, .comes = {text("optext4_2", 0.5F)}, .seconds = 1},
        {.goes = {"optext4_2", "opening_msquare"},
         .comes = {heroes("opening_ch1", together(appear(0.5F), leave(2.5F))),
                   heroes("opening_ch2", together(appear(1.5F, 1), leave(3))),
                   heroes("opening_ch3", together(appear(2, 1), leave(3.5F))),
                   heroes("opening_ch4", together(appear(2.5F, 1), leave(4))), heroes("opening_ch5", appear(3, 1)),
                   text("optext5", 3.5F, 3)},
         .seconds = 4},
        {.goes = {"optext5"},
         .comes = {{"optitle", Title, 3, appear(0.5F, FLASH_SECONDS)},
                   {"optitle_white", Title, 4, sequence(appear(0.5F, FLASH_SECONDS), fadeOut(0.2F))}},
         .seconds = 2.51F,
         .turn = Page::Turn::ByItself},
        {.comes = {{"black_bg", Picture, Z_TOP, fadeIn(1)}}, .seconds = 1, .turn = Page::Turn::ByItself},
    };
}

// The last two pages turn without a tap. edtext2 is in full view at 1.5 seconds and its page turns
// at 3.5; on the next page the black comes in between seconds 1 and 2, just as the page ends.
std::vector<Page> endingPages() {
    return {
        {.comes = {{"black_bg", Opaque, Z_BACKGROUND, leave(0.5F)},
                   {"letterbox", Opaque, Z_LETTERBOX},
                   picture("opening_ch5", 0.5F, 8),
                   text("edtext1_1", 1)},
         .seconds = 1.5F},
        {.goes = {"edtext1_1"}, .comes = {text("edtext1_2", 0.5F)}, .seconds = 1},
        {.goes = {"edtext1_2", "opening_ch5"},
         .comes = {{"black_bg", Picture, 3, appear(0.5F)}, {"edtext2", Picture, 4, appear(1)}},
         .seconds = 3.5F,
         .turn = Page::Turn::ByItself},
        {.comes = {{"edtext3", Opaque, 4}, {"black_bg", Picture, 5, appear(1, 1)}},
         .seconds = 2,
         .turn = Page::Turn::ByItself},
    };
}

// Removing the faded image lets the weak reference that OpeningScene holds expire.
Action fadeAway() {
    return sequence(fadeOut(FADE_SECONDS), removeSelf());
}

} // namespace velmora
