// The browser program holds pages from anywhere, so the view takes what it says as it would a stranger's: a stand-in
// in its place says what a broken or hostile program could.
#include "engine/web/BrowserProcess.h"
#include "tests/support/Process.h"
#include "tests/support/ProcessTable.h"
#include "tests/support/WebServer.h"
#include "ui/WebviewManager.h"

#include <gmock/gmock.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <map>

namespace {

using namespace engine;
using namespace testing_support;
using namespace std::chrono_literals;
using testing::Contains;
using testing::HasSubstr;

/// The view is 1280 x 720 pixels: two slots of 720 rows of 5120 bytes.
const std::string Page =
    "memfd 7372800; sendfd surface 1280 720 5120; send address asset://game/popup/andwhatsnew.html";

struct Row {
    const char* name;
    std::string script;
    /// In the view's log line, when the program has given a reason.
    std::string reason{};
};

void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

const Row Rows[] = {
    {"MemoryThatShrinksOnceMapped", "unsealed 7372800; sendfd surface 1280 720 5120; send address asset://game/x.html;"
                                    "send frame 0; await done; shrink; send frame 1"},
    {"SizeThatIsNoNumber", "memfd 131072; sendfd surface nan 16 4096; send address asset://game/x.html; send frame 0"},
    {"FrameFarLargerThanTheView",
     "memfd 134217728; sendfd surface 4096 4096 16384; send address asset://game/x.html; send frame 0"},
    {"CountThatIsNoWholeNumber", Page + "; send frame 0; await find; send found 1e300"},
    {"EmptyMessageWithADescriptor",
     Page + "; send frame 0; await done; sendfd; send frame 1; await done; send failed asset://game/x.html gone away",
     "gone away"},
    {"PlaceThatIsNoWholeNumber", Page + "; send frame 0; await done; send place nan 1e300 5"},
    {"ProgramThatTakesNoMoreMessages", "shutread; " + Page + "; send frame 0"},
};

/// This process's descriptors, and what each leads to.
std::map<int, std::string> openDescriptors() {
    std::map<int, std::string> open;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        open[std::stoi(entry.path().filename())] = std::filesystem::read_symlink(entry.path(), error).string();
    }
    return open;
}

class BrowserStandInTest : public testing::TestWithParam<Row>, public Harness {
protected:
    BrowserStandInTest() { web::BrowserProcess::replaceProgram(VELMORA_STAND_IN); }
    ~BrowserStandInTest() override {
        web::BrowserProcess::replaceProgram({});
        unsetenv("VELMORA_STAND_IN");
    }

    Ref<WebView> open(const std::string& address) {
        auto scene = layer();
        auto view = scene->add(std::make_shared<WebView>(
            Size{1280, 720}, WebView::Setup{velmora::WebviewManager::pageFonts(), "wait", "sorry", 5s}));
        view->loadUrl(address);
        show(scene);
        step();
        return view;
    }

    void closeView(Ref<WebView>& view) {
        view.reset();
        show(layer());
        step(2);
    }
};

TEST_P(BrowserStandInTest, GivesANoticeAndGoesOnWithNothingLeftOpen) {
    const Row& row = GetParam();
    // The notice's face stays open once it has been drawn.
    Ref<WebView> view = open("nonsense");
    ASSERT_TRUE(showsText("sorry"));
    closeView(view);
    const std::map<int, std::string> before = openDescriptors();

    setenv("VELMORA_STAND_IN", row.script.c_str(), 1);
    view = open(web::AssetOrigin + std::string("/popup/andwhatsnew.html"));
    std::optional<int> found;
    bool asked = false;
    EXPECT_TRUE(waitFor(
        *this,
        [&] {
            if (!asked && view->showsPage()) {
                view->find("news", [&](int count) { found = count; });
                asked = true;
            }
            return showsText("sorry");
        },
        10s));
    step(30);
    EXPECT_TRUE(showsText("sorry"));
    EXPECT_FALSE(view->showsPage());
    if (asked) {
        EXPECT_EQ(found, 0);
    }
    if (!row.reason.empty()) {
        EXPECT_THAT(warnings, Contains(HasSubstr(row.reason)));
    }

    closeView(view);
    EXPECT_TRUE(waitFor(*this, [] { return browserGroup() == 0; }));
    const std::map<int, std::string> after = openDescriptors();
    for (const auto& [descriptor, target] : after)
        EXPECT_TRUE(before.contains(descriptor)) << descriptor << " leads to " << target;
}

INSTANTIATE_TEST_SUITE_P(Rows, BrowserStandInTest, testing::ValuesIn(Rows),
                         [](const testing::TestParamInfo<Row>& info) { return info.param.name; });

TEST(BrowserStandIn, HoldsTheProgramsIdUntilItsGroupIsKilledWhereChildrenWereIgnored) {
    // As a game started by a launcher that ignores SIGCHLD inherits it.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction before {};
    sigaction(SIGCHLD, &ignore, &before);
    web::BrowserProcess::replaceProgram(VELMORA_STAND_IN);
    setenv("VELMORA_STAND_IN", "exit", 1);

    std::string why;
    const web::BrowserOptions options{.assetFolder = "/", .language = "en", .size = {960, 540}, .fonts = {}};
    auto program = web::BrowserProcess::start(options, why);
    ASSERT_TRUE(program) << why;
    const pid_t id = program->id();
    const auto state = [id] {
        const auto all = processes();
        const auto found = std::ranges::find(all, id, &ProcessEntry::id);
        return found == all.end() ? '-' : found->state;
    };
    // Ended, but not reaped: while the object lives, nobody else can have the id that its kill is sent to.
    EXPECT_TRUE(eventually([&] { return state() == 'Z' || state() == '-'; }, 10));
    EXPECT_EQ(state(), 'Z');
    program.reset();
    EXPECT_TRUE(eventually([&] { return state() == '-'; }, 10));

    web::BrowserProcess::replaceProgram({});
    unsetenv("VELMORA_STAND_IN");
    sigaction(SIGCHLD, &before, nullptr);
}

} // namespace
