/*
 * Runs the current scene and the overlay above it. A step gathers their tasks, serves posted work,
 * dispatches the queued input and then advances what was gathered; a frame composes both and then
 * serves the captures. A requested scene waits in `m_nextScene` until the start or end of a step,
 * or the next frame, so callbacks never see the scene swapped under them. The free functions at
 * the end forward to the one current runner, which must exist.
 */
#include "engine/scene/Runner.h"

#include "engine/platform/MainThread.h"
#include "engine/platform/System.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

namespace engine {
namespace {

Runner* currentRunner = nullptr;

} // namespace

Runner::Runner() {
    assert(!currentRunner);
    currentRunner = this;
}

Runner::~Runner() {
    // Work still queued may ask for the current runner, so it is served while everything is in
    // place. The nodes go before the textures, because sprites hold references to theirs.
    servePostedWork();
    m_captures.clear();
    m_overlay.reset();
    m_nextScene.reset();
    m_scene.reset();
    dropUnusedTextures();
    currentRunner = nullptr;
}

Runner& Runner::current() {
    assert(currentRunner);
    return *currentRunner;
}

void Runner::setDesignResolution(Size design) {
    const Size pixels = m_view ? m_view->size() : design;
    // For a design of 960 by 640, a view of 1280 by 800 gives 600, one of 1024 by 768 gives 720,
    // cut to 640, and one of 1920 by 800 gives 400, raised to 540. The inner `min` keeps the lower
    // bound from passing the upper one. Without a view the design's own shape is used.
    const float height = std::ceil(design.width * pixels.height / pixels.width);
    m_visibleSize = {design.width, std::clamp(height, std::min(design.width * 9 / 16, design.height), design.height)};
}

void Runner::replaceScene(Ref<Node> scene) {
    m_nextScene = std::move(scene);
    m_touch.cancel();
}

void Runner::takeOverNextScene() {
    if (!m_nextScene)
        return;
    // Takes the old scene apart even if something else still holds it, which ends the tasks of
    // everything below its root.
    if (m_scene)
        m_scene->removeChildren();
    m_scene = std::exchange(m_nextScene, nullptr);
    // Comes after the old scene is let go, so that it no longer holds its textures and the new
    // scene's are already in use.
    dropUnusedTextures();
}

void Runner::stopLoop() {
    m_looping = false;
    m_inputs.clear();
    m_touch.cancel();
}

void Runner::send(const Input& input) {
    if (m_looping)
        m_inputs.push_back(input);
}

void Runner::setInputEnabled(bool enabled) {
    m_inputEnabled = enabled;
    if (!enabled)
        m_touch.cancel();
}

void Runner::step() {
    if (!m_looping)
        return servePostedWork();

    takeOverNextScene();
    if (m_scene)
        m_timeline.gather(m_scene);
    m_timeline.gather(m_overlay);

    servePostedWork();
    // The queue is emptied first, so input sent by a handler waits for the next step.
    for (const Input& input : std::exchange(m_inputs, {}))
        dispatch(input);
    // Once a new scene is requested, even by posted work or input earlier in this step, the
    // remaining tasks are skipped, the overlay's included.
    m_timeline.advance(m_stepInterval, [this] { return !m_nextScene; });
    takeOverNextScene();
}

void Runner::dispatch(const Input& input) {
    // Asked anew for each input, since the one before may have changed the tree, switched input
    // off or requested a scene. The references keep the nodes alive while handlers remove them.
    const auto listeners = [this] {
        std::vector<Ref<Node>> nodes = TouchRouter::listeners(m_overlay);
        if (m_scene && m_inputEnabled && !m_nextScene && !m_quitting)
            std::ranges::move(TouchRouter::listeners(m_scene), std::back_inserter(nodes));
        return nodes;
    };
    const auto offer = [&](const auto& takes) {
        for (const Ref<Node>& node : listeners()) {
            if (takes(*node))
                return;
        }
    };

    switch (input.kind) {
    case Input::Kind::Press:
        return m_touch.press(listeners(), input.point);
    case Input::Kind::Move:
        return m_touch.move(input.point);
    case Input::Kind::Release:
        return m_touch.release(input.point);
    case Input::Kind::Wheel:
        return offer([&](Node& node) { return node.wheel(input.point, input.notches); });
    case Input::Kind::Back:
        return offer([](Node& node) { return node.backKey(); });
    }
}

Canvas Runner::compose() {
    takeOverNextScene();
    Canvas canvas{m_visibleSize, m_view->fit(m_visibleSize).size.width / m_visibleSize.width};
    if (m_scene)
        m_scene->drawTree(canvas, {});
    m_overlay->drawTree(canvas, {});
    return canvas;
}

void Runner::draw() {
    m_view->draw(compose());
    for (auto& [fileName, done] : std::exchange(m_captures, {})) {
        const std::string path = dataFile(fileName);
        // Pixels are read only when the folder is ours; otherwise the callback still comes, with
        // `saved` false.
        const bool saved = dataFolderIsOurs() && m_view->readPixels(m_visibleSize).savePng(path);
        // Posted and not called here, so the callback runs with the next posted work and not in
        // the middle of drawing.
        post([done = std::move(done), saved, path] { done(saved, path); });
    }
}

void Runner::capture(const std::string& fileName, Captured done) {
    m_captures.emplace_back(fileName, std::move(done));
}

Size visibleSize() {
    return Runner::current().visibleSize();
}
void replaceScene(Ref<Node> scene) {
    Runner::current().replaceScene(std::move(scene));
}
void setInputEnabled(bool enabled) {
    Runner::current().setInputEnabled(enabled);
}
void quit() {
    Runner::current().quit();
}

void captureScreen(const std::string& fileName, Runner::Captured done) {
    Runner::current().capture(fileName, std::move(done));
}

} // namespace engine
