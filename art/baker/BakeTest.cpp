/*
 * Runs the whole baker on small art folders and checks the files and reports that come out. The
 * fixture makes a source folder for each test, and most tests write recipes and drawings, call
 * redrawn() and compare the count with the pictures that a change should reach. State carries over
 * between the bakes of one test through the index in the assets folder, so the order of the steps
 * matters. Picture reads a PNG back and puts its kept part where it lay in the full picture, so
 * tests can use full-size coordinates. Those are in pixels, two to each unit of the drawings.
 */
#include "Bake.h"
#include "engine/gfx/KeptPart.h"

#include <gmock/gmock.h>
#include <png.h>
#include <unistd.h>

namespace baker {
namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

constexpr std::uint32_t Red = 0xff0000ff;
constexpr std::uint32_t Blue = 0x0000ffff;

/// A baked file read back whole, as the game sees it; a pixel is 0xrrggbbaa.
struct Picture {
    explicit Picture(const fs::path& file) {
        png.version = PNG_IMAGE_VERSION;
        EXPECT_TRUE(png_image_begin_read_from_file(&png, file.c_str())) << file;
        // This format names the byte order in memory: alpha first, then blue, green and red. Read
        // as a 32-bit number on a little-endian machine, that gives 0xrrggbbaa.
        png.format = PNG_FORMAT_ABGR;
        std::vector<std::uint32_t> part(png.width * png.height);
        png_image_finish_read(&png, nullptr, part.data(), 0, nullptr);
        // A file that does not say what was kept is taken as the whole picture, at offset zero.
        kept = engine::kept::readHeader(readFile(file))
                   .value()
                   .kept.value_or(engine::kept::Chunk{int(png.width), int(png.height)});
        // Starts out all zero, so whatever lies outside the kept part reads as clear.
        pixels.resize(std::size_t(kept.width) * kept.height);
        for (std::size_t y = 0; y < png.height; ++y)
            std::ranges::copy_n(&part[y * png.width], png.width, &pixels[(kept.top + y) * kept.width + kept.left]);
    }

    std::uint32_t at(int x, int y) const { return pixels.at(y * kept.width + x); }

    png_image png{};
    engine::kept::Chunk kept;
    std::vector<std::uint32_t> pixels;
};

/// A small art folder of its own, with the real fonts and common shapes.
class BakeTest : public testing::Test {
protected:
    BakeTest() {
        // The palette has to be written first: fs::copy puts a file inside its target only if that
        // is already a folder.
        write("palette.txt", "red=#ff0000 blue=#0000ff");
        for (const char* name : {"fonts.txt", "common.svg"})
            fs::copy(fs::path(ART_SOURCES) / name, options.sources);
    }
    ~BakeTest() override { fs::remove_all(folder); }

    void write(const std::string& name, const std::string& text) { writeFile(options.sources / name, text); }
    void draw(const std::string& name, const std::string& body) { write(name, "<svg>\n" + body + "</svg>"); }
    std::string bytes(const std::string& name) { return readFile(options.assets / name); }

    // Also checks that the bake had no errors, so tests of faulty sources call bake() directly.
    int redrawn() {
        const BakeReport report = bake(options);
        EXPECT_THAT(report.errors, IsEmpty());
        return report.redrawn;
    }

    // The process id keeps test processes that run at the same time apart. This must be declared
    // before `options`, whose paths are built from it.
    const fs::path folder = fs::temp_directory_path() / ("velmora-bake-" + std::to_string(getpid()));
    BakeOptions options{.sources = folder / "art", .assets = folder / "assets"};
};

// Counts are a1, a2 and b at first, then none. A change to dot.svg reaches a1 and a2 through the
// include, and a new blue reaches only b, though both drawings share the palette. The last step
// changes no source, so it is the check for a missing file that brings a2 back.
TEST_F(BakeTest, RedrawsOnlyWhatAChangeReaches) {
    write("all.recipes", "a{n=1..2}.png 8x8 a.svg\nb.png 8x8 b.svg");
    draw("a.svg", R"(<include src="dot.svg"/>)");
    draw("dot.svg", R"(<circle r="4" fill="$red"/>)");
    draw("b.svg", R"(<circle r="4" fill="$blue"/>)");
    EXPECT_EQ(redrawn(), 3);
    EXPECT_EQ(redrawn(), 0);

    draw("dot.svg", R"(<circle r="5" fill="$red"/>)");
    EXPECT_EQ(redrawn(), 2);
    write("palette.txt", "red=#ff0000 blue=#0000cc");
    EXPECT_EQ(redrawn(), 1);
    fs::remove(options.assets / "a2.png");
    EXPECT_EQ(redrawn(), 1);
}

TEST_F(BakeTest, DeletesOnlyItsOwnOrphansAndOnlyInAFullBake) {
    write("all.recipes", "{n=a,b,c}.png 8x8 a.svg");
    draw("a.svg", "");
    writeFile(options.assets / "sound.wav", "not a picture");
    EXPECT_EQ(redrawn(), 3);

    // The new size outdates a and b, while c loses its recipe. The partial bake redraws a and
    // leaves c alone; the full one then redraws b and deletes c. The sound stays because the index
    // never listed it.
    write("all.recipes", "{n=a,b}.png 9x9 a.svg");
    options.only = {"a*"};
    EXPECT_EQ(redrawn(), 1);
    EXPECT_TRUE(fs::exists(options.assets / "c.png"));
    options.only = {};
    EXPECT_EQ(redrawn(), 1);
    EXPECT_FALSE(fs::exists(options.assets / "c.png"));
    EXPECT_TRUE(fs::exists(options.assets / "sound.wav"));
}

TEST_F(BakeTest, AFaultySourceFailsEveryTimeAndIsNamed) {
    const std::pair<const char*, const char*> faults[] = {
        {"<g></rect>", "mismatch"},
        {R"(<rect fill="$mauve"/>)", "unknown name 'mauve'"},
        {R"x(<rect x="$(1/0)"/>)x", "no finite value"},
        {R"(<include src="missing.svg"/>)", "missing.svg"},
        {R"(<include src="bad.svg"/>)", "includes itself"},
        {R"(<let pose="leap"/><poses src="a.poses"/>)", "unknown pose 'leap'"},
        {R"(<caption key="nothing" box="0 0 40 10"/>)", "unknown caption"},
        {R"(<caption text="Far too many words" box="0 0 40 10"/>)", "does not fit"},
        {R"(<caption text="한" box="0 0 40 10"/>)", "no glyph"},
    };
    write("all.recipes", "{n=bad,good}.png 40x10 $n.svg");
    write("a.poses", "idle arm=0");
    draw("good.svg", "");
    for (const auto& [body, message] : faults) {
        draw("bad.svg", body);
        // The second attempt has the same sources, and shows that a failure is not recorded as up
        // to date.
        for (int attempt = 0; attempt < 2; ++attempt)
            EXPECT_THAT(bake(options).errors, ElementsAre(AllOf(HasSubstr("bad.svg:2"), HasSubstr(message)))) << body;
    }
    EXPECT_TRUE(fs::exists(options.assets / "good.png"));
}

TEST_F(BakeTest, AFaultyTableIsNamedWithItsLine) {
    // Each row stands second, after a good one: a repeated output, a size without a height, an
    // unclosed brace and a misspelt last word. These throw out of bake() instead of landing in the
    // report.
    for (const char* row : {"a.png 8x8 a.svg", "b.png 8 a.svg", "b{n=1.png 8x8 a.svg", "b.png 8x8 a.svg localized"}) {
        write("all.recipes", std::string("a.png 8x8 a.svg\n") + row);
        EXPECT_THAT([&] { bake(options); }, testing::ThrowsMessage<SourceError>(HasSubstr("all.recipes:2"))) << row;
    }
}

TEST_F(BakeTest, EachLanguageGetsItsWordsAndTheSameBytesEveryTime) {
    write("all.recipes", "a.png 60x20 a.svg localised");
    // The key comes first, then the words for the plain, png_kor and png_jpn copies.
    write("all.captions", "yes Yes 예 はい");
    draw("a.svg", R"(<scatter count="9" seed="2"><circle r="1"/></scatter><caption key="yes" box="0 0 60 20"/>)");
    EXPECT_EQ(redrawn(), 3);
    const std::string korean = bytes("png_kor/a.png");
    EXPECT_NE(korean, bytes("a.png"));
    EXPECT_NE(korean, bytes("png_jpn/a.png"));

    // Removing the assets takes the index too, so all three are drawn afresh. One thread instead
    // of one per core shows that the bytes do not depend on how the work is shared out.
    fs::remove_all(options.assets);
    options.jobs = 1;
    EXPECT_EQ(redrawn(), 3);
    EXPECT_EQ(bytes("png_kor/a.png"), korean);
}

// Both copies define a gradient called "skin", and each must keep its own colour. The figure's
// raise of -90 replaces the shared 45, and cheer takes it over.
TEST_F(BakeTest, AFigurePlacedTwiceKeepsEachPoseAndColour) {
    write("all.recipes", "pair.png 20x10 pair.svg");
    write("common.poses", "rest arm=0\nraise arm=45");
    write("figure.poses", "use common.poses\nraise arm=-90\ncheer from=raise");
    draw("figure.svg", R"x(<poses src="figure.poses"/><linear name="skin" stops="0,$colour,1"/>
        <rect joint="arm" pivot="5 5" x="5" y="4" width="5" height="2" fill="url(#skin)"/>)x");
    draw("pair.svg", R"x(<include src="figure.svg" pose="rest" colour="$red"/>
        <include src="figure.svg" pose="cheer" colour="$blue" transform="translate(10 0)"/>)x");
    EXPECT_EQ(redrawn(), 1);
    const Picture pair(options.assets / "pair.png");
    // At rest the arm covers x 10 to 20 and y 8 to 12 in pixels. Turned by -90 about (5, 5) and
    // moved 10 units right, the other points up and covers x 28 to 32 and y 0 to 10. The last
    // point lies where that arm would be if it had not turned.
    EXPECT_EQ(pair.at(18, 10), Red);
    EXPECT_EQ(pair.at(30, 2), Blue);
    EXPECT_EQ(pair.at(38, 10) & 0xff, 0U);
}

TEST_F(BakeTest, PixelsHaveStraightAlphaAndCropToTheirContent) {
    write("all.recipes", "whole.png 10x10 a.svg\ncropped.png 10x10 a.svg crop");
    draw("a.svg", R"(<rect x="2" y="3" width="4" height="2" fill="$red" opacity="0.2"/>)");
    EXPECT_EQ(redrawn(), 2);
    const Picture whole(options.assets / "whole.png");
    // An opacity of 0.2 is 51 of 255, or 0x33. Red stays at ff; premultiplied, it would be 33 as
    // well.
    EXPECT_EQ(whole.at(4, 6), 0xff000033);
    const Picture cropped(options.assets / "cropped.png");
    EXPECT_EQ(cropped.kept.width, 8);
    EXPECT_EQ(cropped.kept.height, 4);
}

TEST_F(BakeTest, APictureKeepsWhatShowsAndSaysWhereItLiesWhetherItIsOpaqueAndWhichEdgesTakeAColour) {
    using engine::kept::Bleed;
    using engine::kept::Side;
    write("all.recipes", "part.png 10x10 part.svg\nbackdrop.png 4x4 backdrop.svg\nempty.png 4x4 empty.svg");
    draw("part.svg", R"(<rect x="2" y="3" width="4" height="2" fill="$red"/>)");
    draw("backdrop.svg", R"(<rect width="4" height="4" fill="$blue"/>)");
    draw("empty.svg", "");
    EXPECT_EQ(redrawn(), 3);

    // 8 x 4 pixels of red, and a clear one all round; all but the corners take the colour of the red beside them.
    const Picture part(options.assets / "part.png");
    EXPECT_EQ(std::tie(part.png.width, part.png.height), std::tuple(10U, 6U));
    // The red starts at pixel (4, 6), and the clear border moves the kept part one pixel up and
    // left, to (3, 5).
    EXPECT_EQ(std::tie(part.kept.width, part.kept.height, part.kept.left, part.kept.top), std::tuple(20, 20, 3, 5));
    EXPECT_FALSE(part.kept.opaque);
    EXPECT_EQ(part.at(4, 6), Red);
    EXPECT_EQ(part.at(3, 6) & 0xff, 0U);
    // Two sides of 8 and two of 4 make 24. The numbers count pixels row by row in the kept part,
    // which is 10 wide: 1 is in the top row, 10 and 19 are the ends of the second, and 58 is in
    // the bottom row.
    EXPECT_EQ(part.kept.bleeds.size(), 24U);
    EXPECT_THAT(part.kept.bleeds, testing::IsSupersetOf({Bleed{1, Side::Below}, Bleed{10, Side::Right},
                                                         Bleed{19, Side::Left}, Bleed{58, Side::Above}}));

    const Picture backdrop(options.assets / "backdrop.png");
    EXPECT_TRUE(backdrop.kept.opaque);
    EXPECT_EQ(std::tie(backdrop.png.width, backdrop.kept.left, backdrop.kept.width), std::tuple(8U, 0, 8));
    EXPECT_THAT(backdrop.kept.bleeds, IsEmpty());
    // With nothing to show, the header has no kept part at all.
    EXPECT_FALSE(engine::kept::readHeader(bytes("empty.png")).value().kept);
}

} // namespace
} // namespace baker
