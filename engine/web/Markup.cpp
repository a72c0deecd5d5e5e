/*
 * Finds a start tag by its name and reads its attributes, working on the raw text without building
 * a tree. `findTag` steps from one `<` to the next, passing over comments, and hands the place
 * just after a matching name to `readAttributes`, which walks one shared position forward to the
 * closing `>`. Letters are folded for A to Z only, so other bytes, such as those of UTF-8, stay as
 * they are.
 */
#include "engine/web/Markup.h"

#include <algorithm>

namespace engine::web {
namespace {

char lowerChar(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool isSpace(char character) {
    return character == ' ' || character == '\t' || character == '\n' || character == '\r' || character == '\f';
}

/// Reads attributes from just after a tag's name to its end.
Tag readAttributes(std::string_view text, std::size_t at) {
    Tag tag;
    // Moves `at` on while the characters satisfy `inside`. It stops at the end of the text, so
    // `at` never passes it here.
    const auto skip = [&](auto&& inside) {
        while (at < text.size() && inside(text[at]))
            ++at;
    };
    while (true) {
        skip([](char c) { return isSpace(c) || c == '/'; });
        if (at >= text.size() || text[at] == '>')
            break;
        const std::size_t nameStart = at;
        // The first character belongs to the name whatever it is, so a stray `=` there starts a
        // name instead of a value: `=a` is an attribute named `=a`.
        ++at;
        skip([](char c) { return !isSpace(c) && c != '=' && c != '>' && c != '/'; });
        const std::string name = lowerCase(text.substr(nameStart, at - nameStart));
        skip(isSpace);
        std::string value;
        if (at < text.size() && text[at] == '=') {
            ++at;
            skip(isSpace);
            const char quote = at < text.size() ? text[at] : '\0';
            const bool quoted = quote == '"' || quote == '\'';
            // For a quoted value this also steps over the opening quote. An unquoted one runs to
            // white space or `>`, so slashes stay in it: `href=/x/>` gives `/x/`.
            const std::size_t valueStart = quoted ? ++at : at;
            if (quoted)
                skip([quote](char c) { return c != quote; });
            else
                skip([](char c) { return !isSpace(c) && c != '>'; });
            value = text.substr(valueStart, at - valueStart);
            if (quoted && at < text.size())
                ++at;
        }
        // The first of two attributes with the same name wins: `<a HREF="x" href="y">` keeps `x`.
        tag.attributes.try_emplace(name, std::move(value));
    }
    // `at` stands on the `>`, or at the end of the text when the tag is never closed; the limit
    // keeps `end` a valid place to search on from.
    tag.end = std::min(at + 1, text.size());
    return tag;
}

} // namespace

std::string lowerCase(std::string_view text) {
    std::string lower(text);
    std::ranges::transform(lower, lower.begin(), lowerChar);
    return lower;
}

std::size_t findIgnoringCase(std::string_view text, std::string_view lowerNeedle, std::size_t from) {
    if (from > text.size())
        return std::string_view::npos;
    const auto found = std::search(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(), lowerNeedle.begin(),
                                   lowerNeedle.end(), [](char one, char other) { return lowerChar(one) == other; });
    // An empty needle is found right at `from`, even at the very end of the text, where the search
    // result alone would look like a failure.
    return found == text.end() && !lowerNeedle.empty() ? std::string_view::npos
                                                       : static_cast<std::size_t>(found - text.begin());
}

std::string trimmed(std::string_view text, std::string_view strip) {
    const std::size_t start = text.find_first_not_of(strip);
    if (start == std::string_view::npos)
        return {};
    // `start` exists, so a last character to keep exists too. For " ab " they are 1 and 2, which
    // gives a length of 2.
    return std::string(text.substr(start, text.find_last_not_of(strip) - start + 1));
}

std::optional<Tag> findTag(std::string_view text, std::string_view name, std::size_t from) {
    for (std::size_t at = from; (at = text.find('<', at)) != std::string_view::npos;) {
        // Tags inside a comment don't count, and a comment that is never closed hides the rest of
        // the text.
        if (text.substr(at).starts_with("<!--")) {
            at = text.find("-->", at + 4);
            if (at == std::string_view::npos)
                return std::nullopt;
            continue;
        }
        const std::size_t afterName = at + 1 + name.size();
        // `name` must be in lower case. The character after it has to end the name, so looking for
        // `a` passes over `<abbr>`; an end tag fails as its slash stands where the name should
        // begin.
        if (afterName < text.size() && lowerCase(text.substr(at + 1, name.size())) == name &&
            (isSpace(text[afterName]) || text[afterName] == '/' || text[afterName] == '>'))
            return readAttributes(text, afterName);
        ++at;
    }
    return std::nullopt;
}

} // namespace engine::web
