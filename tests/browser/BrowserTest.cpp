#include "engine/gfx/Texture.h"
#include "tests/browser/BrowserProgram.h"
#include "tests/support/Process.h"
#include "tests/support/WebServer.h"

#include <fmt/core.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t WHITE = 0xFFFFFF;
constexpr std::uint32_t RED = 0xFF0000;
constexpr std::uint32_t GREEN = 0x00FF00;
constexpr std::uint32_t BLUE = 0x0000FF;

const std::string NEWS = "asset://game/popup/andwhatsnew.html";

std::uint32_t colour(const engine::Bitmap& frame, int x, int y) {
    return frame.at(x, y) & 0xFFFFFFU;
}

std::string fileBytes(const fs::path& file) {
    std::ifstream stream(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), {}};
}

/// Reads until no frame has come for a while, so that the newest one shows all that the page will show.
void settle(BrowserProgram& browser) {
    for (int frames = -1; frames != browser.frames();) {
        frames = browser.frames();
        browser.readFor(0.4);
    }
}

pid_t webProcess(const BrowserProgram& browser) {
    for (const pid_t id : descendants(browser.id())) {
        if (processName(id) == "WPEWebProcess")
            return id;
    }
    return 0;
}

/// The program's private folder, from where it points fontconfig for the processes it starts.
fs::path privateFolder(pid_t started) {
    std::ifstream file("/proc/" + std::to_string(started) + "/environ", std::ios::binary);
    for (std::string variable; std::getline(file, variable, '\0');) {
        if (variable.starts_with("FONTCONFIG_FILE="))
            return fs::path(variable.substr(16)).parent_path();
    }
    return {};
}

bool gone(pid_t id) {
    return !fs::exists("/proc/" + std::to_string(id));
}

/// An asset tree of a test's own, with the game's fonts.
class AssetTree {
public:
    AssetTree() : m_root(fs::temp_directory_path() / fmt::format("browser-assets-{}", getpid())) {
        fs::remove_all(m_root);
        fs::create_directories(m_root / "pages");
        fs::create_directory_symlink(fs::canonical(VELMORA_BUILD_DIR "/assets/fonts"), m_root / "fonts");
    }
    ~AssetTree() { fs::remove_all(m_root); }

    std::string root() const { return m_root; }
    void write(const std::string& path, const std::string& bytes) const {
        std::ofstream(m_root / path, std::ios::binary) << bytes;
    }
    void link(const std::string& path, const fs::path& target) const { fs::create_symlink(target, m_root / path); }

private:
    fs::path m_root;
};

TEST(Browser, ShowsTheGamesPageAtTheGamesSizeAndCountsItsText) {
    BrowserProgram browser({.scale = 1.3333});
    ASSERT_TRUE(browser.show(NEWS));
    EXPECT_THAT(browser.heard(), testing::Contains("surface 1280 656 5120"));
    EXPECT_THAT(browser.heard(), testing::Contains("address " + NEWS));
    EXPECT_EQ(browser.frame().width, 1280);
    EXPECT_EQ(browser.frame().height, 656);

    // A page that does not change draws no more: WebKit's fading scroll bars drew 60 frames a second for seconds.
    settle(browser);
    const int frames = browser.frames();
    browser.readFor(4);
    EXPECT_EQ(browser.frames(), frames);

    // The player's language picks the text; a search ignores case.
    browser.send("find", "welcome to VELMORA");
    EXPECT_EQ(browser.await("found")->text, "1");
    browser.send("find", "벨모라에 오신 것을 환영합니다");
    EXPECT_EQ(browser.await("found")->text, "0");
}

TEST(Browser, ServesBakedPicturesWhole) {
    const AssetTree tree;
    const std::string picture = fileBytes(VELMORA_BUILD_DIR "/assets/character/char0_idle_0.png");
    tree.write("pages/picture.png", picture);
    tree.write("pages/page.html", R"(<body style="margin:0; background:#000"><img src="picture.png">)");
    const engine::Bitmap whole = engine::wholePicture(picture);
    ASSERT_EQ(whole.width, 448) << "the baker keeps only a part of this picture";

    BrowserProgram browser({.assets = tree.root()});
    ASSERT_TRUE(browser.show("asset://game/pages/page.html"));
    settle(browser);
    int worst = 0;
    for (int y = 0; y < whole.height; ++y) {
        for (int x = 0; x < whole.width; ++x) {
            const std::uint32_t pixel = whole.at(x, y);
            const std::uint32_t alpha = pixel >> 24U;
            for (const unsigned shift : {0U, 8U, 16U}) {
                const int expected = static_cast<int>(((pixel >> shift & 0xFFU) * alpha + 127) / 255);
                const int shown = static_cast<int>(browser.frame().at(x, y) >> shift & 0xFFU);
                worst = std::max(worst, std::abs(expected - shown));
            }
        }
    }
    EXPECT_LE(worst, 2);
}

TEST(Browser, RefusesWhatIsNotAPageOfTheWebOrOfTheGame) {
    const AssetTree tree;
    tree.write("pages/page.html", "<p>here");
    tree.link("pages/outside.html", "/etc/hostname");
    tree.link("pages/inside.html", "page.html");
    BrowserProgram browser({.assets = tree.root()});
    for (const std::string address : {
             "file:///etc/hostname",
             "data:text/html,<p>hello",
             "about:blank",
             "ftp://127.0.0.1/",
             // A port that browsers keep away from, where WebKit puts a blank page of its own.
             "http://127.0.0.1:9/",
             "asset://game/pages/outside.html",
             "asset://game/pages/%2e%2e/%2e%2e/etc/hostname",
             "asset://game/pages%2f..%2f..%2fetc/hostname",
             "asset://other/pages/page.html",
             "asset://game/pages",
             "asset://game/pages/missing.html",
         }) {
        const std::size_t before = browser.heard().size();
        browser.send("load", address);
        // At once, not when the time limit runs out.
        EXPECT_TRUE(browser.await("failed", 5)) << address;
        for (std::size_t i = before; i < browser.heard().size(); ++i)
            EXPECT_THAT(browser.heard()[i], testing::Not(testing::StartsWith("address"))) << address;
    }
    EXPECT_TRUE(browser.show("asset://game/pages/inside.html"));
}

TEST(Browser, KeepsWebPagesFromTheGamesFiles) {
    const AssetTree tree;
    WebServer server;
    // The same page from the game and from the web: only the game's own shows the game's picture, or a file.
    const std::string page = R"(<body style="margin:0; background:#fff">
        <img src="asset://game/pages/red.png" style="display:block; width:200px; height:100px">
        <img src="file://)" + tree.root() +
                             R"(/pages/red.png" style="display:block; width:200px; height:100px">)";
    ASSERT_TRUE(engine::Bitmap(4, 4, 0xFFFF0000).savePng(tree.root() + "/pages/red.png"));
    tree.write("pages/page.html", page);
    server.serve("/page", page);

    BrowserProgram browser({.assets = tree.root()});
    ASSERT_TRUE(browser.show("asset://game/pages/page.html"));
    settle(browser);
    EXPECT_EQ(colour(browser.frame(), 100, 50), RED);

    ASSERT_TRUE(browser.show(server.url("/page")));
    settle(browser);
    EXPECT_EQ(colour(browser.frame(), 100, 50), WHITE);
    EXPECT_EQ(colour(browser.frame(), 100, 150), WHITE);
}

TEST(Browser, FollowsLinksOfTheWebAlone) {
    WebServer server;
    server.serve("/page", R"(<body style="margin:0">
        <a href="file:///etc/hostname" style="display:block; height:100px">file</a>
        <a href="data:text/html,hello" style="display:block; height:100px">data</a>
        <a href="/other" target="_blank" style="display:block; height:100px">other</a>
        <a href="/silent" style="display:block; height:100px">silent</a>
        <a href="#end" style="display:block; height:100px">end</a><div id=end style="height:2000px"></div>)");
    server.serve("/other", "<p>other");
    server.redirect("/to-file", "file:///etc/hostname");
    server.redirect("/to-data", "data:text/html,hello");
    server.serveRaw("/silent", "");

    // Long enough for the first page when many programs start side by side.
    BrowserProgram browser({.timeLimitMs = 5000});
    ASSERT_TRUE(browser.show(server.url("/page")));
    // Refused links leave the page as it is; a new window's opens in place.
    browser.send("tap", "20 50");
    browser.send("tap", "20 150");
    browser.send("tap", "20 250");
    ASSERT_TRUE(browser.await("address", 30));
    EXPECT_EQ(browser.heard().back(), "address " + server.url("/other"));

    // A link tapped while another's page is on its way replaces it, and so does a fragment of the page on show.
    for (const std::string second : {"20 250", "20 450"}) {
        ASSERT_TRUE(browser.show(server.url("/page")));
        browser.send("tap", "20 350");
        ASSERT_TRUE(eventually([&] { return server.requests().back() == "/silent"; }, 10));
        browser.send("tap", second);
        browser.readFor(3);
    }
    EXPECT_THAT(browser.heard(), testing::Contains("address " + server.url("/other")));
    EXPECT_THAT(browser.heard(), testing::Not(testing::Contains(testing::StartsWith("failed"))));

    // Said at once, not when the time limit runs out, with the address that failed and why.
    for (const auto& [path, why] : {std::pair{"/to-file", "redirected to a refused address, file:///etc/hostname"},
                                    {"/to-data", "redirected to a refused address, data:text/html,hello"},
                                    {"/missing", "HTTP status 404"}}) {
        browser.send("load", server.url(path));
        ASSERT_TRUE(browser.await("failed", 1.5)) << path;
        EXPECT_EQ(browser.heard().back(), fmt::format("failed {} {}", server.url(path), why));
    }
    browser.send("load", server.url("/silent"));
    EXPECT_TRUE(browser.await("failed", 30));
    EXPECT_EQ(browser.heard().back(), "failed " + server.url("/silent") + " no answer within 5000 ms");
    EXPECT_EQ(
        std::ranges::count_if(browser.heard(), [](const std::string& line) { return line.starts_with("failed"); }), 4);
}

TEST(Browser, RunsNoScript) {
    WebServer server;
    server.serve("/", R"(<body style="background:#fff"><p>Static Text</p>
        <script>document.body.style.background = "#f00"; document.write("written by script")</script>)");
    BrowserProgram browser({});
    ASSERT_TRUE(browser.show(server.url("/")));
    settle(browser);
    EXPECT_EQ(colour(browser.frame(), 400, 300), WHITE);
    browser.send("find", "static text");
    EXPECT_EQ(browser.await("found")->text, "1");
    browser.send("find", "written by script");
    EXPECT_EQ(browser.await("found")->text, "0");
}

TEST(Browser, LaysOutAFlexibleRow) {
    WebServer server;
    server.serve("/", R"(<body style="margin:0; background:#fff"><div style="display:flex">
        <nav style="width:200px; height:300px; background:#00f"></nav>
        <main style="flex:1; height:300px; background:#0f0"></main></div>)");
    BrowserProgram browser({});
    ASSERT_TRUE(browser.show(server.url("/")));
    settle(browser);
    EXPECT_EQ(colour(browser.frame(), 100, 150), BLUE);
    EXPECT_EQ(colour(browser.frame(), 600, 150), GREEN);
    EXPECT_EQ(colour(browser.frame(), 600, 350), WHITE);
}

/// Bands of 100 CSS pixels, each of its own colour.
std::string bands(int count) {
    std::string page = R"(<body style="margin:0">)";
    for (int i = 0; i < count; ++i)
        page += fmt::format(R"(<div style="height:100px; background:#{:06x}"></div>)", 0x010101 * i);
    return page;
}

std::uint32_t band(int index) {
    return 0x010101U * static_cast<std::uint32_t>(index);
}

TEST(Browser, ScrollsByCssPixelsAtAnyScale) {
    WebServer server;
    server.serve("/", bands(40));
    BrowserProgram browser({.width = 400, .height = 300, .scale = 2});
    ASSERT_TRUE(browser.show(server.url("/")));
    settle(browser);
    EXPECT_EQ(colour(browser.frame(), 10, 0), band(0));

    browser.send("scroll", "0 250");
    settle(browser);
    EXPECT_EQ(colour(browser.frame(), 10, 0), band(2));
    EXPECT_EQ(colour(browser.frame(), 10, 99), band(2));
    EXPECT_EQ(colour(browser.frame(), 10, 100), band(3));

    browser.send("scroll", "0 -100");
    settle(browser);
    EXPECT_EQ(colour(browser.frame(), 10, 99), band(1));
    EXPECT_EQ(colour(browser.frame(), 10, 100), band(2));

    // A new size comes in a surface of its own, the scroll kept.
    browser.send("size", "300 200 1.5");
    settle(browser);
    EXPECT_THAT(browser.heard(), testing::Contains("surface 450 300 1800"));
    EXPECT_EQ(browser.frame().width, 450);
    EXPECT_EQ(colour(browser.frame(), 10, 0), band(1));
}

TEST(Browser, DrawsNoFrameWhileTheGameHoldsBothSlots) {
    WebServer server;
    server.serve("/", bands(40));
    BrowserProgram browser({});
    browser.givesBack = false;
    ASSERT_TRUE(browser.show(server.url("/")));
    for (int step = 0; browser.held.size() < 2 && step < 20; ++step) {
        browser.send("scroll", "0 10");
        browser.readFor(0.2);
    }
    ASSERT_EQ(browser.held.size(), 2U);
    const int frames = browser.frames();

    browser.send("scroll", "0 1000");
    browser.readFor(1);
    EXPECT_EQ(browser.frames(), frames);
    browser.send("done", std::to_string(browser.held.front()));
    ASSERT_TRUE(browser.await("frame", 10));
    EXPECT_EQ(browser.heard().back(), fmt::format("frame {}", browser.held.front()));
    browser.givesBack = true;
    browser.send("done", std::to_string(browser.held[1]));
    browser.send("done", std::to_string(browser.held[2]));
    settle(browser);
    EXPECT_GE(colour(browser.frame(), 10, 0) & 0xFFU, 10U) << "the page scrolled while the game held its frames";
}

std::uint32_t crc32(std::string_view bytes) {
    std::uint32_t crc = 0xFFFFFFFFU;
    for (const char byte : bytes) {
        crc ^= static_cast<unsigned char>(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1U) ^ (0xEDB88320U & (0U - (crc & 1U)));
    }
    return ~crc;
}

void putWord(std::string& bytes, std::uint32_t word) {
    for (const unsigned shift : {24U, 16U, 8U, 0U})
        bytes.push_back(static_cast<char>(word >> shift));
}

/// A black grey picture of 10000 x 10000 in a few hundred kilobytes, which a browser decodes into 400 MB: deflate's
/// fixed codes with one zero and then copies of 258 zeros.
std::string hugePicture() {
    constexpr std::uint32_t Side = 10000;
    constexpr std::uint64_t Zeros = std::uint64_t{Side + 1} * Side;
    std::string data = "\x78\x01";
    std::uint64_t bits = 0;
    int count = 0;
    const auto put = [&](std::uint32_t value, int length) {
        bits |= std::uint64_t{value} << count;
        for (count += length; count >= 8; count -= 8, bits >>= 8U)
            data.push_back(static_cast<char>(bits & 0xFFU));
    };
    // Huffman codes go most significant bit first.
    const auto code = [&](std::uint32_t value, int length) {
        std::uint32_t reversed = 0;
        for (int i = 0; i < length; ++i)
            reversed |= (value >> i & 1U) << (length - 1 - i);
        put(reversed, length);
    };
    put(1, 1);
    put(1, 2);
    const std::uint64_t copies = (Zeros - 1) / 258;
    for (std::uint64_t i = 0; i < 1 + (Zeros - 1) % 258; ++i)
        code(0x30, 8);
    for (std::uint64_t i = 0; i < copies; ++i) {
        code(0xC5, 8);
        code(0, 5);
    }
    code(0, 7);
    put(0, 7);
    putWord(data, static_cast<std::uint32_t>(Zeros % 65521) << 16U | 1U);

    std::string png = "\x89PNG\r\n\x1a\n";
    const auto chunk = [&](std::string_view type, const std::string& body) {
        putWord(png, static_cast<std::uint32_t>(body.size()));
        const std::string typed = std::string(type) + body;
        png += typed;
        putWord(png, crc32(typed));
    };
    std::string header;
    putWord(header, Side);
    putWord(header, Side);
    header += std::string("\x08\x00\x00\x00\x00", 5);
    chunk("IHDR", header);
    chunk("IDAT", data);
    chunk("IEND", "");
    return png;
}

TEST(Browser, ReportsAWebProcessThatDiesAndStartsAnother) {
    WebServer server;
    server.serve("/huge.png", hugePicture(), "image/png");
    server.serve("/huge", R"(<img src="/huge.png">)");
    BrowserProgram browser({.memoryLimitMb = 300});
    ASSERT_TRUE(browser.show(NEWS));
    const pid_t killed = webProcess(browser);
    ASSERT_GT(killed, 0);
    kill(killed, SIGKILL);
    ASSERT_TRUE(browser.await("crashed"));
    EXPECT_EQ(browser.heard().back(), "crashed " + NEWS + " crashed or killed");
    ASSERT_TRUE(browser.show(NEWS));
    EXPECT_NE(webProcess(browser), killed);

    // Past its limit, whether WebKit or the program sees it first.
    browser.send("load", server.url("/huge"));
    for (std::optional<engine::web::Message> message; (message = browser.next(60));) {
        if (message->word == "crashed" || message->word == "failed") {
            EXPECT_THAT(browser.heard().back(),
                        testing::AnyOf("crashed " + server.url("/huge") + " past the memory limit",
                                       "failed " + server.url("/huge") + " the page needed more than 300 MB"));
            break;
        }
    }
    EXPECT_THAT(browser.heard().back(), testing::ContainsRegex("^(crashed|failed) "));

    // One that stops answering is told of too, once a page has shown; WebKit knows it from the pointer's moves.
    ASSERT_TRUE(browser.show(NEWS));
    const pid_t stopped = webProcess(browser);
    kill(stopped, SIGSTOP);
    const std::optional<engine::web::Message> failed = browser.await("failed", 30);
    kill(stopped, SIGKILL);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->text, NEWS + " the page stopped answering");
    EXPECT_TRUE(browser.show(NEWS));
}

TEST(Browser, StopsAPageThatBringsTooMuch) {
    WebServer server;
    server.stream("/endless", 1024);
    BrowserProgram browser({.timeLimitMs = 60000, .memoryLimitMb = 768});
    browser.send("load", server.url("/endless"));
    ASSERT_TRUE(browser.await("failed", 60));
    // As many megabytes as it may bring, or as the network process may hold when the web process is slower.
    EXPECT_THAT(browser.heard().back(),
                testing::StartsWith("failed " + server.url("/endless") + " the page brought more than "));
    EXPECT_THAT(browser.heard(), testing::Not(testing::Contains(testing::StartsWith("crashed"))));
    EXPECT_TRUE(browser.show(NEWS));
}

TEST(Browser, LeavesNothingBehindHoweverItEnds) {
    for (const bool killed : {false, true}) {
        const fs::path home = fs::temp_directory_path() / fmt::format("browser-home-{}", getpid());
        fs::create_directories(home);
        BrowserProgram browser({.environment = {"HOME=" + home.string(), "XDG_CACHE_HOME=", "XDG_DATA_HOME="}});
        ASSERT_TRUE(browser.show(NEWS));
        const std::vector<pid_t> helpers = descendants(browser.id());
        std::vector<std::string> names;
        for (const pid_t id : helpers)
            names.push_back(processName(id));
        // Names are cut at 15 characters.
        EXPECT_THAT(names, testing::IsSupersetOf({"WPEWebProcess", "WPENetworkProce"}));
        const fs::path folder = privateFolder(webProcess(browser));
        ASSERT_TRUE(fs::is_directory(folder));

        if (killed)
            kill(-browser.id(), SIGKILL);
        const int status = browser.close();
        EXPECT_EQ(status, killed ? 128 + SIGKILL : 0);
        EXPECT_TRUE(eventually([&] { return std::ranges::all_of(helpers, gone) && !fs::exists(folder); }, 10))
            << (killed ? "killed" : "closed");
        EXPECT_TRUE(fs::is_empty(home));
        fs::remove_all(home);
    }
}

/// The font files that the web process has open.
std::vector<std::string> fontsInUse(pid_t process) {
    std::ifstream maps("/proc/" + std::to_string(process) + "/maps");
    std::vector<std::string> fonts;
    for (std::string line; std::getline(maps, line);) {
        const std::size_t path = line.find('/');
        if (path != std::string::npos && (line.ends_with(".ttf") || line.ends_with(".otf")))
            fonts.push_back(line.substr(path));
    }
    return fonts;
}

TEST(Browser, DrawsWithTheGamesFacesForItsLanguage) {
    const std::string folder = fs::canonical(VELMORA_BUILD_DIR "/assets/fonts").string() + "/";
    for (const auto& [language, face] :
         {std::pair{"ko", "08SeoulNamsanEB.ttf"}, std::pair{"ja", "Spoqa Han Sans JP Bold_subset.ttf"}}) {
        BrowserProgram browser({.language = language});
        ASSERT_TRUE(browser.show(NEWS));
        settle(browser);
        const std::vector<std::string> fonts = fontsInUse(webProcess(browser));
        EXPECT_THAT(fonts, testing::Contains(folder + face)) << language;
        EXPECT_THAT(fonts, testing::Each(testing::StartsWith(folder))) << language;
    }
}

TEST(Browser, SlantsTheKoreanFaceForItalics) {
    WebServer server;
    server.serve("/",
                 R"(<meta charset="utf-8"><body style="margin:0; background:#fff; font-size:60px; line-height:100px">
        <div>한글</div><div><i>한글</i></div>)");
    BrowserProgram browser({.language = "ko"});
    ASSERT_TRUE(browser.show(server.url("/")));
    settle(browser);
    // How far right the ink of a line's upper half lies of that of its lower half: a slant leans it over.
    const auto lean = [&](int top) {
        std::array<double, 2> sum{};
        std::array<int, 2> count{};
        for (int y = top; y < top + 100; ++y) {
            for (int x = 0; x < 960; ++x) {
                if (colour(browser.frame(), x, y) != WHITE) {
                    const std::size_t half = y < top + 50 ? 0 : 1;
                    sum[half] += x;
                    ++count[half];
                }
            }
        }
        return sum[0] / std::max(count[0], 1) - sum[1] / std::max(count[1], 1);
    };
    EXPECT_GT(lean(100), lean(0) + 6);
    EXPECT_THAT(fontsInUse(webProcess(browser)), testing::Contains(testing::EndsWith("NanumBarunGothic.ttf")));
}

} // namespace
