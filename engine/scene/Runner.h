#pragma once

#include "engine/gfx/View.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Timeline.h"
#include "engine/scene/TouchRouter.h"

#include <deque>

namespace engine {

class Runner;

/// The game, as the engine sees it.
class Application {
public:
    virtual ~Application() = default;

    /// Asked before the view exists.
    virtual SurfaceFormat surfaceFormat() const { return {}; }
    /// Sets up the display and starts the first scene; false ends the application.
    virtual bool launch(Runner& runner) = 0;
    virtual void enterBackground(Runner& /*runner*/) {}
    virtual void enterForeground(Runner& /*runner*/) {}
};

/// What the player did. Points are in screen units.
struct Input {
    enum class Kind { Press, Move, Release, Wheel, Back };

    Kind kind = Kind::Back;
    Vec2 point{};
    float notches = 0;
};

/// Runs one scene at a time in fixed steps. It reads no clock: the main loop, or a test, says when to step and to draw.
/// One exists at a time, inside the life of a `Device`.
class Runner {
public:
    Runner();
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;
    ~Runner();

    static Runner& current();

    View* view() const { return m_view.get(); }
    void setView(std::unique_ptr<View> view) { m_view = std::move(view); }

    /// The design width always spans the view. The visible height follows the view's shape, from 16:9 to the design's.
    void setDesignResolution(Size design);
    Size visibleSize() const { return m_visibleSize; }

    double stepInterval() const { return m_stepInterval; }
    void setStepInterval(double seconds) { m_stepInterval = seconds; }

    /// Null until the first scene has taken over.
    const Ref<Node>& scene() const { return m_scene; }
    void replaceScene(Ref<Node> scene);
    /// Lets a requested scene take over, as stepping and drawing do. Never call it during a step.
    void takeOverNextScene();
    /// Lies above every scene and is not the game's: it gets input first, whatever the input switch says.
    Node& overlay() { return *m_overlay; }

    /// While the loop is stopped a step serves posted work and nothing else.
    void stopLoop();
    void startLoop() { m_looping = true; }
    bool looping() const { return m_looping; }

    void quit() { m_quitting = true; }
    bool quitting() const { return m_quitting; }

    /// Queues input for the next step.
    void send(const Input& input);
    void setInputEnabled(bool enabled);

    /// Posted work, input, actions, scheduled callbacks.
    void step();
    /// What a frame drawn now would show.
    Canvas compose();
    /// Draws a frame into the view, which the caller presents.
    void draw();

    using Captured = std::function<void(bool saved, const std::string& path)>;
    void capture(const std::string& fileName, Captured done);
    bool capturePending() const { return !m_captures.empty(); }

private:
    void dispatch(const Input& input);

    std::unique_ptr<View> m_view;
    Size m_visibleSize;
    double m_stepInterval = 1.0 / 60;
    Ref<Node> m_scene;
    Ref<Node> m_nextScene;
    Ref<Node> m_overlay = std::make_shared<Node>();
    Timeline m_timeline;
    TouchRouter m_touch;
    std::deque<Input> m_inputs;
    std::vector<std::pair<std::string, Captured>> m_captures;
    bool m_inputEnabled = true;
    bool m_looping = true;
    bool m_quitting = false;
};

} // namespace engine
