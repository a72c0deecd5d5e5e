/*
 * Checks the baked sounds as files on disk and the parser on faulty text held in memory. The sound
 * tests decode each file into a Signal and measure it with the same functions that the mixer uses.
 * The loop test also parses the tune's source, to learn the length that the file should have.
 */
#include "Parser.h"
#include "Signal.h"

#include <gtest/gtest.h>
#include <sndfile.hh>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace sound {
namespace {

Signal load(const std::filesystem::path& path) {
    SndfileHandle file(path.string());
    Signal signal(static_cast<std::size_t>(file.frames()));
    // The samples arrive interleaved, left then right, which is just how a vector of Frames lies
    // in memory.
    file.readf(signal.at(0).data(), file.frames());
    return signal;
}

TEST(BakedSounds, AreLevelAndNeverClipped) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(BAKED_SOUNDS)) {
        SCOPED_TRACE(entry.path());
        const Signal signal = load(entry.path());
        EXPECT_NEAR(loudnessOf(signal), -19, 5);
        EXPECT_LT(peakOf(std::ranges::max(signal, {}, peakOf)), 0.95);
        ++count;
    }
    // An empty folder would pass the loop above without one check, so the count has to be tested
    // too.
    EXPECT_GE(count, 45);
}

TEST(BakedSounds, MusicLoopsWithoutGapOrClick) {
    for (const std::string name : {"bgm1.mp3", "bgm2.mp3"}) {
        SCOPED_TRACE(name);
        std::ifstream source(MUSIC_SOURCES "/" + name + ".sound");
        const Signal loop = load(BAKED_SOUNDS "/" + name);
        // This must stop the test, not just mark it: the lines below look at the first 64 frames
        // and the last 20 ms.
        ASSERT_GE(loop.size(), framesIn(45));
        EXPECT_EQ(loop.size(), framesIn(parse(source, name).loopLength));

        // The last bar still rings at the start, and the step across the seam is like those just before it.
        EXPECT_GT(peakOf(*std::ranges::max_element(loop.begin(), loop.begin() + 64, {}, peakOf)), 0.01);
        for (const std::size_t side : {0, 1}) {
            float largestStep = 0;
            for (std::size_t i = loop.size() - framesIn(0.02); i < loop.size(); ++i)
                largestStep = std::max(largestStep, std::abs(loop[i][side] - loop[i - 1][side]));
            EXPECT_LE(std::abs(loop.front()[side] - loop.back()[side]), largestStep);
        }
    }
}

TEST(SoundSources, AFaultNamesItsFileAndLine) {
    for (const std::string fault : {"horn: h4", "horn: c4:4 d4 e4 |", "tuba: c2", "horn: $missing", "phrase a $a",
                                    "tempo fast", "noise colour=1", "voice vowels=x", "sine length=-1", "part horn"}) {
        std::istringstream text("# A tune.\npart horn program=60\n" + fault);
        try {
            parse(text, "tune.sound");
            ADD_FAILURE() << "accepted: " << fault;
        } catch (const std::runtime_error& error) {
            EXPECT_TRUE(std::string(error.what()).starts_with("tune.sound:3: ")) << error.what();
        }
    }
}

} // namespace
} // namespace sound
