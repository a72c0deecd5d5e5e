#include "browser/FontConfig.h"

#include <fmt/core.h>

#include <algorithm>
#include <array>

namespace browser {

using namespace engine;
using namespace engine::web;
namespace {

constexpr std::array ProportionalFamilies = {"sans-serif", "serif", "sans", "cursive", "fantasy", "system-ui"};
/// The generic name and families of fixed width that pages name, none of which the tree has: all take the monospace
/// faces.
constexpr std::array MonospaceFamilies = {"monospace",
                                          "Courier",
                                          "Courier New",
                                          "Courier 10 Pitch",
                                          "Nimbus Mono L",
                                          "Nimbus Mono PS",
                                          "FreeMono",
                                          "Liberation Mono",
                                          "Cousine",
                                          "Lucida Console",
                                          "Lucida Sans Typewriter",
                                          "Andale Mono",
                                          "Monaco",
                                          "Menlo",
                                          "SF Mono",
                                          "ui-monospace",
                                          "Consolas",
                                          "Inconsolata",
                                          "Source Code Pro",
                                          "Fira Mono",
                                          "Fira Code",
                                          "Ubuntu Mono",
                                          "Roboto Mono",
                                          "Noto Mono",
                                          "Noto Sans Mono",
                                          "Droid Sans Mono",
                                          "Bitstream Vera Sans Mono",
                                          "JetBrains Mono",
                                          "Cascadia Code",
                                          "Cascadia Mono",
                                          "IBM Plex Mono",
                                          "PT Mono"};
constexpr const char* TextFamily = "velmora text";
constexpr const char* MonoFamily = "velmora mono";
/// The family that a face found for upright text of a family that the tree has only slanted is renamed to, so that
/// WebKit takes it for no match and goes on to the page's next family.
constexpr const char* NoUprightFace = "velmora no upright face";

std::string escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

/// Every file gets a family of its own beside its real ones, so that a rule can name exactly that file.
std::string familyOf(std::size_t file) {
    return fmt::format("velmora face {}", file);
}

std::string prepend(const std::string& to, const std::vector<std::string>& families) {
    std::string edit = R"(<edit name="family" mode="prepend" binding="strong">)";
    for (const std::string& family : families)
        edit += "<string>" + escaped(family) + "</string>";
    return fmt::format("<match target=\"pattern\"><test name=\"family\"><string>{}</string></test>{}</edit></match>\n",
                       escaped(to), edit);
}

} // namespace

std::string fontConfig(const std::string& fontsFolder, const std::string& cacheFolder,
                       const std::vector<engine::web::Face>& faces) {
    std::vector<std::string> files;
    std::vector<std::size_t> fileOf;
    for (const engine::web::Face& face : faces) {
        const auto known = std::find(files.begin(), files.end(), face.path);
        fileOf.push_back(static_cast<std::size_t>(known - files.begin()));
        if (known == files.end())
            files.push_back(face.path);
    }

    std::string config = "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                         "<fontconfig>\n";
    config += "<dir>" + escaped(fontsFolder) + "</dir>\n";
    config += "<cachedir>" + escaped(cacheFolder) + "</cachedir>\n";
    config += "<config><rescan><int>0</int></rescan></config>\n";
    for (std::size_t i = 0; i < files.size(); ++i)
        config += fmt::format("<match target=\"scan\"><test name=\"file\"><string>{}/{}</string></test>"
                              "<edit name=\"family\" mode=\"append\"><string>{}</string></edit></match>\n",
                              escaped(fontsFolder), escaped(files[i].substr(files[i].rfind('/') + 1)), familyOf(i));

    for (const char* generic : ProportionalFamilies)
        config += prepend(generic, {TextFamily});
    for (const char* named : MonospaceFamilies)
        config += prepend(named, {MonoFamily});

    // For each style: the faces of that style first, then those that differ only in weight, then in slant, then
    // proportional for monospace; the game's order within each.
    for (const bool monospace : {false, true}) {
        for (const bool bold : {false, true}) {
            for (const bool italic : {false, true}) {
                std::vector<std::size_t> order(faces.size());
                for (std::size_t i = 0; i < order.size(); ++i)
                    order[i] = i;
                const auto distance = [&](const engine::web::Face& face) {
                    return (face.monospace != monospace) * 4 + (face.italic != italic) * 2 + (face.bold != bold);
                };
                std::stable_sort(order.begin(), order.end(),
                                 [&](std::size_t a, std::size_t b) { return distance(faces[a]) < distance(faces[b]); });
                std::vector<std::string> families;
                for (const std::size_t i : order) {
                    const std::string family = familyOf(fileOf[i]);
                    if (std::find(families.begin(), families.end(), family) == families.end())
                        families.push_back(family);
                }
                const char* family = monospace ? MonoFamily : TextFamily;
                std::string rule = prepend(family, families);
                const std::string tests =
                    fmt::format("<test name=\"family\"><string>{}</string></test>"
                                "<test name=\"weight\" compare=\"{}\"><const>semibold</const></test>"
                                "<test name=\"slant\" compare=\"{}\"><const>roman</const></test>",
                                family, bold ? "more_eq" : "less", italic ? "more" : "eq");
                const std::string plain = fmt::format("<test name=\"family\"><string>{}</string></test>", family);
                config += std::string(rule).replace(rule.find(plain), plain.size(), tests);
                // WebKit looks for a character that a face lacks by a pattern of the style alone, with no family
                // (nor a word of monospace): that one takes the text faces of the style, in their order.
                if (!monospace)
                    config += std::string(rule).replace(
                        rule.find(plain), plain.size(),
                        std::string(R"(<test qual="all" name="family"><string></string></test>)") +
                            tests.substr(plain.size()));
            }
        }
    }
    // WebKit keeps a face for a family that is not generic only if the face's first family is the one it asked for
    // after the rules above: the private one of the face that the game's order picked.
    config += fmt::format("<match target=\"font\"><test target=\"pattern\" name=\"family\"><string>{}</string></test>"
                          "<edit name=\"family\" mode=\"prepend_first\" binding=\"strong\">"
                          "<name target=\"pattern\">family</name></edit></match>\n",
                          MonoFamily);
    // Upright text is never drawn slanted: a family whose only faces here are oblique is no match for it.
    config += fmt::format("<match target=\"font\"><test target=\"pattern\" name=\"slant\"><const>roman</const></test>"
                          "<test name=\"slant\" compare=\"not_eq\"><const>roman</const></test>"
                          "<edit name=\"family\" mode=\"assign_replace\"><string>{}</string></edit></match>\n",
                          NoUprightFace);
    config += "</fontconfig>\n";
    return config;
}

} // namespace browser
