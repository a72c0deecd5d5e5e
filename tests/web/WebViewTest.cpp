#include "engine/platform/System.h"
#include "state/DataManager.h"
#include "tests/support/WebServer.h"

#include <fmt/core.h>
#include <gmock/gmock.h>
#include <png.h>

#include <fstream>
#include <sstream>

namespace {

using namespace engine;
using namespace testing_support;
using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::HasSubstr;

constexpr std::uint32_t Red = 0xFFFF0000;
constexpr std::uint32_t Blue = 0xFF0000FF;
constexpr std::uint32_t Blank = 0xFFFFFFFF;

std::string repeated(const std::string& text, int times) {
    std::string all;
    while (times-- > 0)
        all += text;
    return all;
}

std::string block(const std::string& color, int height, int width = 960) {
    return fmt::format("<div style='background: {}; height: {}px; width: {}px'></div>", color, height, width);
}

/// The text in UTF-16, in the byte order given.
std::string utf16(std::u16string_view text, bool bigEndian) {
    std::string bytes;
    for (const char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8U);
        const char low = static_cast<char>(unit & 0xFFU);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

/// A picture of one colour, which compresses to little however large it is.
std::string plainPng(int width, int height, std::uint32_t color) {
    std::string file;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    const auto write = [](png_structp png, png_bytep data, std::size_t size) {
        static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), size);
    };
    png_set_write_fn(png, &file, write, nullptr);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    std::vector<png_byte> row;
    for (int x = 0; x < width; ++x)
        row.insert(row.end(), {static_cast<png_byte>(color >> 16U), static_cast<png_byte>(color >> 8U),
                               static_cast<png_byte>(color), static_cast<png_byte>(color >> 24U)});
    for (int y = 0; y < height; ++y)
        png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return file;
}

/// The server comes first, so that it outlives the view that may be waiting for it.
class WebViewTest : public testing::Test, public WebServer, public Harness {
protected:
    void begin(const std::string& address, std::chrono::milliseconds timeLimit = 60s) {
        using namespace velmora;
        const WebView::Setup setup{
            {DataManager::getFont(LANG_JAPANESE), DataManager::getFont(LANG_KOREAN)}, "wait", "sorry", timeLimit};
        auto scene = layer();
        view = scene->add(std::make_shared<WebView>(Size{1280, 720}, setup));
        view->loadUrl(address);
        show(scene);
    }

    void visit(const std::string& address) {
        begin(address);
        finishLoading(*this, *view);
    }

    void showPage(const std::string& body) {
        serve("/dir/page", "<body style='margin: 0'>" + body);
        visit(url("/dir/page"));
    }

    void tapAndLoad(Vec2 point) {
        tap(point);
        finishLoading(*this, *view);
    }

    std::string redPng(int side) {
        Bitmap(side, side, Red).savePng(dataFile("red.png"));
        std::ostringstream bytes;
        bytes << std::ifstream(dataFile("red.png")).rdbuf();
        return bytes.str();
    }

    std::uint32_t topLeft() { return frame().at(10, 10); }

    Ref<WebView> view;
};

TEST_F(WebViewTest, DrawsImagesAndStyledTextFoundRelativeToTheRedirectedPage) {
    serve("/dir/red.png", redPng(30), "image/png");
    serve("/style.css", "body { margin: 0; color: #00f; font-size: 150px } img { display: block }", "text/css");
    serve("/dir/page", "<link rel=stylesheet href=../style.css><img src=red.png><img src=gone.png>한<p>あ");
    redirect("/start", "/dir/page");
    visit(url("/start"));

    EXPECT_EQ(pageText(*view), "한あ");
    EXPECT_FALSE(showsText("wait"));
    const Bitmap shown = frame();
    EXPECT_EQ(shown.at(35, 35), Red);
    EXPECT_EQ(shown.at(45, 35), Blank);
    EXPECT_GT(std::ranges::count(shown.pixels, Blue), 2000);
    EXPECT_EQ(view->page().marks.at(1).word.font, 1U) << "the Japanese font has no Hangul";
}

TEST_F(WebViewTest, WrapsJapaneseWithoutStartingALineWithAFullStop) {
    showPage(repeated("あ。", 200));
    EXPECT_EQ(view->page().size.width, 960);
    EXPECT_GT(view->page().size.height, 64);
    for (const auto& mark : view->page().marks)
        EXPECT_FALSE(mark.word.text.starts_with("。"));
}

TEST_F(WebViewTest, ScalesAWidePageToFit) {
    showPage("<div style='width: 1900px; height: 100px; background: red; border-right: 20px solid blue'></div>");
    const Bitmap shown = frame();
    EXPECT_EQ(shown.at(1260, 60), Red);
    EXPECT_EQ(shown.at(1275, 60), Blue);
    EXPECT_EQ(shown.at(1260, 72), Blank);
}

TEST_F(WebViewTest, ScrollsByDragAndWheelAndStopsAtTheEnds) {
    showPage(block("red", 150) + block("blue", 600));
    drag({600, 100}, {600, 310});
    EXPECT_EQ(topLeft(), Blue);
    wheel({600, 300}, 50);
    EXPECT_EQ(topLeft(), Red);
    wheel({600, 300}, -50);
    EXPECT_EQ(frame().at(10, 715), Blue);
}

TEST_F(WebViewTest, FollowsLinksOnATapButNotOnADragAndReloads) {
    serve("/dir/next", "Second");
    showPage("<a href=#end>Down</a>" + block("red", 900) + "<div id=end><a href=next><b>Next</b></a></div>" +
             block("blue", 900));
    const Vec2 firstWord{20, 710};
    tapAndLoad(firstWord);
    EXPECT_EQ(frame().at(10, 100), Blue);
    drag(firstWord - Vec2{0, 30}, firstWord);
    drag(firstWord, firstWord - Vec2{0, 30});
    EXPECT_FALSE(view->loading());

    tapAndLoad(firstWord);
    EXPECT_EQ(pageText(*view), "Second");
    serve("/dir/next", "Changed");
    view->reload();
    finishLoading(*this, *view);
    EXPECT_EQ(pageText(*view), "Changed");
    EXPECT_THAT(requests(), ElementsAre("/dir/page", "/dir/next", "/dir/next"));
}

TEST_F(WebViewTest, ShowsANoticeForWhatItCannotLoad) {
    std::ofstream(dataFile("secret.html")) << "Secret";
    serve("/huge", std::string(5 << 20, 'a'));
    serve("/binary", redPng(4));
    serve("/archive", "text", "application/zip");
    serveRaw("/babble", "this is not HTTP");
    serveRaw("/broken", "HTTP/1.0 500 Oops\r\n\r\n<p>Oops");
    serveRaw("/short", "HTTP/1.0 200 OK\r\nContent-Length: 99\r\n\r\n<p>Cut");
    redirect("/loop", "/loop");
    redirect("/to-file", "file://" + dataFile("secret.html"));
    redirect("/to-asset", web::AssetOrigin + std::string("/popup/andwhatsnew.html"));

    std::vector<std::string> addresses{WebServer().url("/down"), "file://" + dataFile("secret.html"), "nonsense",
                                       web::AssetOrigin + repeated("/..", 20) + dataFile("secret.html")};
    for (const char* path :
         {"/missing", "/huge", "/binary", "/archive", "/babble", "/broken", "/short", "/loop", "/to-file", "/to-asset"})
        addresses.push_back(url(path));
    for (const auto& address : addresses) {
        visit(address);
        EXPECT_TRUE(showsText("sorry")) << address;
        EXPECT_EQ(pageText(*view), "") << address;
    }
}

TEST_F(WebViewTest, GoesOnSteppingWhileTheServerIsSilentAndGivesUpInTime) {
    serveRaw("/silent", "");
    begin(url("/silent"));
    while (requests().empty())
        step();
    step(60);
    EXPECT_TRUE(showsText("wait"));

    view.reset();
    begin(url("/silent"), 50ms);
    finishLoading(*this, *view);
    EXPECT_TRUE(showsText("sorry"));
    EXPECT_THAT(warnings, ElementsAre(HasSubstr("/silent")));
}

TEST_F(WebViewTest, OutlivesPagesThatCrashHangOrExhaustTheLayout) {
    const std::string pages[] = {"<html style='display: table-row'>", repeated("<table><tr><td>", 200),
                                 "<table><tr><td colspan=2000000000>a"};
    for (const auto& page : pages) {
        serve("/hostile", page);
        begin(url("/hostile"), 500ms);
        finishLoading(*this, *view);
        EXPECT_TRUE(showsText("sorry")) << page;
    }
    showPage("Fine");
    EXPECT_EQ(pageText(*view), "Fine");
}

TEST_F(WebViewTest, ShowsALongManualToItsEnd) {
    // Over half a MiB and 120,000 words, as long manuals are.
    showPage(repeated("<p>Each of these words is one more mark.", 15000) + "<p>End");
    EXPECT_THAT(pageText(*view), testing::EndsWith("End"));
}

TEST_F(WebViewTest, ShowsAPageWhoseLengthsWouldOverflow) {
    for (const char* style : {"height: 2000000000px; border: 2000000000px solid; padding: 2000000000px",
                              "height: 1e30px; border-top: 1e999em solid; padding-bottom: 3e38pt",
                              "height: 100px; padding: 2000000000in 0 2000000000in"}) {
        showPage(fmt::format("<div style='box-sizing: border-box; {}'>Inside</div><p>After", style));
        EXPECT_FALSE(showsText("sorry")) << style;
        EXPECT_GT(view->page().size.height, 0) << style;
    }
}

TEST_F(WebViewTest, AFetchedPageReachesNeitherFilesNorAssets) {
    redPng(30);
    showPage(fmt::format("<a href='{0}/popup/andwhatsnew.html'>Asset</a><a href='file://{1}'>File</a>"
                         "<img src='file://{1}'><img src='{0}/5etc/b_x.png'>",
                         web::AssetOrigin, dataFile("red.png")));
    EXPECT_EQ(pageText(*view), "AssetFile");
    EXPECT_TRUE(view->page().links.empty());
    EXPECT_TRUE(std::ranges::none_of(view->page().marks, [](const auto& mark) { return mark.image.has_value(); }));
}

TEST_F(WebViewTest, LeavesOutAnImageWithTooManyPixels) {
    serve("/dir/vast.png", redPng(4100), "image/png");
    showPage("<img src=vast.png>Text");
    EXPECT_EQ(pageText(*view), "Text");
    EXPECT_EQ(view->page().marks.size(), 1U);

    // Small as a file, but decoding it would take more memory than a page has.
    const std::string huge = plainPng(11000, 11000, Red);
    ASSERT_LT(huge.size(), 1U << 20);
    serve("/dir/huge.png", huge, "image/png");
    serve("/dir/small.png", redPng(20), "image/png");
    showPage("<img src=huge.png><img src=small.png>Text");
    EXPECT_EQ(pageText(*view), "Text");
    EXPECT_EQ(std::ranges::count_if(view->page().marks, [](const auto& mark) { return mark.image.has_value(); }), 1);
}

TEST_F(WebViewTest, MeasuresAnSvgPictureByItsRootBeforeDrawingIt) {
    const std::string square = "<rect width='100%' height='100%' fill='red'/></svg>";
    serve("/dir/box.svg", "<?xml version='1.0'?><svg xmlns='http://www.w3.org/2000/svg' viewBox='0, 0 40 20'>" + square,
          "image/svg+xml");
    serve("/dir/inches.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='0.5in' height='24px'>" + square,
          "image/svg+xml");
    serve("/dir/vast.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='20000' height='20000'>" + square,
          "image/svg+xml");
    showPage("<img src=box.svg><img src=vast.svg><img src=inches.svg>");
    std::vector<std::pair<float, float>> sizes;
    for (const auto& mark : view->page().marks)
        sizes.emplace_back(mark.box.width, mark.box.height);
    EXPECT_THAT(sizes, ElementsAre(std::pair(40.0F, 20.0F), std::pair(48.0F, 24.0F)));
}

TEST_F(WebViewTest, SizesImagesByTheirAttributesUnlessAStyleSays) {
    serve("/dir/wide.png", plainPng(200, 100, Red), "image/png");
    const struct {
        std::string attributes;
        web::Box expected;
    } cases[] = {
        {"width=100 height=100", {0, 0, 100, 100}},
        {"width=100", {0, 0, 100, 50}},
        {"height='25'", {0, 0, 50, 25}},
        {"width=50%", {0, 0, 480, 240}},
        {"width=100 style='width: 40px'", {0, 0, 40, 20}},
        {"width=100 height=10 class=styled", {0, 0, 60, 10}},
        {"width=nonsense", {0, 0, 200, 100}},
    };
    for (const auto& [attributes, expected] : cases) {
        showPage("<style>.styled { width: 60px }</style><img src=wide.png " + attributes + ">");
        ASSERT_EQ(view->page().marks.size(), 1U) << attributes;
        const web::Box box = view->page().marks[0].box;
        EXPECT_EQ(std::tie(box.width, box.height), std::tie(expected.width, expected.height)) << attributes;
        EXPECT_EQ(view->page().size.width, 960) << attributes;
    }
}

TEST_F(WebViewTest, ReadsTheCharacterSetThatTheServerOrThePageNames) {
    const std::string latin = "<p>Caf\xE9 cr\xE8me";
    const struct {
        std::string type;
        std::string body;
        std::string text;
    } cases[] = {
        {"text/html; charset=ISO-8859-1", latin, "Cafécrème"},
        {"text/html", "<meta charset='iso-8859-1'>" + latin, "Cafécrème"},
        {"text/html", "<meta http-equiv=Content-Type content='text/html; charset=windows-1252'>" + latin, "Cafécrème"},
        {"text/html", "<meta http-equiv=\"content-type\" content=\"text/html;charset=Shift_JIS\"><p>\x82\xA0\x8A\xBF",
         "あ漢"},
        {"text/html; charset=utf-8", "<meta charset=iso-8859-1><p>Caf\xC3\xA9", "Café"},
        {"text/html", "<!-- <meta charset=iso-8859-1> --><p>Caf\xC3\xA9", "Café"},
        {"text/html", "<!--" + std::string(1024, '-') + "--><meta charset=iso-8859-1><p>Caf\xC3\xA9", "Café"},
        {"text/html", "<p>Bad \x80\xFF\xC3 bytes<p>and what follows", "Bad\uFFFD\uFFFD\uFFFDbytesandwhatfollows"},
        {"text/html; charset=no-such-set", "<p>Caf\xC3\xA9", "Café"},
        {"text/html; charset=\"\"", "<p>Caf\xC3\xA9", "Café"},
        {"text/html", "<meta charset=no-such-set><meta charset=windows-1252>" + latin, "Cafécrème"},
        // A byte order mark beats the server and the page.
        {"text/html; charset=windows-1252", "\xEF\xBB\xBF<meta charset=windows-1252><p>Caf\xC3\xA9", "Café"},
        {"text/html; charset=utf-8", "\xFF\xFE" + utf16(u"<p>Caf\xE9 \x6F22", false), "Café漢"},
        {"text/html; charset=windows-1252", "\xFE\xFF" + utf16(u"<meta charset=windows-1252><p>Caf\xE9 \x6F22", true),
         "Café漢"},
        {"text/html", "\xFF\xFE" + utf16(u"<p>a\xD83D b\xDC00", false) + "c", "a\uFFFDb\uFFFD\uFFFD"},
        // A page that can be read as far as its meta tag is no UTF-16.
        {"text/html", "<meta charset=utf-16><p>Caf\xC3\xA9", "Café"},
        {"text/html", "<meta charset=utf-32><p>Caf\xC3\xA9", "Café"},
        // Past U+10FFFF, five and six bytes long, overlong, a surrogate, and cut short.
        {"text/html",
         "<p>a\xF4\x90\x80\x80"
         "b\xF8\x88\x80\x80\x80"
         "c\xFC\x84\x80\x80\x80\x80"
         "d\xC0\xAF"
         "e\xE0\x80\xAF"
         "f\xED\xA0\x80"
         "g\xE2\x82"
         "h\xF0\x9F\x98",
         "a" + repeated("\uFFFD", 4) + "b" + repeated("\uFFFD", 5) + "c" + repeated("\uFFFD", 6) + "d" +
             repeated("\uFFFD", 2) + "e" + repeated("\uFFFD", 3) + "f" + repeated("\uFFFD", 3) + "g\uFFFDh\uFFFD"},
    };
    for (const auto& [type, body, text] : cases) {
        serve("/page", body, type);
        visit(url("/page"));
        EXPECT_EQ(pageText(*view), text) << body;
    }
}

TEST_F(WebViewTest, LeavesOutStyleRulesNestedInOthersAndKeepsTheRest) {
    serve("/style.css",
          "body { .note { margin: 0; padding: 100px } color: #00f } /* { */ @media screen { p { font-size: 40px } }",
          "text/css");
    showPage("<link rel=stylesheet href=/style.css><p style='margin: 0'>Text");
    ASSERT_EQ(pageText(*view), "Text");
    const web::Mark& word = view->page().marks.at(0);
    EXPECT_EQ(word.box.x, 0);
    EXPECT_EQ(word.color, (Color{0, 0, 255}));
    EXPECT_EQ(word.word.size, 40);
}

TEST_F(WebViewTest, TakesColoursFromCustomPropertiesAndTheLightScheme) {
    serve("/style.css",
          ":root { --page: #0000ff; --ink: #ff0000 } html { background-color: var(--page) } p { color: var(--ink) } "
          "b { color: var(--unset) } @media (prefers-color-scheme: dark) { :root { --page: #000 } p { color: #fff } }",
          "text/css");
    showPage("<link rel=stylesheet href=/style.css><style>@media (prefers-color-scheme: dark) { html { background: "
             "black } } div { .nested { margin: 0; padding: 100px } }</style><div><p style='margin: 0'>Text <b>Bold");
    EXPECT_EQ(view->page().background, (Color{0, 0, 255}));
    ASSERT_EQ(pageText(*view), "TextBold");
    for (const auto& mark : view->page().marks) {
        EXPECT_EQ(mark.color, (Color{255, 0, 0})) << mark.word.text;
        EXPECT_LT(mark.box.x, 60) << mark.word.text;
    }
}

TEST_F(WebViewTest, CutsBorderCornersAndDrawsThemInTheTextColour) {
    // A triangle pointing right, as pages make their arrows, then a box whose sides differ.
    showPage(
        "<p style='margin: 0; color: red'><span style='display: inline-block; box-sizing: border-box; width: 60px; "
        "height: 60px; border-left: 60px solid currentColor; border-top: 30px solid transparent; border-bottom: "
        "30px solid transparent'></span></p>"
        "<div style='width: 60px; height: 60px; border: 30px solid; border-color: red blue; color: black'></div>");
    const Bitmap shown = frame();
    const auto at = [&](float x, float y) {
        return shown.at(static_cast<int>(x * 4 / 3), static_cast<int>(y * 4 / 3));
    };
    EXPECT_EQ(at(5, 30), Red);
    EXPECT_EQ(at(55, 30), Red);
    EXPECT_EQ(at(55, 5), Blank);
    EXPECT_EQ(at(5, 55), Red);
    EXPECT_EQ(at(55, 55), Blank);

    const float top = view->page().size.height - 120;
    EXPECT_EQ(at(20, top + 5), Red) << "the top side, above the diagonal";
    EXPECT_EQ(at(5, top + 20), Blue) << "the left side, below it";
    EXPECT_EQ(at(100, top + 60), Blue);
    EXPECT_EQ(std::ranges::count(shown.pixels, 0xFF000000), 0);
}

} // namespace
