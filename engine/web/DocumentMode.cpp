/*
 * Decides from the start of a page's text whether the page gets quirks mode. inQuirksMode steps
 * over white space and comments to the doctype, readDoctype takes that apart into a name and two
 * identifiers, and quirky weighs the result against the tables of old identifiers. Comparison is
 * in lower case on both sides: the reader lowers what it cuts out, so a new table entry has to be
 * in lower case to match. Nothing is kept between calls.
 */
#include "engine/web/DocumentMode.h"

#include "engine/web/Markup.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

namespace engine::web {
namespace {

constexpr std::string_view Whitespace = " \t\n\r\f";

/// Public identifiers, in lower case, that begin those of the DTDs that mean quirks mode.
constexpr std::array<std::string_view, 55> QuirkyPrefixes{
    "+//silmaril//dtd html pro v0r11 19970101//",
    "-//as//dtd html 3.0 aswedit + extensions//",
    "-//advasoft ltd//dtd html 3.0 aswedit + extensions//",
    "-//ietf//dtd html 2.0 level 1//",
    "-//ietf//dtd html 2.0 level 2//",
    "-//ietf//dtd html 2.0 strict level 1//",
    "-//ietf//dtd html 2.0 strict level 2//",
    "-//ietf//dtd html 2.0 strict//",
    "-//ietf//dtd html 2.0//",
    "-//ietf//dtd html 2.1e//",
    "-//ietf//dtd html 3.0//",
    "-//ietf//dtd html 3.2 final//",
    "-//ietf//dtd html 3.2//",
    "-//ietf//dtd html 3//",
    "-//ietf//dtd html level 0//",
    "-//ietf//dtd html level 1//",
    "-//ietf//dtd html level 2//",
    "-//ietf//dtd html level 3//",
    "-//ietf//dtd html strict level 0//",
    "-//ietf//dtd html strict level 1//",
    "-//ietf//dtd html strict level 2//",
    "-//ietf//dtd html strict level 3//",
    "-//ietf//dtd html strict//",
    "-//ietf//dtd html//",
    "-//metrius//dtd metrius presentational//",
    "-//microsoft//dtd internet explorer 2.0 html strict//",
    "-//microsoft//dtd internet explorer 2.0 html//",
    "-//microsoft//dtd internet explorer 2.0 tables//",
    "-//microsoft//dtd internet explorer 3.0 html strict//",
    "-//microsoft//dtd internet explorer 3.0 html//",
    "-//microsoft//dtd internet explorer 3.0 tables//",
    "-//netscape comm. corp.//dtd html//",
    "-//netscape comm. corp.//dtd strict html//",
    "-//o'reilly and associates//dtd html 2.0//",
    "-//o'reilly and associates//dtd html extended 1.0//",
    "-//o'reilly and associates//dtd html extended relaxed 1.0//",
    "-//sq//dtd html 2.0 hotmetal + extensions//",
    "-//softquad software//dtd hotmetal pro 6.0::19990601::extensions to html 4.0//",
    "-//softquad//dtd hotmetal pro 4.0::19971010::extensions to html 4.0//",
    "-//spyglass//dtd html 2.0 extended//",
    "-//sun microsystems corp.//dtd hotjava html//",
    "-//sun microsystems corp.//dtd hotjava strict html//",
    "-//w3c//dtd html 3 1995-03-24//",
    "-//w3c//dtd html 3.2 draft//",
    "-//w3c//dtd html 3.2 final//",
    "-//w3c//dtd html 3.2//",
    "-//w3c//dtd html 3.2s draft//",
    "-//w3c//dtd html 4.0 frameset//",
    "-//w3c//dtd html 4.0 transitional//",
    "-//w3c//dtd html experimental 19960712//",
    "-//w3c//dtd html experimental 970421//",
    "-//w3c//dtd w3 html//",
    "-//w3o//dtd w3 html 3.0//",
    "-//webtechs//dtd mozilla html 2.0//",
    "-//webtechs//dtd mozilla html//",
};

/// Without a system identifier, these too.
constexpr std::array<std::string_view, 2> QuirkyWithoutSystem{"-//w3c//dtd html 4.01 frameset//",
                                                              "-//w3c//dtd html 4.01 transitional//"};

// Compared as a whole, not as prefixes: as a prefix, "html" would also catch every longer
// identifier that starts with those letters.
constexpr std::array<std::string_view, 3> QuirkyIdentifiers{"-//w3o//dtd w3 html strict 3.0//en//",
                                                            "-/w3c/dtd html 4.0 transitional/en", "html"};

struct Doctype {
    std::string name;
    std::optional<std::string> publicId;
    // Absent and empty differ here: without a system identifier the QuirkyWithoutSystem prefixes
    // count too, while an empty one in quotes leaves them out.
    std::optional<std::string> systemId;
    // Set when the text does not have the form of a doctype; that alone decides for quirks mode,
    // whatever the other fields hold.
    bool broken = false;
};

/// Reads a doctype from just after "<!doctype", in lower case.
Doctype readDoctype(std::string_view text) {
    Doctype doctype;
    // Without a '>' find gives npos and end becomes the text's size. A '>' that is there always
    // lies before that, so comparing end with the size tells later whether the doctype was closed.
    const std::size_t end = std::min(text.find('>'), text.size());
    std::string_view rest = text.substr(0, end);
    const auto skip = [&] { rest.remove_prefix(std::min(rest.find_first_not_of(Whitespace), rest.size())); };
    const auto word = [&] {
        // White space is skipped but not demanded, so "<!doctypehtml>" still gives the name
        // "html".
        skip();
        const std::size_t length = std::min(rest.find_first_of(Whitespace), rest.size());
        const std::string found = lowerCase(rest.substr(0, length));
        rest.remove_prefix(length);
        return found;
    };
    const auto quoted = [&]() -> std::optional<std::string> {
        skip();
        if (rest.empty() || (rest.front() != '"' && rest.front() != '\'')) {
            doctype.broken = true;
            return std::nullopt;
        }
        // The closing quote must be of the same kind as the opening one, so an apostrophe inside
        // double quotes belongs to the value.
        const std::size_t close = rest.find(rest.front(), 1);
        // One that the page never closes runs to the doctype's end, as a broken one.
        doctype.broken = doctype.broken || close == std::string_view::npos;
        std::string value = lowerCase(rest.substr(1, std::min(close, rest.size()) - 1));
        rest.remove_prefix(std::min(close + 1, rest.size()));
        return value;
    };
    doctype.name = word();
    // This assigns the flag instead of adding to it, so it has to come before the identifiers are
    // read, which may set it.
    doctype.broken = doctype.name.empty() || end == text.size();
    const std::string keyword = word();
    if (keyword == "public") {
        doctype.publicId = quoted();
        skip();
        // A public identifier may stand alone: systemId then stays unset and the doctype is not
        // broken for it.
        if (!rest.empty() && (rest.front() == '"' || rest.front() == '\''))
            doctype.systemId = quoted();
    } else if (keyword == "system") {
        doctype.systemId = quoted();
    } else if (!keyword.empty()) {
        doctype.broken = true;
    }
    return doctype;
}

bool quirky(const Doctype& doctype) {
    if (doctype.broken || doctype.name != "html")
        return true;
    // Without a public identifier the empty string stands in, which begins with none of the
    // prefixes and equals none of the whole identifiers.
    const std::string publicId = doctype.publicId.value_or("");
    const auto begins = [&](std::string_view prefix) { return publicId.starts_with(prefix); };
    return std::ranges::find(QuirkyIdentifiers, publicId) != QuirkyIdentifiers.end() ||
           doctype.systemId == "http://www.ibm.com/data/dtd/v11/ibmxhtml1-transitional.dtd" ||
           std::ranges::any_of(QuirkyPrefixes, begins) ||
           (!doctype.systemId && std::ranges::any_of(QuirkyWithoutSystem, begins));
}

} // namespace

bool inQuirksMode(std::string_view page) {
    // Only white space and comments may come before the doctype.
    for (std::size_t at = 0;;) {
        // An empty page, or one with nothing after its comments, ends here.
        at = page.find_first_not_of(Whitespace, at);
        if (at == std::string_view::npos)
            return true;
        if (page.substr(at).starts_with("<!--")) {
            // A comment that never closes swallows the rest of the page, and any doctype with it.
            at = page.find("-->", at + 4);
            if (at == std::string_view::npos)
                return true;
            at += 3;
            continue;
        }
        constexpr std::string_view Opening = "<!doctype";
        // substr stops at the page's end, so a rest that is shorter than the opening just compares
        // unequal.
        if (lowerCase(page.substr(at, Opening.size())) != Opening)
            return true;
        return quirky(readDoctype(page.substr(at + Opening.size())));
    }
}

} // namespace engine::web
