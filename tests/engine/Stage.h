#pragma once

#include "tests/support/Harness.h"

#include <gmock/gmock.h>

#include <fstream>

namespace testing_support {

/// The engine alone, with an empty scene and an asset folder that the test fills.
class Stage : public ::testing::Test {
protected:
    static constexpr std::uint32_t Red = 0xFFFF0000;
    static constexpr std::uint32_t Green = 0xFF00FF00;
    static constexpr std::uint32_t Blue = 0xFF0000FF;
    static constexpr std::uint32_t Dark = 0xFF000000;

    Stage() { harness.show(scene); }

    /// An image of 40 x 20 units with one colour on its left half and another on its right.
    std::string image(const std::string& name, std::uint32_t left = Red, std::uint32_t right = Red) {
        engine::Bitmap bitmap(80, 40);
        for (int y = 0; y < bitmap.height; ++y) {
            for (int x = 0; x < bitmap.width; ++x)
                bitmap.at(x, y) = x < bitmap.width / 2 ? left : right;
        }
        bitmap.savePng(assets.path() + '/' + name);
        return name;
    }

    void file(const std::string& name, const std::string& content) {
        std::ofstream(assets.path() + '/' + name) << content;
    }

    /// The colour that a frame drawn now has at this screen point.
    std::uint32_t pixel(int x, int y) {
        const engine::Bitmap frame = harness.frame();
        return frame.at(x, frame.height - 1 - y);
    }

    std::function<void()> note(const std::string& what) {
        return [this, what] { notes.push_back(what); };
    }

    TempFolder assets;
    Harness harness{{.assetFolder = assets.path()}};
    Ref<engine::Layer> scene = engine::layer();
    std::vector<std::string> notes;
};

} // namespace testing_support
