/*
 * Runs the game on the main thread. While the runner loops, each round takes the steps that are
 * due, draws, presents and sleeps until the next step; otherwise it sleeps until an event comes.
 * Either way the waiting SDL events are then handled as input, quitting or a change between
 * background and foreground. Work posted from other threads pushes an event of its own, which ends
 * the sleep.
 */
#include "engine/platform/MainLoop.h"

#include "engine/platform/Log.h"
#include "engine/platform/MainThread.h"
#include "engine/scene/Runner.h"
#include "engine/store/Store.h"

#include <SDL.h>

#include <chrono>
#include <thread>
#include <utility>

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;

/// When drawing falls further behind than this, the game slows down instead of racing to catch up.
constexpr int MostStepsInARow = 8;
constexpr std::chrono::seconds SaveRetryInterval{2};

class MainLoop {
public:
    MainLoop(Runner& runner, Application& application) : m_runner(runner), m_application(application) {}

    void run() {
        while (!m_runner.quitting()) {
            if (m_runner.looping())
                playFrame();
            else
                sleepUntilEvent();
            for (SDL_Event event; SDL_PollEvent(&event);)
                handle(event);
        }
    }

private:
    void playFrame() {
        const auto interval =
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(m_runner.stepInterval()));
        const Clock::time_point now = Clock::now();
        // Drops the steps that are too far behind. The earliest one left is 7 intervals ago, which
        // with the one due now makes 8 in a row.
        m_nextStep = std::max(m_nextStep, now - interval * (MostStepsInARow - 1));
        for (; m_nextStep <= now; m_nextStep += interval)
            m_runner.step();
        m_runner.draw();
        m_runner.view()->present();
        if (!std::exchange(m_hasPresented, true))
            log::debug("First frame");

        if (now >= m_nextSaveRetry) {
            store().flush();
            m_nextSaveRetry = now + SaveRetryInterval;
        }
        // Returns at once if drawing took longer than the step.
        std::this_thread::sleep_until(m_nextStep);
    }

    void sleepUntilEvent() {
        // Work posted after this line is not missed, as its event makes the wait below return.
        servePostedWork();
        store().flush();
        // Given null, SDL leaves the event in the queue for the polling in `run`.
        SDL_WaitEvent(nullptr);
        // The time asleep is not game time, so no steps are made up for it.
        m_nextStep = Clock::now();
    }

    void handle(const SDL_Event& event) {
        switch (event.type) {
        case SDL_QUIT:
            return m_runner.quit();
        case SDL_WINDOWEVENT:
            return handleWindow(event.window);
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT)
                point(event.type == SDL_MOUSEBUTTONDOWN ? Input::Kind::Press : Input::Kind::Release, event.button.x,
                      event.button.y);
            return;
        case SDL_MOUSEMOTION:
            return point(Input::Kind::Move, event.motion.x, event.motion.y);
        case SDL_MOUSEWHEEL:
            return point(Input::Kind::Wheel, event.wheel.mouseX, event.wheel.mouseY, event.wheel.preciseY);
        case SDL_KEYUP:
            if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK)
                m_runner.send({Input::Kind::Back});
            return;
        default:
            return;
        }
    }

    void handleWindow(const SDL_WindowEvent& event) {
        if (event.event == SDL_WINDOWEVENT_MINIMIZED || event.event == SDL_WINDOWEVENT_HIDDEN)
            setInBackground(true);
        else if (event.event == SDL_WINDOWEVENT_RESTORED || event.event == SDL_WINDOWEVENT_MAXIMIZED ||
                 event.event == SDL_WINDOWEVENT_SHOWN)
            setInBackground(false);
    }

    void setInBackground(bool inBackground) {
        // Minimizing and hiding may both be reported for one change, but the application must hear
        // of it once.
        if (inBackground == m_inBackground)
            return;
        m_inBackground = inBackground;
        if (inBackground)
            m_application.enterBackground(m_runner);
        else
            m_application.enterForeground(m_runner);
    }

    // Only the wheel passes notches. The position is converted with the view's present size, so it
    // holds after a resize.
    void point(Input::Kind kind, int x, int y, float notches = 0) {
        const Vec2 pointer{static_cast<float>(x), static_cast<float>(y)};
        m_runner.send({kind, m_runner.view()->toScreen(pointer, m_runner.visibleSize()), notches});
    }

    Runner& m_runner;
    Application& m_application;
    Clock::time_point m_nextStep = Clock::now();
    // Starts at the clock's zero, so the first frame flushes the store.
    Clock::time_point m_nextSaveRetry;
    bool m_inBackground = false;
    bool m_hasPresented = false;
};

} // namespace

void runMainLoop(Runner& runner, Application& application) {
    // May run on any thread, which `SDL_PushEvent` allows. The event carries nothing and `handle`
    // ignores it; it only ends the wait.
    setMainThreadWaker([] {
        SDL_Event event{};
        event.type = SDL_USEREVENT;
        SDL_PushEvent(&event);
    });
    MainLoop(runner, application).run();
    // The loop is over, so nothing is left to wake. Work that was posted too late for it is still
    // served below.
    setMainThreadWaker({});
    servePostedWork();
}

} // namespace engine
