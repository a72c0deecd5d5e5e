/*
 * Runs a real WebView against a local HTTP server and judges it by the pixels of the frame, the
 * text it finds, the requests that arrived and the warnings logged. A test first registers its
 * responses, then opens an address and steps the harness in real time until the page or a notice
 * shows. Pages are drawn by a separate group of processes, so a result of a tap, drag or wheel is
 * waited for rather than read at once. Helpers convert between CSS pixels, which describe the
 * page, and view units, which input uses with y counted upwards.
 */
#include "engine/platform/System.h"
#include "tests/support/ProcessTable.h"
#include "tests/support/WebServer.h"
#include "ui/WebviewManager.h"

#include <fmt/core.h>
#include <gmock/gmock.h>

#include <fstream>

namespace {

using namespace engine;
using namespace testing_support;
using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::HasSubstr;

// Colours hold alpha in the top byte, then red, green and blue. Green is the 008000 of the CSS
// name, not full green.
constexpr std::uint32_t Red = 0xFFFF0000;
constexpr std::uint32_t Blue = 0xFF0000FF;
constexpr std::uint32_t Green = 0xFF008000;
constexpr std::uint32_t Blank = 0xFFFFFFFF;

/// The view is 1280 units wide for 960 CSS pixels, and the window has a pixel for each unit.
constexpr float PixelsPerCss = 1280.0F / 960;

std::string repeated(const std::string& text, int times) {
    std::string all;
    while (times-- > 0)
        all += text;
    return all;
}

// The default width of 960 fills the view, so that a sample at any x meets the block's colour.
std::string block(const std::string& color, int height, int width = 960) {
    return fmt::format("<div style='background: {}; height: {}px; width: {}px'></div>", color, height, width);
}

/// The server comes first, so that it outlives the view that may be waiting for it.
class WebViewTest : public testing::Test, public WebServer, public Harness {
protected:
    // Returns without waiting for the page. A further call puts a new view in a new scene, so one
    // test can open many addresses with different limits.
    void begin(const std::string& address, std::chrono::milliseconds timeLimit = 60s) {
        const WebView::Setup setup{velmora::WebviewManager::pageFonts(), "wait", "sorry", timeLimit};
        auto scene = layer();
        view = scene->add(std::make_shared<WebView>(Size{1280, 720}, setup));
        view->loadUrl(address);
        show(scene);
    }

    void visit(const std::string& address) {
        begin(address);
        finishLoading(*this, *view);
    }

    // The page lies in /dir, so a relative link such as "next" leads to /dir/next. Without a
    // margin, block edges fall on the CSS pixels that the tests count.
    void showPage(const std::string& body) {
        serve("/dir/page", "<body style='margin: 0'>" + body);
        visit(url("/dir/page"));
        letSettle(*this);
    }

    int shown(const std::string& text) { return timesShown(*this, *view, text); }

    /// The pixel of the frame at a point of the page that shows, in CSS pixels from its top left.
    std::uint32_t at(float x, float y) {
        // Truncates to a whole pixel: x = 245 becomes 326. Samples therefore keep a few pixels
        // away from an edge between colours.
        return frame().at(static_cast<int>(x * PixelsPerCss), static_cast<int>(y * PixelsPerCss));
    }
    // Polls, because the frame that follows an input comes some steps later; reading the pixel
    // once could still meet the old frame.
    bool turns(float x, float y, std::uint32_t color) {
        return waitFor(
            *this, [&] { return at(x, y) == color; }, 10s);
    }

    // Also leaves red.png in the data folder, which the test of file access relies on.
    std::string redPng(int side) {
        Bitmap(side, side, Red).savePng(dataFile("red.png"));
        return fileBytes(dataFile("red.png"));
    }

    Ref<WebView> view;
};

TEST_F(WebViewTest, DrawsImagesAndStyledTextFoundRelativeToTheRedirectedPage) {
    serve("/dir/red.png", redPng(30), "image/png");
    serve("/style.css", "body { margin: 0; color: #00f; font-size: 150px } img { display: block }", "text/css");
    serve("/dir/page", "<link rel=stylesheet href=../style.css><img src=red.png><img src=gone.png>한<p>あ",
          "text/html; charset=utf-8");
    redirect("/start", "/dir/page");
    visit(url("/start"));
    letSettle(*this);

    EXPECT_FALSE(showsText("wait"));
    EXPECT_EQ(shown("한"), 1);
    EXPECT_EQ(shown("あ"), 1);
    EXPECT_EQ(shown("nowhere"), 0);
    const Bitmap shownFrame = frame();
    // 30 CSS pixels are 40 units, so 35 is inside the picture and 45 just past it.
    EXPECT_EQ(shownFrame.at(35, 35), Red);
    EXPECT_EQ(shownFrame.at(45, 35), Blank);
    EXPECT_GT(std::ranges::count(shownFrame.pixels, Blue), 2000);
}

TEST_F(WebViewTest, ScrollsByDragAndWheelAndStopsAtTheEnds) {
    // 900 CSS pixels, of which the view shows 540.
    showPage(block("red", 150) + block("blue", 600) + block("green", 150));
    // 210 units are 157 CSS pixels, enough to push the 150 of red out at the top. The bottom
    // sample then lies near 692, still short of the green that starts at 750.
    drag({600, 100}, {600, 310});
    EXPECT_TRUE(turns(5, 5, Blue)) << "the finger went up 157 CSS pixels";
    letSettle(*this);
    EXPECT_EQ(at(5, 535), Blue) << "and the page no further";
    wheel({600, 300}, 50);
    EXPECT_TRUE(turns(5, 5, Red));
    wheel({600, 300}, -50);
    // At the end the page stands 360 down: the bottom sample reads 895, in the green, and the top
    // one 365, in the blue.
    EXPECT_TRUE(turns(5, 535, Green));
    EXPECT_EQ(at(5, 5), Blue) << "no further than the end";
    drag({600, 100}, {600, 600});
    // Gives the page time to move if it were going to; the colour is already green, so the wait
    // below would otherwise succeed at once.
    run(0.5F);
    EXPECT_TRUE(turns(5, 535, Green));
}

TEST_F(WebViewTest, MarksWhereALongPageStandsWhileItMovesAndThenFadesTheMark) {
    // Three pixels from the right edge of the view, and well clear of the block, which is 100 CSS
    // pixels wide and so ends at 133.
    constexpr int Edge = 1277;
    const auto markRows = [&] {
        const Bitmap shownFrame = frame();
        std::vector<int> rows;
        for (int y = 0; y < shownFrame.height; ++y)
            if (shownFrame.at(Edge, y) != Blank)
                rows.push_back(y);
        return rows;
    };
    // 1800 CSS pixels, of which the view shows 540: a mark of 720 * 540 / 1800 = 216 units.
    serve("/dir/page", "<body style='margin: 0'>" + block("red", 1800, 100));
    visit(url("/dir/page"));
    EXPECT_FALSE(waitFor(
        *this, [&] { return !markRows().empty(); }, 1500ms))
        << "not while the page opens";
    // The mark follows the scrolled frame, in a later step; from then on the fade counts steps, not time.
    wheel({600, 300}, -5);
    ASSERT_TRUE(waitFor(*this, [&] { return !markRows().empty(); }));
    EXPECT_EQ(at(5, 5), Red);
    // 360 CSS pixels down of the 1260 that the page can go: 144 units down the 504 that the mark can.
    const std::vector<int> rows = markRows();
    // Stops here when the mark is gone, since front and back of an empty vector are undefined.
    ASSERT_FALSE(rows.empty());
    EXPECT_NEAR(rows.front(), 144, 1);
    EXPECT_NEAR(rows.back(), 359, 1);
    // The rows have no gap: 144 to 359 is 216 of them.
    EXPECT_EQ(rows.size(), static_cast<std::size_t>(rows.back() - rows.front() + 1));
    EXPECT_EQ(frame().at(1272, 250), Blank) << "a thin mark";

    // Row 250 lies inside the mark. The runs add up to 0.4, 0.65 and 1.15 seconds after it was
    // seen, which must find it full, half faded and gone.
    const std::uint32_t full = frame().at(Edge, 250);
    run(0.4F);
    EXPECT_EQ(frame().at(Edge, 250), full) << "still shown just after the move";
    run(0.25F);
    const std::uint32_t fading = frame().at(Edge, 250);
    EXPECT_NE(fading, full);
    EXPECT_NE(fading, Blank);
    run(0.5F);
    EXPECT_THAT(markRows(), testing::IsEmpty()) << "gone once the page has stood still";

    showPage(block("red", 300, 100));
    wheel({600, 300}, -5);
    EXPECT_FALSE(waitFor(
        *this, [&] { return !markRows().empty(); }, 1500ms))
        << "none on a page that fits";
}

TEST_F(WebViewTest, FollowsLinksOnATapButNotOnADragAndReloads) {
    serve("/dir/next", "Second");
    showPage("<a href=#end>Down</a>" + block("red", 900) + "<div id=end><a href=next><b>Next</b></a></div>" +
             block("blue", 900));
    // Ten units below the top of the view, where "Down" stands at first. After the jump to the
    // fragment the same point is on "Next".
    const Vec2 firstWord{20, 710};
    tap(firstWord);
    EXPECT_TRUE(turns(10, 100, Blue)) << "the page went down to its fragment";
    // One drag ends on the link and the other starts on it. They cancel out, so the tap that
    // follows still meets "Next".
    drag(firstWord - Vec2{0, 30}, firstWord);
    drag(firstWord, firstWord - Vec2{0, 30});
    letSettle(*this);
    EXPECT_EQ(shown("Next"), 1);
    EXPECT_EQ(shown("Second"), 0);

    tap(firstWord);
    EXPECT_TRUE(waitFor(*this, [&] { return shown("Second") == 1; }));
    serve("/dir/next", "Changed");
    view->reload();
    finishLoading(*this, *view);
    EXPECT_EQ(shown("Changed"), 1);
    // The jump to the fragment asked the server for nothing, and the reload asked for the page
    // again.
    EXPECT_THAT(requests(), ElementsAre("/dir/page", "/dir/next", "/dir/next"));
}

TEST_F(WebViewTest, ShowsThePageOfTheLastTapAndNamesALinkThatFails) {
    serveRaw("/silent", "");
    serve("/dir/next", "<a href=missing style='display: block; height: 100px'>Second</a>");
    showPage("<a href=/silent style='display: block; height: 100px'>Silent</a>"
             "<a href=next style='display: block; height: 100px'>Next</a>");
    // A tap before the page of the one before has answered is followed, as a browser does.
    tap(Vec2{20, 720 - 50 * PixelsPerCss});
    // The second tap must come while the first page is still pending, so the request has to have
    // reached the server before it.
    EXPECT_TRUE(waitFor(*this, [&] { return requests().back() == "/silent"; }));
    tap(Vec2{20, 720 - 150 * PixelsPerCss});
    EXPECT_TRUE(waitFor(*this, [&] { return view->showsPage() && shown("Second") == 1; }));
    // The load that the second tap replaced is no failure and leaves no line in the log.
    EXPECT_THAT(warnings, testing::IsEmpty());

    tap(Vec2{20, 720 - 50 * PixelsPerCss});
    EXPECT_TRUE(waitFor(*this, [&] { return showsText("sorry"); }));
    EXPECT_THAT(warnings, ElementsAre("Cannot show " + url("/dir/missing") + ": HTTP status 404"));
}

TEST_F(WebViewTest, LaysOutAFlexibleRowAsABrowserDoes) {
    // A sidebar beside the main column, as documentation pages have them.
    showPage("<div style='display: flex; height: 400px'>"
             "<nav style='width: 240px; background: blue'>Contents</nav>"
             "<main style='flex: 1; background: red'>Body text</main></div>");
    // The sidebar ends at 240, so 235 and 245 lie on either side of the border.
    EXPECT_EQ(at(100, 300), Blue);
    EXPECT_EQ(at(235, 300), Blue);
    EXPECT_EQ(at(245, 300), Red);
    EXPECT_EQ(at(900, 10), Red);
    EXPECT_EQ(shown("Body text"), 1);
}

TEST_F(WebViewTest, RunsNoScript) {
    showPage("<p>Plain<script>document.body.style.background = 'red';"
             "document.body.appendChild(document.createTextNode('Scripted'))</script>");
    EXPECT_EQ(at(480, 300), Blank);
    EXPECT_EQ(shown("Plain"), 1);
    EXPECT_EQ(shown("Scripted"), 0);
}

TEST_F(WebViewTest, ShowsANoticeForWhatItCannotLoad) {
    // The file exists, so a refusal cannot be mistaken for a missing file, and its text would give
    // away a page that did load.
    std::ofstream(dataFile("secret.html")) << "Secret";
    serveRaw("/babble", "this is not HTTP");
    serveRaw("/broken", "HTTP/1.0 500 Oops\r\n\r\n<p>Oops");
    redirect("/loop", "/loop");
    redirect("/to-file", "file://" + dataFile("secret.html"));
    redirect("/to-asset", web::AssetOrigin + std::string("/popup/andwhatsnew.html"));
    redirect("/to-data", "data:text/html,Secret");
    stream("/endless", 1024);

    // The address, and the start of the line that names it as it failed: WebKit writes dot segments out.
    const std::string outside = web::AssetOrigin + repeated("/..", 20) + dataFile("secret.html");
    // The second entry's server is destroyed at the end of this declaration, so its address leads
    // to a port it no longer listens on. An empty reason accepts any wording.
    std::vector<std::pair<std::string, std::string>> failures{
        // Port 9 is one that browsers refuse to use.
        {"http://127.0.0.1:9/", "refused address"},
        {WebServer().url("/down"), ""},
        {"file://" + dataFile("secret.html"), "not an http"},
        {"nonsense", "not an http"},
        {outside, "Cannot show " + std::string(web::AssetOrigin) + dataFile("secret.html") + ": no such asset"}};
    for (const auto& [path, why] : {std::pair{"/missing", "HTTP status 404"},
                                    {"/babble", ""},
                                    {"/broken", "HTTP status 500"},
                                    {"/loop", ""},
                                    {"/to-file", "redirected to a refused address, file:"},
                                    {"/to-asset", "redirected to a refused address, asset:"},
                                    {"/to-data", "redirected to a refused address, data:"},
                                    {"/endless", "the page brought more than"}})
        failures.emplace_back(url(path), why);
    for (const auto& [address, why] : failures) {
        // Said at once, not left to the time limit, in one line that names the address and why.
        warnings.clear();
        const auto start = std::chrono::steady_clock::now();
        // The limit of 20 seconds is twice what the check below allows, so a notice that came from
        // the time limit would fail it.
        begin(address, 20s);
        // A page without end shows what it has brought until it has brought too much.
        finishLoading(*this, *view);
        waitFor(
            *this, [&] { return showsText("sorry"); }, 10s);
        EXPECT_LT(std::chrono::steady_clock::now() - start, 10s) << address;
        EXPECT_TRUE(showsText("sorry")) << address;
        EXPECT_FALSE(view->showsPage()) << address;
        EXPECT_EQ(shown("Secret"), 0) << address;
        // A reason that is already a whole line stands as it is, because the address logged there
        // differs from the one opened.
        const std::string line = why.starts_with("Cannot show") ? why : "Cannot show " + address + ": " + why;
        EXPECT_THAT(warnings, ElementsAre(testing::StartsWith(line))) << address;
    }
}

TEST_F(WebViewTest, GoesOnSteppingWhileTheServerIsSilentAndGivesUpInTime) {
    serveRaw("/silent", "");
    begin(url("/silent"));
    EXPECT_TRUE(waitFor(*this, [&] { return !requests().empty(); }));
    step(60);
    EXPECT_TRUE(showsText("wait"));

    // The first view still had most of its 60 seconds and goes without a warning; the single line
    // belongs to this one.
    begin(url("/silent"), 50ms);
    finishLoading(*this, *view);
    EXPECT_TRUE(showsText("sorry"));
    EXPECT_THAT(warnings, ElementsAre(HasSubstr("/silent")));
}

TEST_F(WebViewTest, ShowsALongManualToItsEnd) {
    // Over half a MiB and 120,000 words, as long manuals are.
    showPage(repeated("<p>Each of these words is one more mark.", 15000) + "<p>The last line");
    // Each paragraph has 40 bytes and 8 words, 600,000 bytes and 120,000 words in all. Finding the
    // last line shows that the text was not cut short.
    EXPECT_TRUE(waitFor(*this, [&] { return shown("The last line") == 1; }));
}

TEST_F(WebViewTest, AFetchedPageReachesNeitherFilesNorAssets) {
    // Called for the file it leaves behind: with a real picture there, a blank page means that
    // access was refused.
    redPng(30);
    const std::string asset = web::AssetOrigin + std::string("/5etc/img_gold.png");
    const std::string file = "file://" + dataFile("red.png");
    showPage(fmt::format("<a style='display: block; height: 100px' href='{0}'>Asset</a>"
                         "<a style='display: block; height: 100px' href='{1}'>File</a>"
                         "<img src='{0}' style='display: block; width: 200px'><img src='{1}' width=200>"
                         "<div style='height: 200px; background: url({0}), url({1})'></div>",
                         asset, file));
    // Looks below the two links of 100 CSS pixels each, where both pictures and the backgrounds
    // would be drawn.
    const auto onlyBlank = [&] {
        const Bitmap shownFrame = frame();
        for (int y = static_cast<int>(200 * PixelsPerCss); y < shownFrame.height; ++y)
            for (int x = 0; x < shownFrame.width; ++x)
                if (shownFrame.at(x, y) != Blank)
                    return false;
        return true;
    };
    EXPECT_TRUE(onlyBlank());

    for (const float y : {50, 150}) {
        tap(Vec2{20 * PixelsPerCss, 720 - y * PixelsPerCss});
        run(0.5F);
        letSettle(*this);
        EXPECT_TRUE(view->showsPage()) << y;
        EXPECT_EQ(shown("Asset"), 1) << y;
        EXPECT_EQ(shown("File"), 1) << y;
    }
    EXPECT_TRUE(onlyBlank());
    // Neither the pictures nor the taps turned into requests to the server.
    EXPECT_THAT(requests(), ElementsAre("/dir/page"));
}

TEST_F(WebViewTest, AWebProcessThatDiesOrStopsGivesANoticeOnceAndTheViewLoadsAgain) {
    for (const auto& [signal, why] :
         {std::pair{SIGKILL, "its web process ended, crashed or killed"}, {SIGSTOP, "the page stopped answering"}}) {
        warnings.clear();
        serve("/dir/page", "<p>Fine");
        begin(url("/dir/page"), 12s);
        finishLoading(*this, *view);
        // Taken while the browser lives, because the group's id is still needed to check that its
        // processes are gone.
        const pid_t browser = browserGroup();
        const auto group = processesOfGroup(browser);
        const auto web = std::ranges::find(group, "WPEWebProcess", &ProcessEntry::name);
        ASSERT_NE(web, group.end());
        // SIGKILL ends the process, which can be noticed at once. SIGSTOP leaves it in place but
        // mute, so the view has to find out from the missing answers.
        kill(web->id, signal);
        // Within the page's time limit.
        EXPECT_TRUE(waitFor(
            *this, [&] { return showsText("sorry"); }, 12s))
            << why;
        EXPECT_FALSE(view->showsPage());
        EXPECT_EQ(shown("Fine"), 0);
        // The whole group goes with the page.
        EXPECT_TRUE(waitFor(*this, [&] { return processesOfGroup(browser).empty(); })) << why;
        // Another second of steps, in which a second warning for the same failure would show up.
        run(1);
        EXPECT_THAT(warnings, ElementsAre("Cannot show " + url("/dir/page") + ": " + why));

        // The same view must recover by itself, with a new browser, as the old group is gone.
        view->reload();
        finishLoading(*this, *view);
        EXPECT_EQ(shown("Fine"), 1);
    }
}

} // namespace
