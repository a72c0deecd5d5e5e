/*
 * Drives the real engine by hand and notes what it would play or ask of its host. Input, waiting
 * and running all go through step, which moves the virtual clock, steps the runner and draws when
 * a frame is due. Lookups walk the overlay and the scene for visible nodes. The device gets its
 * language, time and random numbers through callbacks into the harness, so a test can change them
 * while the engine runs.
 */
#include "tests/support/Harness.h"

#include "engine/platform/Log.h"
#include "engine/platform/System.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

using namespace engine;

namespace testing_support {
namespace {

// Writes what should sound into the harness's public fields instead of playing it.
class NotingAudio : public Audio {
public:
    explicit NotingAudio(Harness& harness) : m_harness(harness) {}

    void preloadMusic(const std::string& path) override { expectFile(path); }
    void preloadEffect(const std::string& path) override { expectFile(path); }
    void playMusic(const std::string& path) override { m_harness.music = expectFile(path); }
    void playEffect(const std::string& path) override { m_harness.effects.push_back(expectFile(path)); }
    void stopMusic() override { m_harness.music.clear(); }
    void pauseMusic() override { m_harness.musicPaused = true; }
    void resumeMusic() override { m_harness.musicPaused = false; }

private:
    static std::string expectFile(const std::string& path) {
        // A missing file only adds a warning; the path is returned and noted either way.
        if (!std::filesystem::exists(assetFile(path)))
            log::warnOnce("Missing sound: " + path);
        return path;
    }

    Harness& m_harness;
};

class NotingHost : public Host {
public:
    explicit NotingHost(Harness& harness) : m_harness(harness) {}

    std::optional<int> call(const HostCall& call) override {
        m_harness.hostCalls.push_back(call);
        return 0;
    }

private:
    Harness& m_harness;
};

template <class T, class Wanted>
void collectVisible(const Ref<Node>& node, const Wanted& wanted, std::vector<Ref<T>>& found) {
    // An invisible node hides its whole subtree, while a fully transparent one is only left out
    // itself and its children are still searched.
    if (!node || !node->visible)
        return;
    // Later children lie over earlier ones, and children over their parent, so going backwards and
    // adding the node last gives topmost first.
    for (auto child = node->children().rbegin(); child != node->children().rend(); ++child)
        collectVisible(*child, wanted, found);
    if (const T* match = dynamic_cast<T*>(node.get()); match && match->opacity > 0 && wanted(*match))
        found.push_back(std::static_pointer_cast<T>(node));
}

/// The nodes of this kind that can be seen, topmost first.
template <class T, class Wanted>
std::vector<Ref<T>> visibleNodes(Runner& runner, const Wanted& wanted) {
    std::vector<Ref<T>> found;
    // The overlay lies above the scene, so its nodes come first. Without a scene the second walk
    // ends at once.
    collectVisible(runner.overlay().shared_from_this(), wanted, found);
    collectVisible(runner.scene(), wanted, found);
    return found;
}

template <class T>
Ref<T> firstOf(const std::vector<Ref<T>>& nodes) {
    return nodes.empty() ? nullptr : nodes.front();
}

} // namespace

std::string fileBytes(const std::string& file) {
    std::ifstream stream(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), {}};
}

TempFolder::TempFolder() : m_path(std::filesystem::temp_directory_path() / "velmora-test-XXXXXX") {
    // mkdtemp writes the chosen name over the X characters in place, so the path is the real
    // folder afterwards.
    if (!mkdtemp(m_path.data()))
        throw std::runtime_error("cannot make " + m_path);
}

TempFolder::~TempFolder() {
    // With an error code the removal reports failure without throwing, which a destructor must not
    // do.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

Harness::Harness(const Options& options) : language(options.language), m_options(options), m_random(options.seed) {
    // The sink and the host are set before the engine opens, so warnings from opening it are kept
    // too.
    log::setSink([this](log::Level level, const std::string& line) {
        if (level == log::Level::Warning)
            warnings.push_back(line);
    });
    setHost(std::make_shared<NotingHost>(*this));
    openEngine();
}

Harness::~Harness() {
    // The engine closes while the sink and host are still there, so a warning about a late write
    // still arrives. The temporary folder, a member, goes only after this body.
    closeEngine();
    setHost(nullptr);
    log::setSink({});
}

void Harness::openEngine() {
    m_device = std::make_unique<Device>(
        DeviceSetup{.assetFolder = m_options.assetFolder.empty() ? VELMORA_BUILD_DIR "/assets" : m_options.assetFolder,
                    .dataFolder = dataFolder(),
                    .audio = m_options.soundCard ? openSoundCard() : std::make_unique<NotingAudio>(*this),
                    .language = [this] { return language; },
                    .random = [this](int low, int high) { return draw(low, high); },
                    .clock = [this] { return static_cast<std::int64_t>(clock); }});
    m_runner = std::make_unique<Runner>();
    m_runner->setView(View::offscreen(m_options.window));
    m_runner->setDesignResolution({1280, 960});
}

void Harness::closeEngine() {
    m_runner.reset();
    m_device.reset();
}

void Harness::reopen() {
    // Closing has to come first: assigning a new device directly would build it while the old one
    // still had the same data folder open.
    closeEngine();
    openEngine();
}

int Harness::draw(int low, int high) {
    // Scripted draws come first, then the loaded dice, then the seeded source, which does not
    // advance when either of the others answers.
    if (nextRandoms.empty()) {
        const std::optional<int> loaded = loadedDice ? loadedDice(low, high) : std::nullopt;
        return loaded ? *loaded : std::uniform_int_distribution(low, high)(m_random);
    }
    const int scripted = nextRandoms.front();
    nextRandoms.pop_front();
    // A scripted 7 for the range 1 to 3 gives 3, and is used up all the same.
    return std::clamp(scripted, low, high);
}

void Harness::show(Ref<Node> scene) {
    m_runner->replaceScene(std::move(scene));
    m_runner->takeOverNextScene();
}

void Harness::step(int steps) {
    for (int i = 0; i < steps; ++i) {
        // The clock moves first, so code that runs within the step already reads the new time.
        clock += m_runner->stepInterval();
        m_runner->step();
        // Steps are counted only while frames are wanted, and the count carries over between
        // calls. With 3 steps per frame, the third, sixth and ninth step draw.
        const bool frameDue = stepsPerFrame > 0 && ++m_steps % stepsPerFrame == 0;
        if (m_runner->looping() && (frameDue || m_runner->capturePending()))
            m_runner->draw();
        if (afterStep)
            afterStep();
    }
}

void Harness::run(float seconds) {
    // Rounding keeps a quotient such as 5.999 from losing a step. Less than half an interval runs
    // no step at all.
    step(static_cast<int>(std::lround(seconds / m_runner->stepInterval())));
}

bool Harness::runUntil(const std::function<bool()>& condition, float maxSeconds) {
    // The condition is tested before the first step and again after the last, so one that already
    // holds costs no time, and a limit of 0 still tests it once.
    for (double waited = 0; !condition(); waited += m_runner->stepInterval()) {
        if (waited >= maxSeconds)
            return false;
        step();
    }
    return true;
}

void Harness::send(const Input& input) {
    m_runner->send(input);
    step();
}

void Harness::tap(Vec2 point) {
    // Press and release each take a step, so the game runs once with the finger down.
    press(point);
    release(point);
}

void Harness::tap(const std::string& image) {
    const Ref<Sprite> target = find(image);
    if (!target)
        throw std::runtime_error("nothing on the screen shows " + image);
    tap(target->screenBounds().centre());
}

void Harness::drag(Vec2 from, Vec2 to, int steps) {
    // From 0 to 100 in 10 steps, the moves go to 10, 20 and so on up to 100, where the release
    // follows; the starting point gets only the press.
    press(from);
    for (int i = 1; i <= steps; ++i)
        move(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
    release(to);
}

std::vector<Ref<Sprite>> Harness::findAll(const std::string& image) {
    // The slash makes the match begin at a folder boundary, so "b.png" finds "a/b.png" but not
    // "ab.png".
    const std::string inFolder = '/' + image;
    return visibleNodes<Sprite>(
        *m_runner, [&](const Sprite& sprite) { return sprite.image() == image || sprite.image().ends_with(inFolder); });
}

Ref<Sprite> Harness::find(const std::string& image) {
    return firstOf(findAll(image));
}

Ref<Sprite> Harness::spriteAt(Vec2 point) {
    return firstOf(
        visibleNodes<Sprite>(*m_runner, [&](const Sprite& sprite) { return sprite.screenBounds().contains(point); }));
}

std::vector<Ref<Label>> Harness::labels() {
    return visibleNodes<Label>(*m_runner, [](const Label&) { return true; });
}

Ref<Label> Harness::findText(const std::string& text) {
    return firstOf(visibleNodes<Label>(*m_runner, [&](const Label& label) { return label.text() == text; }));
}

Bitmap Harness::frame() {
    // Steps may not have drawn anything, so the pixels are drawn afresh before they are read.
    m_runner->draw();
    return m_runner->view()->readPixels(m_runner->visibleSize());
}

void Harness::screenshot(const std::string& file) {
    if (!frame().savePng(file))
        throw std::runtime_error("cannot write " + file);
}

} // namespace testing_support
