#pragma once

#include "engine/platform/Device.h"
#include "engine/platform/Host.h"
#include "engine/scene/Runner.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"

#include <deque>
#include <random>

namespace testing_support {

using engine::Ref;
using engine::Vec2;

/// All of a file's bytes; empty when it cannot be read.
std::string fileBytes(const std::string& file);

/// A folder of its own that is gone afterwards.
class TempFolder {
public:
    TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder();

    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

/// The first node of this kind in the tree from `node` down, children in the order they were added; null if none.
template <class T>
Ref<T> firstNodeOf(const Ref<engine::Node>& node) {
    if (auto found = std::dynamic_pointer_cast<T>(node))
        return found;
    for (const auto& child : node->children())
        if (auto found = firstNodeOf<T>(child))
            return found;
    return nullptr;
}

struct Options {
    engine::Size window{1280, 720};
    std::string language = "en";
    unsigned seed = 1;
    /// Empty means the baked assets.
    std::string assetFolder{};
    /// Empty means a temporary one.
    std::string dataFolder{};
    /// Plays through the real mixer instead of taking notes.
    bool soundCard = false;
};

/// The real engine without a window: virtual time, a seeded random source, a save file in a temporary folder, and a
/// sound card and a host that only take notes.
class Harness {
public:
    explicit Harness(const Options& options = {});
    virtual ~Harness();

    /// The device's language, which may change at any time.
    std::string language;
    /// The wall clock in seconds since the epoch. It runs with virtual time and may be set at will.
    double clock = 1772712000; // 5 March 2026, noon UTC
    /// The next random draws, held within the range asked for; the seeded source takes over after them.
    std::deque<int> nextRandoms;
    /// Asked for every other draw, for a test that knows a draw by its range and not by its turn.
    std::function<std::optional<int>(int low, int high)> loadedDice;
    /// Draws a frame after this many steps; 0 draws only for a screen capture.
    int stepsPerFrame = 0;
    std::function<void()> afterStep;

    std::vector<std::string> effects;
    /// The track that plays, or empty.
    std::string music;
    bool musicPaused = false;
    std::vector<engine::HostCall> hostCalls;
    /// Missing assets and failed writes end up here.
    std::vector<std::string> warnings;

    engine::Runner& runner() { return *m_runner; }
    const std::string& dataFolder() const {
        return m_options.dataFolder.empty() ? m_data.path() : m_options.dataFolder;
    }
    /// Makes this the running scene.
    void show(Ref<engine::Node> scene);
    /// Closes the engine and the save file, and opens them again, with no scene.
    void reopen();

    void step(int steps = 1);
    void run(float seconds);
    /// Steps until the condition holds; false when the time ran out first.
    bool runUntil(const std::function<bool()>& condition, float maxSeconds = 60);

    /// Each of these takes one step.
    void press(Vec2 point) { send({engine::Input::Kind::Press, point}); }
    void move(Vec2 point) { send({engine::Input::Kind::Move, point}); }
    void release(Vec2 point) { send({engine::Input::Kind::Release, point}); }
    void back() { send({engine::Input::Kind::Back}); }
    void wheel(Vec2 point, float notches) { send({engine::Input::Kind::Wheel, point, notches}); }

    void tap(Vec2 point);
    /// Taps the middle of the topmost sprite or button that shows this image. Throws when none does.
    void tap(const std::string& image);
    void drag(Vec2 from, Vec2 to, int steps = 10);

    /// The sprites and buttons that show this image, topmost first. Hidden and fully transparent ones show nothing. An
    /// image also matches its copies in other top folders, so "a/b.png" finds "png_kor/a/b.png".
    std::vector<Ref<engine::Sprite>> findAll(const std::string& image);
    /// The topmost of them, or null.
    Ref<engine::Sprite> find(const std::string& image);
    /// The topmost sprite or button whose bounds on the screen hold the point, or null.
    Ref<engine::Sprite> spriteAt(Vec2 point);
    bool shows(const std::string& image) { return find(image) != nullptr; }
    /// The labels that can be seen, topmost first.
    std::vector<Ref<engine::Label>> labels();
    /// The topmost label with exactly this text, or null.
    Ref<engine::Label> findText(const std::string& text);
    bool showsText(const std::string& text) { return findText(text) != nullptr; }

    engine::Bitmap frame();
    /// Draws a frame into a PNG file.
    void screenshot(const std::string& file);

private:
    void send(const engine::Input& input);
    void closeEngine();
    void openEngine();
    int draw(int low, int high);

    Options m_options;
    TempFolder m_data;
    std::mt19937 m_random;
    long m_steps = 0;
    std::unique_ptr<engine::Device> m_device;
    std::unique_ptr<engine::Runner> m_runner;
};

} // namespace testing_support
