/*
 * Runs the real velmora-web program against the game's own pages, small asset trees and a local
 * web server, and judges it by its messages and the pixels of its frames. A typical test loads a
 * page with show, calls settle until drawing has stopped, and then samples colours or reads the
 * last place message. Other tests look through /proc at the helper processes, their fonts and
 * their private folder. Helpers build test pages and pictures whose right result can be worked out
 * in numbers.
 */
#include "engine/gfx/Texture.h"
#include "tests/browser/BrowserProgram.h"
#include "tests/support/Process.h"
#include "tests/support/ProcessTable.h"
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
    // Drops the alpha byte at the top, so that pixels compare with the plain RGB constants above.
    return frame.at(x, y) & 0xFFFFFFU;
}

std::string fileBytes(const fs::path& file) {
    // Binary, so that no byte of a picture is altered. A file that can't be opened gives an empty
    // string.
    std::ifstream stream(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), {}};
}

/// Reads until no frame has come for a while, so that the newest one shows all that the page will show.
/// Until a second passes without a frame: a page's pictures are read on a thread of their own, and come late on a
/// busy machine.
void settle(BrowserProgram& browser) {
    // The count starts at -1, which no real count equals, so at least one full second is read even
    // when nothing comes.
    for (int frames = -1; frames != browser.frames();) {
        frames = browser.frames();
        browser.readFor(1);
    }
}

/// The last `place` that the program said, or empty.
std::string lastPlace(const BrowserProgram& browser) {
    // Searched from the newest message back, as the history holds the places of earlier pages and
    // scrolls too.
    const auto& heard = browser.heard();
    const auto place =
        std::find_if(heard.rbegin(), heard.rend(), [](const auto& m) { return m.starts_with("place "); });
    return place == heard.rend() ? std::string() : *place;
}

pid_t webProcess(const BrowserProgram& browser) {
    for (const ProcessEntry& process : descendants(browser.id())) {
        if (process.name == "WPEWebProcess")
            return process.id;
    }
    // No such process: callers that mean to signal it have to rule out 0 first.
    return 0;
}

/// The program's private folder, from where it points fontconfig for the processes it starts.
fs::path privateFolder(pid_t started) {
    // Entries in environ are separated by zero bytes, not line ends. This works only while the
    // process lives.
    std::ifstream file("/proc/" + std::to_string(started) + "/environ", std::ios::binary);
    for (std::string variable; std::getline(file, variable, '\0');) {
        if (variable.starts_with("FONTCONFIG_FILE="))
            return fs::path(variable.substr(16)).parent_path();
    }
    return {};
}

bool gone(pid_t id) {
    // An ended process keeps its entry until its parent has collected it, so it doesn't count as
    // gone before then.
    return !fs::exists("/proc/" + std::to_string(id));
}

/// An asset tree of a test's own, with the game's fonts.
class AssetTree {
public:
    // The process id keeps test programs that run side by side out of each other's trees.
    AssetTree() : m_root(fs::temp_directory_path() / fmt::format("browser-assets-{}", getpid())) {
        fs::remove_all(m_root);
        fs::create_directories(m_root / "pages");
        // The target is made absolute, because a relative one would be looked up from the folder
        // that holds the link.
        fs::create_directory_symlink(fs::canonical(VELMORA_BUILD_DIR "/assets/fonts"), m_root / "fonts");
    }
    // Removes the link to the fonts but not the fonts it leads to, since remove_all does not
    // follow symbolic links.
    ~AssetTree() { fs::remove_all(m_root); }

    std::string root() const { return m_root; }
    void write(const std::string& path, const std::string& bytes) const {
        // The folder must exist already; the constructor makes "pages". The stream is a temporary,
        // so the file is closed, and with that written out, when the statement ends.
        std::ofstream(m_root / path, std::ios::binary) << bytes;
    }
    // A relative target counts from the link's own folder: "page.html" for pages/inside.html means
    // pages/page.html.
    void link(const std::string& path, const fs::path& target) const { fs::create_symlink(target, m_root / path); }

private:
    fs::path m_root;
};

TEST(Browser, ShowsTheGamesPageAtTheGamesSizeAndCountsItsText) {
    // The default 960 x 492 times 1.3333 is 1279.97 x 655.98, which comes out as 1280 x 656. A row
    // is 1280 pixels of 4 bytes, hence the 5120 in the surface message.
    BrowserProgram browser({.scale = 1.3333});
    ASSERT_TRUE(browser.show(NEWS));
    EXPECT_THAT(browser.heard(), testing::Contains("surface 1280 656 5120"));
    EXPECT_THAT(browser.heard(), testing::Contains("address " + NEWS));
    EXPECT_EQ(browser.frame().width, 1280);
    EXPECT_EQ(browser.frame().height, 656);

    // A page that does not change draws no more and says no more: WebKit's fading scroll bars drew 60 frames a second
    // for seconds.
    settle(browser);
    // Compares the whole history, so a message of any kind in these four seconds fails the test,
    // not just a frame.
    const std::size_t said = browser.heard().size();
    browser.readFor(4);
    EXPECT_EQ(browser.heard().size(), said) << testing::PrintToString(browser.heard());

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
    // Decoded by the engine from the same bytes that the browser is served, so both start from one
    // source.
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
                // Over the black page a channel shows as its value times alpha, divided by 255;
                // adding 127 rounds to the nearest. A value of 200 at alpha 128 gives 25727 / 255,
                // so 100.
                const int expected = static_cast<int>(((pixel >> shift & 0xFFU) * alpha + 127) / 255);
                const int shown = static_cast<int>(browser.frame().at(x, y) >> shift & 0xFFU);
                worst = std::max(worst, std::abs(expected - shown));
            }
        }
    }
    // The largest error of any single channel. Two steps leave room for rounding in the browser's
    // own blending.
    EXPECT_LE(worst, 2);
}

TEST(Browser, RefusesWhatIsNotAPageOfTheWebOrOfTheGame) {
    const AssetTree tree;
    tree.write("pages/page.html", "<p>here");
    // Two links inside the tree, one leading out of it and one staying within: where a link ends
    // decides, not that it is a link.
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
        // Only messages since this load are looked at. An address message would mean that the page
        // had been taken on before it failed.
        for (std::size_t i = before; i < browser.heard().size(); ++i)
            EXPECT_THAT(browser.heard()[i], testing::Not(testing::StartsWith("address"))) << address;
    }
    // Also shows that the program still loads pages after all the refusals.
    EXPECT_TRUE(browser.show("asset://game/pages/inside.html"));
}

TEST(Browser, KeepsWebPagesFromTheGamesFiles) {
    const AssetTree tree;
    WebServer server;
    // The same page from the game and from the web: only the game's own shows the game's picture and page, and neither
    // shows a file of the disk, whether a picture, a style sheet's picture or a style sheet.
    const std::string page = fmt::format(R"page(<head><link rel="stylesheet" href="file://{0}/pages/blue.css"></head>
        <body style="margin:0; background:#fff">
        <img src="asset://game/pages/red.png" style="display:block; width:200px; height:100px">
        <iframe src="asset://game/pages/red.html" style="display:block; border:0; width:200px; height:100px"></iframe>
        <img src="file://{0}/pages/red.png" style="display:block; width:200px; height:100px">
        <div style="height:100px; background:url(file://{0}/pages/red.png)"></div>
        <div class="blue" style="height:100px"></div>)page",
                                         tree.root());
    // Four pixels square are enough, since the page stretches the picture to its block.
    ASSERT_TRUE(engine::Bitmap(4, 4, 0xFFFF0000).savePng(tree.root() + "/pages/red.png"));
    tree.write("pages/red.html", R"(<body style="margin:0; background:#f00">)");
    tree.write("pages/blue.css", ".blue { background: #00f }");
    tree.write("pages/page.html", page);
    server.serve("/page", page);

    BrowserProgram browser({.assets = tree.root()});
    // The colour is what the first two blocks must show: red where the page may use the game's
    // files, the white background where it may not.
    const std::pair<std::string, std::uint32_t> pages[] = {{"asset://game/pages/page.html", RED},
                                                           {server.url("/page"), WHITE}};
    for (const auto& [address, game] : pages) {
        ASSERT_TRUE(browser.show(address));
        settle(browser);
        // The page is five blocks of 100 pixels each, and the heights sampled are their middles.
        // The first two use the game's addresses, the other three use file addresses.
        for (const int y : {50, 150})
            EXPECT_EQ(colour(browser.frame(), 100, y), game) << address << " at " << y;
        for (const int y : {250, 350, 450})
            EXPECT_EQ(colour(browser.frame(), 100, y), WHITE) << address << " at " << y;
    }
}

TEST(Browser, FollowsLinksOfTheWebAlone) {
    WebServer server;
    // Each link is a block 100 pixels high, so the tap's height picks it: 50 is the file, 150 the
    // data, 250 the game's page, 350 the other page, 450 the silent one and 550 the fragment.
    server.serve("/page", R"(<body style="margin:0">
        <a href="file:///etc/hostname" style="display:block; height:100px">file</a>
        <a href="data:text/html,hello" style="display:block; height:100px">data</a>
        <a href="asset://game/popup/andwhatsnew.html" style="display:block; height:100px">game</a>
        <a href="/other" target="_blank" style="display:block; height:100px">other</a>
        <a href="/silent" style="display:block; height:100px">silent</a>
        <a href="#end" style="display:block; height:100px">end</a><div id=end style="height:2000px"></div>)");
    server.serve("/other", "<p>other");
    server.redirect("/to-file", "file:///etc/hostname");
    server.redirect("/to-data", "data:text/html,hello");
    server.redirect("/to-game", NEWS);
    // Nothing is sent back for this path, so its load stays under way until something replaces it
    // or the time limit ends it.
    server.serveRaw("/silent", "");

    // Long enough for the first page when many programs start side by side.
    BrowserProgram browser({.timeLimitMs = 5000});
    ASSERT_TRUE(browser.show(server.url("/page")));
    // Refused links leave the page as it is; a new window's opens in place.
    for (const char* place : {"20 50", "20 150", "20 250"})
        browser.send("tap", place);
    // Gives a link that was wrongly followed time to report its address, which the count of two
    // below would then reveal.
    browser.readFor(1);
    browser.send("tap", "20 350");
    ASSERT_TRUE(browser.await("address", 30));
    EXPECT_EQ(browser.heard().back(), "address " + server.url("/other"));
    EXPECT_EQ(
        std::ranges::count_if(browser.heard(), [](const std::string& said) { return said.starts_with("address"); }), 2);

    // A link tapped while another's page is on its way replaces it, and so does a fragment of the page on show.
    for (const std::string second : {"20 350", "20 550"}) {
        ASSERT_TRUE(browser.show(server.url("/page"))) << browser.heard().back();
        browser.send("tap", "20 450");
        // The second tap must come while the first load is under way, and the server's record of
        // the request proves that it has begun.
        ASSERT_TRUE(eventually([&] { return server.requests().back() == "/silent"; }, 10));
        browser.send("tap", second);
        browser.readFor(3);
    }
    EXPECT_THAT(browser.heard(), testing::Contains("address " + server.url("/other")));
    EXPECT_THAT(browser.heard(), testing::Not(testing::Contains(testing::StartsWith("failed"))));

    // Said at once, not when the time limit runs out, with the address that failed and why.
    for (const auto& [path, why] :
         {std::pair{"/to-file", "redirected to a refused address, file:///etc/hostname"},
          {"/to-data", "redirected to a refused address, data:text/html,hello"},
          {"/to-game", "redirected to a refused address, asset://game/popup/andwhatsnew.html"},
          {"/missing", "HTTP status 404"}}) {
        browser.send("load", server.url(path));
        // Well below the time limit of 5 seconds, so a failure reported by that limit would come
        // too late to pass.
        ASSERT_TRUE(browser.await("failed", 1.5)) << path;
        EXPECT_EQ(browser.heard().back(), fmt::format("failed {} {}", server.url(path), why));
    }
    browser.send("load", server.url("/silent"));
    EXPECT_TRUE(browser.await("failed", 30));
    EXPECT_EQ(browser.heard().back(), "failed " + server.url("/silent") + " no answer within 5000 ms");
    // Four from the loop and one from the silent page, so no load reported its failure twice.
    EXPECT_EQ(
        std::ranges::count_if(browser.heard(), [](const std::string& line) { return line.starts_with("failed"); }), 5);
}

TEST(Browser, WaitsForAGameThatReadsLateAndTakesOnlyNumbersThatAreNumbers) {
    BrowserProgram browser({});
    ASSERT_TRUE(browser.show(NEWS));
    // Frames that come while the link is full have their slots given back once it has room again.
    settle(browser);
    // A cast of any of these to a whole number of pixels would be undefined, which the sanitizers end the program for.
    for (const char* message : {"size nan 300 1", "size 1e300 300 1", "size 400 300 inf", "tap nan 10", "tap 1e300 10",
                                "scroll 0 -1e300", "done 1e300"}) {
        // A successful send shows just that the message went out. That the program survived is
        // seen from the loads that follow.
        EXPECT_TRUE(browser.send(message));
    }

    // Each refusal is answered at once. Unread, the answers fill the link, and then the requests the other way.
    constexpr int Asked = 1000;
    int sent = 0;
    int answered = 0;
    // Sends without reading until the link is full, then pauses and reads the answers to make
    // room. The bound on pauses ends the loop if the program stops taking requests.
    for (int pauses = 0; sent < Asked && pauses < 5;) {
        if (browser.send("load", "data:text/html,x")) {
            ++sent;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        ++pauses;
        std::this_thread::sleep_for(std::chrono::seconds(1));
        // Stops at the number sent, so it doesn't sit through two idle seconds once everything has
        // been answered.
        while (answered < sent && browser.await("failed", 2))
            ++answered;
    }
    while (answered < sent && browser.await("failed", 2))
        ++answered;
    // Both totals must be whole: a full link may delay requests and answers but must not lose any.
    EXPECT_EQ(sent, Asked);
    EXPECT_EQ(answered, Asked);
    // On failure the last eight messages are printed, or fewer if fewer were heard.
    EXPECT_TRUE(browser.show(NEWS)) << testing::PrintToString(std::vector(
        browser.heard().end() - std::min<std::ptrdiff_t>(browser.heard().size(), 8), browser.heard().end()));
}

TEST(Browser, RunsNoScript) {
    WebServer server;
    server.serve("/", R"(<body style="background:#fff"><p>Static Text</p>
        <script>document.body.style.background = "#f00"; document.write("written by script")</script>)");
    BrowserProgram browser({});
    ASSERT_TRUE(browser.show(server.url("/")));
    settle(browser);
    // Red here would mean that the script's first statement had run.
    EXPECT_EQ(colour(browser.frame(), 400, 300), WHITE);
    browser.send("find", "static text");
    EXPECT_EQ(browser.await("found")->text, "1");
    browser.send("find", "written by script");
    // The phrase stands in the script's source as well, which is not text of the page and must not
    // be found.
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
    // In a view 960 wide the first column takes 200 and the second the remaining 760, so x 600
    // lies in the second. The row is 300 high, which puts y 350 below it.
    EXPECT_EQ(colour(browser.frame(), 100, 150), BLUE);
    EXPECT_EQ(colour(browser.frame(), 600, 150), GREEN);
    EXPECT_EQ(colour(browser.frame(), 600, 350), WHITE);
    // The three numbers are the scroll offset, the height of the view and the height of the page,
    // in CSS pixels.
    EXPECT_EQ(lastPlace(browser), "place 0 492 492") << "a page shorter than the view fills it";
}

/// Bands of 100 CSS pixels, each of its own colour.
std::string bands(int count) {
    std::string page = R"(<body style="margin:0">)";
    // Band 5 is #050505, so the colour at the top of a frame tells how many hundreds of pixels the
    // page has scrolled. One byte per channel allows 256 different bands.
    for (int i = 0; i < count; ++i)
        page += fmt::format(R"(<div style="height:100px; background:#{:06x}"></div>)", 0x010101 * i);
    return page;
}

std::uint32_t band(int index) {
    // Has to give the same colour as the page text that bands writes.
    return 0x010101U * static_cast<std::uint32_t>(index);
}

TEST(Browser, ScrollsByCssPixelsAtAnyScale) {
    WebServer server;
    server.serve("/", bands(40));
    // The view is 400 x 300 CSS pixels, drawn at two frame pixels for each.
    BrowserProgram browser({.width = 400, .height = 300, .scale = 2});
    ASSERT_TRUE(browser.show(server.url("/")));
    settle(browser);
    EXPECT_EQ(colour(browser.frame(), 10, 0), band(0));
    EXPECT_EQ(lastPlace(browser), "place 0 300 4000");

    browser.send("scroll", "0 250");
    settle(browser);
    // At offset 250 the view starts halfway down band 2. The 50 CSS pixels left of it cover 100
    // frame rows, 0 to 99, and band 3 begins at row 100.
    EXPECT_EQ(colour(browser.frame(), 10, 0), band(2));
    EXPECT_EQ(colour(browser.frame(), 10, 99), band(2));
    EXPECT_EQ(colour(browser.frame(), 10, 100), band(3));
    EXPECT_EQ(lastPlace(browser), "place 250 300 4000");

    browser.send("scroll", "0 -100");
    settle(browser);
    // The offset is now 150, so 50 CSS pixels of band 1 fill the same 100 rows.
    EXPECT_EQ(colour(browser.frame(), 10, 99), band(1));
    EXPECT_EQ(colour(browser.frame(), 10, 100), band(2));
    EXPECT_EQ(lastPlace(browser), "place 150 300 4000");

    // A new size comes in a surface of its own, the scroll kept.
    browser.send("size", "300 200 1.5");
    settle(browser);
    // 300 x 200 at 1.5 is 450 x 300 pixels, and 450 pixels of 4 bytes make rows of 1800 bytes.
    EXPECT_THAT(browser.heard(), testing::Contains("surface 450 300 1800"));
    EXPECT_EQ(browser.frame().width, 450);
    EXPECT_EQ(colour(browser.frame(), 10, 0), band(1));
    EXPECT_EQ(lastPlace(browser), "place 150 200 4000");

    browser.send("scroll", "0 10000");
    settle(browser);
    // The last offset that still fills the view is 4000 - 200.
    EXPECT_EQ(lastPlace(browser), "place 3800 200 4000") << "no further than the end";

    // The next page is told of, though it stands where the last one stood.
    server.serve("/again", bands(40));
    const std::size_t before = browser.heard().size();
    ASSERT_TRUE(browser.show(server.url("/again")));
    settle(browser);
    // The history is cut at the point before the load, as an equal message from earlier must not
    // satisfy the check.
    EXPECT_THAT(std::vector(browser.heard().begin() + static_cast<std::ptrdiff_t>(before), browser.heard().end()),
                testing::Contains("place 0 200 4000"));
}

TEST(Browser, DrawsNoFrameWhileTheGameHoldsBothSlots) {
    WebServer server;
    server.serve("/", bands(40));
    BrowserProgram browser({});
    // From here take puts the slots into held and doesn't answer them.
    browser.givesBack = false;
    ASSERT_TRUE(browser.show(server.url("/")));
    // Each small scroll asks for a new frame, until the second slot is taken as well. The bound of
    // 20 steps ends the wait if no second frame comes.
    for (int step = 0; browser.held.size() < 2 && step < 20; ++step) {
        browser.send("scroll", "0 10");
        browser.readFor(0.2);
    }
    ASSERT_EQ(browser.held.size(), 2U);
    const int frames = browser.frames();

    browser.send("scroll", "0 1000");
    browser.readFor(1);
    // The scroll was received, but there is no free slot to draw it into.
    EXPECT_EQ(browser.frames(), frames);
    browser.send("done", std::to_string(browser.held.front()));
    ASSERT_TRUE(browser.await("frame", 10));
    // The one slot given back is the one the next frame comes in. It is added to held again, as
    // its third entry.
    EXPECT_EQ(browser.heard().back(), fmt::format("frame {}", browser.held.front()));
    // Set before the last two slots are returned, so that the frames they allow are given back by
    // take.
    browser.givesBack = true;
    // The two slots still out are the second and third entries; the first went back above.
    browser.send("done", std::to_string(browser.held[1]));
    browser.send("done", std::to_string(browser.held[2]));
    settle(browser);
    // The page has scrolled by 1000 at least, so band 10 or a later one is at the top, and its
    // number is the lowest byte of the colour.
    EXPECT_GE(colour(browser.frame(), 10, 0) & 0xFFU, 10U) << "the page scrolled while the game held its frames";
}

// The checksum that PNG puts after each chunk, worked out bit by bit without a table.
std::uint32_t crc32(std::string_view bytes) {
    std::uint32_t crc = 0xFFFFFFFFU;
    for (const char byte : bytes) {
        // Without the cast, a byte above 0x7F could be widened with its sign and flip the upper 24
        // bits too.
        crc ^= static_cast<unsigned char>(byte);
        // Subtracting the lowest bit from zero gives a mask of all ones or all zeros, so the
        // polynomial is applied just when that bit is set.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1U) ^ (0xEDB88320U & (0U - (crc & 1U)));
    }
    return ~crc;
}

void putWord(std::string& bytes, std::uint32_t word) {
    // Highest byte first, as PNG and the zlib trailer want it: 10000 becomes 00 00 27 10.
    for (const unsigned shift : {24U, 16U, 8U, 0U})
        bytes.push_back(static_cast<char>(word >> shift));
}

/// A black grey picture of 10000 x 10000 in a few hundred kilobytes, which a browser decodes into 400 MB: deflate's
/// fixed codes with one zero and then copies of 258 zeros.
std::string hugePicture() {
    constexpr std::uint32_t Side = 10000;
    // Every row has a filter byte ahead of its 10000 pixels, which makes 10001 x 10000 =
    // 100,010,000 zeros to pack.
    constexpr std::uint64_t Zeros = std::uint64_t{Side + 1} * Side;
    // The two bytes of the zlib header; the deflate data follows.
    std::string data = "\x78\x01";
    std::uint64_t bits = 0;
    int count = 0;
    // Deflate fills each byte from its lowest bit. New bits go in above those waiting, and whole
    // bytes are moved out at once, so at most seven bits wait between calls.
    const auto put = [&](std::uint32_t value, int length) {
        bits |= std::uint64_t{value} << count;
        for (count += length; count >= 8; count -= 8, bits >>= 8U)
            data.push_back(static_cast<char>(bits & 0xFFU));
    };
    // Huffman codes go most significant bit first.
    const auto code = [&](std::uint32_t value, int length) {
        // Mirrors the code, because put sends the lowest bit first: 11000101 becomes 10100011.
        std::uint32_t reversed = 0;
        for (int i = 0; i < length; ++i)
            reversed |= (value >> i & 1U) << (length - 1 - i);
        put(reversed, length);
    };
    // Marks this block as the last one; the two bits after it choose the fixed Huffman codes.
    put(1, 1);
    put(1, 2);
    // A copy needs a byte before it to copy, so one zero is set aside. The other 100,009,999 make
    // 387,635 copies and a remainder of 169, so 170 zeros are written singly first.
    const std::uint64_t copies = (Zeros - 1) / 258;
    for (std::uint64_t i = 0; i < 1 + (Zeros - 1) % 258; ++i)
        code(0x30, 8);
    for (std::uint64_t i = 0; i < copies; ++i) {
        // The code for a length of 258, the longest that deflate has, followed by the code for a
        // distance of one byte. Each pair takes 13 bits.
        code(0xC5, 8);
        code(0, 5);
    }
    // Ends the block.
    code(0, 7);
    // Seven zero bits push out a last byte that is partly filled; whatever is left over is padding
    // and can be dropped.
    put(0, 7);
    // The Adler-32 checksum without a pass over the data: for zeros the low sum stays 1, and the
    // high sum grows by one per byte, modulo 65521.
    putWord(data, static_cast<std::uint32_t>(Zeros % 65521) << 16U | 1U);

    std::string png = "\x89PNG\r\n\x1a\n";
    const auto chunk = [&](std::string_view type, const std::string& body) {
        putWord(png, static_cast<std::uint32_t>(body.size()));
        // The checksum covers the type and the body, while the length written above counts the
        // body alone.
        const std::string typed = std::string(type) + body;
        png += typed;
        putWord(png, crc32(typed));
    };
    std::string header;
    putWord(header, Side);
    putWord(header, Side);
    // The length is given because the literal contains zero bytes, which would otherwise end it
    // after the first. The bytes are a depth of 8 bits, grey, and the standard choices with no
    // interlacing.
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
    // Far below the 400 MB that the decoded picture takes, yet enough for the game's own page.
    BrowserProgram browser({.memoryLimitMb = 300});
    ASSERT_TRUE(browser.show(NEWS));
    const pid_t killed = webProcess(browser);
    // A process id of 0 would make kill signal the test's own process group.
    ASSERT_GT(killed, 0);
    kill(killed, SIGKILL);
    ASSERT_TRUE(browser.await("crashed"));
    EXPECT_EQ(browser.heard().back(), "crashed " + NEWS + " crashed or killed");
    ASSERT_TRUE(browser.show(NEWS));
    // The page must come from a new process, not from a survivor that the kill missed.
    EXPECT_NE(webProcess(browser), killed);

    // Past its limit, whether WebKit or the program sees it first.
    browser.send("load", server.url("/huge"));
    // Either word ends the wait, since two watchers may notice the excess first. The loop also
    // ends if nothing arrives for 60 seconds, and the check after it then fails.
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
    // A stopped process still exists, so nothing reports a crash; it merely gives no answers.
    kill(stopped, SIGSTOP);
    const std::optional<engine::web::Message> failed = browser.await("failed", 30);
    // Comes before the assertion, so that a failed test leaves no stopped process behind. SIGKILL
    // works on a stopped process as well.
    kill(stopped, SIGKILL);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->text, NEWS + " the page stopped answering");
    EXPECT_TRUE(browser.show(NEWS));
}

TEST(Browser, StopsAPageThatBringsTooMuch) {
    WebServer server;
    server.stream("/endless", 1024);
    // The time limit is long, so that the amount of data and not the clock ends the load.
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
        // An empty XDG variable counts as unset and falls back to a folder below HOME, so files
        // written to the usual cache and data places would turn up in this empty folder.
        BrowserProgram browser({.environment = {"HOME=" + home.string(), "XDG_CACHE_HOME=", "XDG_DATA_HOME="}});
        ASSERT_TRUE(browser.show(NEWS));
        std::vector<pid_t> helpers;
        std::vector<std::string> names;
        for (const ProcessEntry& process : descendants(browser.id())) {
            // Noted while the program runs, because its descendants can't be found from its id
            // once it has gone.
            helpers.push_back(process.id);
            names.push_back(process.name);
        }
        // Names are cut at 15 characters.
        EXPECT_THAT(names, testing::IsSupersetOf({"WPEWebProcess", "WPENetworkProce"}));
        const fs::path folder = privateFolder(webProcess(browser));
        ASSERT_TRUE(fs::is_directory(folder));

        // The negative id signals the whole process group that the program leads, so it gets no
        // chance to tidy up after itself.
        if (killed)
            kill(-browser.id(), SIGKILL);
        const int status = browser.close();
        // A death by signal is reported as 128 plus its number, so 137 for SIGKILL.
        EXPECT_EQ(status, killed ? 128 + SIGKILL : 0);
        // The helpers and the folder may outlast the program for a moment, hence the wait of up to
        // 10 seconds.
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
        // A mapped file's path begins at the line's first slash and runs to its end, so names with
        // spaces stay whole. A file mapped in several pieces is listed several times.
        const std::size_t path = line.find('/');
        if (path != std::string::npos && (line.ends_with(".ttf") || line.ends_with(".otf")))
            fonts.push_back(line.substr(path));
    }
    return fonts;
}

TEST(Browser, DrawsWithTheGamesFacesForItsLanguage) {
    // The kernel lists resolved paths, so the folder has to be resolved too before the two can be
    // compared.
    const std::string folder = fs::canonical(VELMORA_BUILD_DIR "/assets/fonts").string() + "/";
    for (const auto& [language, face] :
         {std::pair{"ko", "08SeoulNamsanEB.ttf"}, std::pair{"ja", "Spoqa Han Sans JP Bold_subset.ttf"}}) {
        BrowserProgram browser({.language = language});
        ASSERT_TRUE(browser.show(NEWS));
        settle(browser);
        const std::vector<std::string> fonts = fontsInUse(webProcess(browser));
        EXPECT_THAT(fonts, testing::Contains(folder + face)) << language;
        // No font from elsewhere on the system may be open, even as a fallback.
        EXPECT_THAT(fonts, testing::Each(testing::StartsWith(folder))) << language;
    }
}

/// How far right the ink of a line's upper half lies of that of its lower half: a slant leans it over.
double lean(const engine::Bitmap& frame, int top, int height = 100) {
    std::array<double, 2> sum{};
    std::array<int, 2> count{};
    for (int y = top; y < top + height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            // The faint edge pixels of a letter count as ink too, with the same weight as full
            // black.
            if (colour(frame, x, y) != WHITE) {
                const std::size_t half = y < top + height / 2 ? 0 : 1;
                sum[half] += x;
                ++count[half];
            }
        }
    }
    // The difference of the mean columns of the two halves. An empty half is divided by 1, not 0,
    // and counts as column 0.
    return sum[0] / std::max(count[0], 1) - sum[1] / std::max(count[1], 1);
}

/// From the first column of a line's ink to its last.
int inkWidth(const engine::Bitmap& frame, int top, int height = 100) {
    // Start values that any ink replaces. A line without ink gives a negative width.
    int first = frame.width;
    int last = -1;
    for (int y = top; y < top + height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            if (colour(frame, x, y) != WHITE) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    }
    return last - first + 1;
}

TEST(Browser, SlantsTheKoreanFaceForItalics) {
    WebServer server;
    server.serve("/",
                 R"(<meta charset="utf-8"><body style="margin:0; background:#fff; font-size:60px; line-height:100px">
        <div>한글</div><div><i>한글</i></div>)");
    BrowserProgram browser({.language = "ko"});
    ASSERT_TRUE(browser.show(server.url("/")));
    settle(browser);
    // Both lines hold the same text from the same left edge, the upright one in rows 0 to 99 and
    // the italic one in rows 100 to 199, so the difference in lean comes from the slant.
    EXPECT_GT(lean(browser.frame(), 100), lean(browser.frame(), 0) + 6);
    EXPECT_THAT(fontsInUse(webProcess(browser)), testing::Contains(testing::EndsWith("NanumBarunGothic.ttf")));
}

TEST(Browser, DrawsAFamilyUprightUnlessItalicAndMonospaceWhereItsNameSaysSo) {
    struct Row {
        const char* style;
        bool slanted;
        bool monospace;
    };
    // The tree has DejaVu Sans only in oblique files, and no Courier at all.
    const Row rows[] = {
        {"font-family: sans-serif", false, false},
        {"font-family: 'DejaVu Sans'", false, false},
        {"font-family: 'DejaVu Sans'; font-style: italic", true, false},
        {"font-family: 'DejaVu Sans', monospace", false, true},
        {"font-family: monospace", false, true},
        {"font-family: Courier", false, true},
        {"font-family: 'Courier New'; font-weight: bold", false, true},
        {"font-family: Courier; font-style: italic", true, true},
        {"font-family: 'DejaVu Sans Mono'", false, true},
    };
    std::string page = R"(<body style="margin:0; background:#fff; font-size:60px; line-height:100px">)";
    for (const Row& row : rows)
        page += fmt::format("<div style=\"{}\">IIIIIIIIII<br>MMMMMMMMMM</div>", row.style);
    WebServer server;
    server.serve("/", page);
    // Nine rows of 200 make a view 1800 high, so one frame shows the whole page without scrolling.
    const int height = static_cast<int>(std::size(rows)) * 200;
    BrowserProgram browser({.height = height});
    ASSERT_TRUE(browser.show(server.url("/")));
    settle(browser);
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const int top = static_cast<int>(i) * 200;
        // Measured on the line of I, whose plain strokes have a mean column that hardly differs
        // between the halves unless they are slanted.
        const double leans = lean(browser.frame(), top);
        const double narrow =
            static_cast<double>(inkWidth(browser.frame(), top)) / inkWidth(browser.frame(), top + 100);
        EXPECT_EQ(leans > 2, rows[i].slanted) << rows[i].style << ": leans by " << leans;
        EXPECT_EQ(narrow > 0.8, rows[i].monospace) << rows[i].style << ": a row of I is " << narrow << " of one of M";
    }
}

} // namespace
