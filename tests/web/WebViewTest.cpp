#include "engine/platform/System.h"
#include "tests/support/WebServer.h"
#include "ui/WebviewManager.h"

#include <fmt/core.h>
#include <gmock/gmock.h>
#include <png.h>

#include <fstream>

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
        const WebView::Setup setup{fonts, "wait", "sorry", timeLimit};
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
        return fileBytes(dataFile("red.png"));
    }

    std::uint32_t topLeft() { return frame().at(10, 10); }

    const web::Face& faceOf(const web::Mark& mark) const { return fonts.at(mark.word.font); }

    std::vector<web::Face> fonts = velmora::WebviewManager::pageFonts();
    Ref<WebView> view;
};

TEST_F(WebViewTest, DrawsImagesAndStyledTextFoundRelativeToTheRedirectedPage) {
    serve("/dir/red.png", redPng(30), "image/png");
    serve("/style.css", "body { margin: 0; color: #00f; font-size: 150px } img { display: block }", "text/css");
    serve("/dir/page", "<link rel=stylesheet href=../style.css><img src=red.png><img src=gone.png>한<p>あ");
    redirect("/start", "/dir/page");
    language = "ja";
    fonts = velmora::WebviewManager::pageFonts();
    visit(url("/start"));

    EXPECT_EQ(pageText(*view), "한あ");
    EXPECT_FALSE(showsText("wait"));
    const Bitmap shown = frame();
    EXPECT_EQ(shown.at(35, 35), Red);
    EXPECT_EQ(shown.at(45, 35), Blank);
    EXPECT_GT(std::ranges::count(shown.pixels, Blue), 2000);
    EXPECT_EQ(faceOf(view->page().marks.at(1)).path, "fonts/NanumBarunGothic.ttf") << "the Japanese font has no Hangul";
    EXPECT_EQ(faceOf(view->page().marks.at(2)).path, "fonts/Mplus1-Regular.otf");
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

TEST_F(WebViewTest, LeavesOutPicturesWithLyingHeadersAndShowsTheRest) {
    const std::string lies[] = {
        std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x08\x06\0\0\0", 29),
        "BM" + std::string(12, '\0') + std::string("\x28\0\0\0\0\0\0\x80\x0A\0\0\0", 12),
        "<svg xmlns='http://www.w3.org/2000/svg' width='1e300' height='nan'><rect width='9' height='9'/></svg>",
        "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 -50 -50'><rect width='9' height='9'/></svg>",
        // A logical screen of 10 x 10, and a frame of 20000 x 20000.
        std::string("GIF89a\x0A\0\x0A\0\0\0\0\x2C\0\0\0\0\x20\x4E\x20\x4E\0\x02\x02\x4C\x01\0\x3B", 29),
    };
    serve("/dir/small.png", redPng(20), "image/png");
    for (const std::string& lie : lies) {
        serve("/dir/lie", lie, "image/png");
        showPage("Before<img src=lie><img src=small.png>After");
        EXPECT_EQ(pageText(*view), "BeforeAfter") << testing::PrintToString(lie);
        EXPECT_EQ(std::ranges::count_if(view->page().marks, [](const auto& mark) { return mark.image.has_value(); }), 1)
            << testing::PrintToString(lie);
    }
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

const web::Mark* wordMark(const web::Page& page, const std::string& text) {
    const auto found = std::ranges::find_if(page.marks, [&](const auto& mark) { return mark.word.text == text; });
    return found != page.marks.end() ? &*found : nullptr;
}

bool filledWith(const web::Page& page, Color color) {
    return std::ranges::any_of(page.marks, [&](const auto& mark) { return !mark.isWord() && mark.color == color; });
}

TEST_F(WebViewTest, ShowsATablesHeaderFirstAndItsFooterLastWithTheRulesOfItsBorder) {
    showPage("<table border=1><tfoot><tr><td>Foot</td></tr></tfoot><thead><tr><th>Head</th></tr></thead>"
             "<tbody><tr><td>Body</td></tr></tbody></table><table border=0><tr><td>Plain</table>");
    EXPECT_EQ(pageText(*view), "HeadBodyFootPlain");
    const web::Page& page = view->page();
    EXPECT_LT(wordMark(page, "Head")->box.y, wordMark(page, "Body")->box.y);
    EXPECT_LT(wordMark(page, "Body")->box.y, wordMark(page, "Foot")->box.y);
    // The table's frame and each of the three cells' four sides; none for the plain table.
    EXPECT_EQ(std::ranges::count_if(page.marks,
                                    [](const auto& mark) {
                                        return mark.color == Color{128, 128, 128};
                                    }),
              16);
}

TEST_F(WebViewTest, MapsPresentationalAttributesBelowThePagesOwnRules) {
    constexpr Color Red{255, 0, 0};
    const struct {
        std::string body;
        float x;
        Color color;
    } cases[] = {
        {"<table cellpadding=10><tr><td>Word</table>", 12, Black},
        {"<table cellspacing=0 cellpadding='0'><tr><td>Word</table>", 0, Black},
        {"<table width=400 align=center cellspacing=0 cellpadding=0><tr><td>Word</table>", 280, Black},
        {"<table width=50% cellspacing=0><tr><td align=right>Word</table>", 480 - 1 - 40, Black},
        {"<table><tr align=center><td width=300>Word</table>", 131, Black},
        {"<table><tr><th align=left width=300>Word</table>", 3, Black},
        {"<center><div align=left>Word</div></center>", 0, Black},
        {"<font color=ff0000>Word</font>", 0, Red},
        {"<font color='#00f' style='color: red'>Word</font>", 0, Red},
        {"<body text=red>Word", 0, Red},
        {"<body link=chucknorris><a href=#x>Word</a>", 0, Color{192, 0, 0}},
        {"<img align=left hspace=25 width=10 height=10 src=none.png>Word", 25 + 10 + 25, Black},
    };
    for (const auto& [body, x, color] : cases) {
        showPage(body);
        const web::Mark* word = wordMark(view->page(), "Word");
        ASSERT_NE(word, nullptr) << body;
        EXPECT_NEAR(word->box.x, x, 1) << body;
        EXPECT_EQ(word->color, color) << body;
    }

    showPage("<style>.blue { background-color: blue }</style><table bgcolor=red><tr><td bgcolor=red class=blue>Cell"
             "</table><font size=7>Big</font><font size=-1>Small</font>");
    EXPECT_TRUE(filledWith(view->page(), Red));
    EXPECT_TRUE(filledWith(view->page(), Color{0, 0, 255}));
    EXPECT_EQ(wordMark(view->page(), "Big")->word.size, 48);
    EXPECT_LT(wordMark(view->page(), "Small")->word.size, 16);
}

TEST_F(WebViewTest, LeftAlignsATablesTextInsideCenterOnlyForAPageInQuirksMode) {
    const std::string table = "<body style='margin: 0'><center><table width=400 cellspacing=0 cellpadding=0><tr><td>"
                              "Word</table>";
    const struct {
        std::string doctype;
        bool quirks;
    } cases[] = {
        {"", true},
        {"<!-- old --><!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">", true},
        {"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">", true},
        {"<!DOCTYPE html>", false},
        {"<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
         "\"http://www.w3.org/TR/html4/loose.dtd\">",
         false},
        {"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
         "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">",
         false},
    };
    for (const auto& [doctype, quirks] : cases) {
        serve("/page", doctype + table);
        visit(url("/page"));
        const web::Mark* word = wordMark(view->page(), "Word");
        ASSERT_NE(word, nullptr) << doctype;
        // The table itself is centred either way.
        EXPECT_EQ(word->box.x == 280, quirks) << doctype;
        EXPECT_GE(word->box.x, 280) << doctype;
    }
}

TEST_F(WebViewTest, ShowsPagesNestedDeeperThanALayoutCanFollow) {
    const std::string pages[] = {
        "<p>Top" + repeated("<div>", 5000) + "Deep" + repeated("</div>", 5000) + "<p>End",
        "<p>Top" + repeated("<div>", 20000) + "Deep" + repeated("</div>", 20000) + "<p>End",
        "<p>Top" + repeated("<div>", 52000) + "Deep<p>End",
        "<p>Top" + repeated("<b>", 85000) + "Deep<p>End",
        "<p>Top" + repeated("<ul><li>", 1000) + "Deep" + repeated("</ul>", 999) + "<p>End",
    };
    for (const auto& page : pages) {
        serve("/deep", page);
        visit(url("/deep"));
        EXPECT_EQ(pageText(*view), "TopDeepEnd") << page.substr(0, 40);
    }
    // Below the cap nothing changes: the innermost box keeps all its ancestors' padding.
    showPage(repeated("<div style='padding-left: 1px'>", 100) + "Word");
    EXPECT_EQ(wordMark(view->page(), "Word")->box.x, 100);
}

/// The fills of a page, as 0xAARRGGBB, in the order they are drawn.
std::vector<std::uint32_t> fills(const web::Page& page) {
    std::vector<std::uint32_t> colours;
    for (const auto& mark : page.marks)
        if (!mark.isWord() && !mark.image)
            colours.push_back(static_cast<std::uint32_t>(std::lround(mark.opacity * 255)) << 24U |
                              static_cast<std::uint32_t>(mark.color.red) << 16U |
                              static_cast<std::uint32_t>(mark.color.green) << 8U | mark.color.blue);
    return colours;
}

TEST_F(WebViewTest, ReadsEveryFormOfColourAsABrowserDoesAndDropsWhatIsNoColour) {
    constexpr std::optional<std::uint32_t> Unreadable;
    const struct {
        const char* form;
        std::optional<std::uint32_t> colour;
    } cases[] = {
        {"red", 0xFFFF0000},
        {"RebeccaPurple", 0xFF663399},
        {"mediumpurple", 0xFF9370DB},
        {"transparent", 0},
        {"#F80", 0xFFFF8800},
        {"#f808", 0x88FF8800},
        {"#ff880080", 0x80FF8800},
        {"rgb(255, 136, 0)", 0xFFFF8800},
        {"rgb(100%, 50%, 0%)", 0xFFFF8000},
        {"rgba(255,136,0,0.5)", 0x80FF8800},
        {"rgb(255 136 0 / 25%)", 0x40FF8800},
        {"rgba(300, -20, 0, 2)", 0xFFFF0000},
        {"hsl(120, 100%, 25%)", 0xFF008000},
        {"hsla(240, 100%, 50%, .5)", 0x800000FF},
        {"HSL(0.5turn 100% 50% / 1)", 0xFF00FFFF},
        {"hsl(-240deg 100 50)", 0xFF00FF00},
        {"hsl(none 100% 50% / none)", 0},
        {"currentColor", 0xFF008000},
        {"hsl(120, 100, 50)", Unreadable},
        {"rgb(255, 0 0)", Unreadable},
        {"rgb(100%, 0, 0)", Unreadable},
        {"rgb(1 2 3 4)", Unreadable},
        {"rgb(1 2)", Unreadable},
        {"rgb(1, 2, 3, none)", Unreadable},
        {"#ff00f", Unreadable},
        {"nocolour", Unreadable},
        {"12px", Unreadable},
    };
    for (const auto& [form, colour] : cases) {
        // Directly, an unreadable colour leaves the colour of the rule before it. Through a custom property it
        // leaves the colour unset, which for a background is none.
        showPage(fmt::format("<style>div {{ height: 10px; color: #008000; background-color: #000080 }}</style>"
                             "<div style='background-color: {0}'></div>"
                             "<div style=\"--c: {0}; background-color: var(--c)\"></div>",
                             form));
        std::vector<std::uint32_t> expected;
        for (const std::uint32_t fill : {colour.value_or(0xFF000080), colour.value_or(0)})
            if (fill >> 24U != 0)
                expected.push_back(fill);
        EXPECT_THAT(fills(view->page()), testing::ElementsAreArray(expected)) << form;
    }
}

TEST_F(WebViewTest, ReadsColoursInStyleSheetsShorthandsAndCustomProperties) {
    serve("/style.css",
          ":root { --ink: hsl(0 100% 25%); --page: hsla(120, 100%, 25%, 1) } html { background: var(--page) } "
          "p { margin: 0; color: var(--ink) } .dropped { color: blue; color: hsl(1, 2, 3) } "
          ".framed { height: 10px; border: 5px solid hsl(240deg 100% 50%) }",
          "text/css");
    showPage("<link rel=stylesheet href=/style.css><p>Dark<p class=dropped>Blue<div class=framed></div>"
             "<p style='color:rgb(0 0 255/50%)'>Half");
    EXPECT_EQ(view->page().background, (Color{0, 128, 0}));
    std::vector<std::tuple<std::string, Color, float>> words;
    for (const auto& mark : view->page().marks)
        if (mark.isWord())
            words.emplace_back(mark.word.text, mark.color, std::round(mark.opacity * 100) / 100);
    EXPECT_THAT(words,
                ElementsAre(std::tuple("Dark", Color{128, 0, 0}, 1.0F), std::tuple("Blue", Color{0, 0, 255}, 1.0F),
                            std::tuple("Half", Color{0, 0, 255}, 0.5F)));
    EXPECT_THAT(fills(view->page()), testing::Each(0xFF0000FF));
    EXPECT_EQ(fills(view->page()).size(), 4U);
}

TEST_F(WebViewTest, DrawsBoldItalicAndMonospaceTextInFacesOfTheirOwn) {
    showPage(
        "<style>.heavy { font-weight: 700 } .oblique { font-style: oblique } "
        ".family { font-family: 'No Such Face', monospace } :root { --heavy: 700; --mono: monospace } "
        ".vheavy { font-weight: var(--heavy) } .vmono { font-family: var(--mono) } .unset { font-weight: var(--no) }"
        "</style><p><span class=vheavy>Through <span>Inside</span></span> <span class=vmono>Mono</span> "
        "<b><span class=unset>Kept</span></b> <a class=vheavy href=x>Linked</a>"
        "<p>Plain 한글 <b>Bold</b> <strong>Strong</strong> <span class=heavy>Heavy</span> <i>Italic</i> <em>Em</em> "
        "<span class=oblique>Oblique</span> <i>기울임</i> <b><i>Both</i></b> <code>Code</code> "
        "<span class=family>Family</span> <kbd><b>Key</b></kbd><h2>Heading</h2>"
        "<table><tr><th>Header</th></tr></table><pre>iiii\nMMMM</pre>");
    const struct {
        std::string word;
        std::string face;
        bool slanted = false;
    } cases[] = {
        {"Plain", "fonts/NanumBarunGothic.ttf"},
        {"한글", "fonts/NanumBarunGothic.ttf"},
        {"Bold", "fonts/08SeoulNamsanEB.ttf"},
        {"Strong", "fonts/08SeoulNamsanEB.ttf"},
        {"Heavy", "fonts/08SeoulNamsanEB.ttf"},
        {"Heading", "fonts/08SeoulNamsanEB.ttf"},
        {"Header", "fonts/08SeoulNamsanEB.ttf"},
        {"Italic", "fonts/DejaVuSans-Oblique.ttf"},
        {"Em", "fonts/DejaVuSans-Oblique.ttf"},
        {"Oblique", "fonts/DejaVuSans-Oblique.ttf"},
        {"기울임", "fonts/NanumBarunGothic.ttf", true},
        {"Both", "fonts/DejaVuSans-BoldOblique.ttf"},
        {"Code", "fonts/DejaVuSansMono.ttf"},
        {"Family", "fonts/DejaVuSansMono.ttf"},
        {"Key", "fonts/DejaVuSansMono-Bold.ttf"},
        {"iiii", "fonts/DejaVuSansMono.ttf"},
        // Through custom properties, and inherited from a face that one gave.
        {"Through", "fonts/08SeoulNamsanEB.ttf"},
        {"Inside", "fonts/08SeoulNamsanEB.ttf"},
        {"Mono", "fonts/DejaVuSansMono.ttf"},
        {"Kept", "fonts/08SeoulNamsanEB.ttf"},
        {"Linked", "fonts/08SeoulNamsanEB.ttf"},
    };
    std::map<std::string, const web::Mark*> words;
    for (const auto& mark : view->page().marks)
        words[mark.word.text] = &mark;
    for (const auto& [word, face, slanted] : cases) {
        ASSERT_TRUE(words.contains(word)) << word;
        EXPECT_EQ(faceOf(*words[word]).path, face) << word;
        EXPECT_EQ(faceOf(*words[word]).slanted, slanted) << word;
    }
    EXPECT_EQ(words["iiii"]->box.width, words["MMMM"]->box.width) << "lines of a <pre> keep their columns";
}

TEST_F(WebViewTest, MeasuresExAndChInTheElementsOwnFace) {
    const auto sans = Font::load("fonts/NanumBarunGothic.ttf");
    const auto mono = Font::load("fonts/DejaVuSansMono.ttf");
    ASSERT_NE(sans->xHeight(16), mono->xHeight(16));
    const struct {
        std::string style;
        float width;
    } cases[] = {
        {"width: 20ex", 20 * sans->xHeight(16)},
        {"width: 20CH", 20 * sans->width("0", 16)},
        {"font-size: 32px; width: 10ex", 10 * sans->xHeight(32)},
        {"font-size: 4ex; width: 1em", 4 * sans->xHeight(16)},
        {"font-family: monospace; width: 20ex", 20 * mono->xHeight(16)},
        {"font-family: monospace; width: 20ch", 20 * mono->width("0", 16)},
        {"width: 1px; padding: 0 5ch 0 5ex", 1 + 5 * sans->width("0", 16) + 5 * sans->xHeight(16)},
    };
    for (const auto& [style, width] : cases) {
        showPage("<div style='height: 10px; background: red; " + style + "'></div>");
        ASSERT_EQ(fills(view->page()).size(), 1U) << style;
        EXPECT_NEAR(view->page().marks[0].box.width, width, 1) << style;
    }
}

TEST_F(WebViewTest, FlowsTextAroundFloatsOnEitherSide) {
    showPage("<div style='float: left; width: 200px; height: 60px'>Left box</div>\n"
             "<div style='float: right; width: 150px; height: 30px'>Right box</div>\n"
             "<p style='margin: 0'>" +
             repeated("word ", 300) + "</p>");
    const web::Page& page = view->page();
    ASSERT_NE(wordMark(page, "Left"), nullptr);
    ASSERT_NE(wordMark(page, "Right"), nullptr);
    EXPECT_EQ(wordMark(page, "Left")->box.x, 0);
    EXPECT_EQ(wordMark(page, "Right")->box.x, 960 - 150);
    // Where the lines beside both floats, those beside the left one only and those below them both start and end.
    const struct {
        float top;
        float start;
        float end;
    } bands[] = {{0, 200, 810}, {30, 200, 960}, {60, 0, 960}};
    float starts[3] = {960, 960, 960};
    float ends[3] = {0, 0, 0};
    for (const auto& mark : page.marks) {
        if (mark.word.text != "word")
            continue;
        const int band = mark.box.y < bands[1].top ? 0 : mark.box.y < bands[2].top ? 1 : 2;
        starts[band] = std::min(starts[band], mark.box.x);
        ends[band] = std::max(ends[band], mark.box.right());
    }
    for (int band = 0; band < 3; ++band) {
        EXPECT_EQ(starts[band], bands[band].start) << band;
        EXPECT_LE(ends[band], bands[band].end) << band;
        EXPECT_GT(ends[band], bands[band].end - 60) << band;
    }

    // A float is no line's start: the space beside it still parts two words.
    showPage("<p>Before<span style='float: right'>One</span> <span style='float: right'>Two</span>after");
    EXPECT_GE(wordMark(view->page(), "after")->box.x - wordMark(view->page(), "Before")->box.right(), 4);
}

TEST_F(WebViewTest, ShowsASidebarThatANegativeMarginPullsBesideAFloatAsWideAsThePage) {
    // A documentation theme's two columns, with the spaces and line breaks of its markup between them.
    const struct {
        std::string sidebar;
        std::string column;
        float x;
    } cases[] = {
        {"float: left; margin-left: -100%", "margin-left: 230px", 0},
        {"float: right; margin-left: -100%", "margin-right: 230px", 960 - 230},
    };
    for (const auto& [sidebar, column, x] : cases) {
        showPage(
            fmt::format("<div>\n  <div style='float: left; width: 100%'>\n"
                        "    <div style='{}'><p style='margin: 0'>Body text</p></div>\n  </div>\n  <!-- sidebar -->\n"
                        "  <div style='{}; width: 230px'>\n    <h3 style='margin: 0'>Contents</h3>\n  </div>\n"
                        "  <div style='clear: both'></div>\n</div>\n<p>After",
                        column, sidebar));
        const web::Page& page = view->page();
        const web::Mark* contents = wordMark(page, "Contents");
        ASSERT_NE(contents, nullptr) << sidebar;
        EXPECT_EQ(contents->box.x, x) << sidebar;
        EXPECT_EQ(contents->box.y, wordMark(page, "Body")->box.y) << sidebar;
        EXPECT_EQ(wordMark(page, "Body")->box.x, x == 0 ? 230 : 0) << sidebar;
        EXPECT_GT(wordMark(page, "After")->box.y, contents->box.bottom()) << sidebar;
    }
}

} // namespace
