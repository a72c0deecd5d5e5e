#include "engine/web/StyleSheet.h"

#include "engine/web/Colors.h"
#include "engine/web/Markup.h"

#include <fmt/core.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <vector>

namespace engine::web {
namespace {

/// Just past the comment or string that begins here, or here when none does.
std::size_t pastCommentOrString(std::string_view sheet, std::size_t at) {
    if (sheet.substr(at).starts_with("/*")) {
        const std::size_t end = sheet.find("*/", at + 2);
        return end == std::string_view::npos ? sheet.size() : end + 2;
    }
    const char quote = sheet[at];
    if (quote != '"' && quote != '\'')
        return at;
    for (std::size_t i = at + 1; i < sheet.size(); ++i) {
        if (sheet[i] == '\\')
            ++i;
        else if (sheet[i] == quote || sheet[i] == '\n')
            return i + 1;
    }
    return sheet.size();
}

/// Just past the block that opens here.
std::size_t pastBlock(std::string_view sheet, std::size_t open) {
    int depth = 0;
    for (std::size_t at = open; at < sheet.size();) {
        if (const std::size_t past = pastCommentOrString(sheet, at); past != at) {
            at = past;
            continue;
        }
        depth += sheet[at] == '{' ? 1 : sheet[at] == '}' ? -1 : 0;
        if (depth == 0)
            return at + 1;
        ++at;
    }
    return sheet.size();
}

/// A media query with the colour scheme asked of it in terms that litehtml reads. It takes any feature that it does
/// not know to hold, and pages are shown light.
std::string inLightScheme(std::string query) {
    constexpr std::string_view Feature = "prefers-color-scheme";
    for (std::size_t at = 0; (at = findIgnoringCase(query, Feature, at)) != std::string::npos;) {
        std::size_t end = query.find_first_not_of(" \t\r\n\f:", at + Feature.size());
        end = std::min(query.find_first_of(" \t\r\n\f)", std::min(end, query.size())), query.size());
        const bool light = lowerCase(std::string_view(query).substr(0, end)).ends_with("light");
        const std::string_view always = light ? "min-width: 0px" : "max-width: -1px";
        query.replace(at, end - at, always);
        at += always.size();
    }
    return query;
}

constexpr std::string_view Spaces = " \t\r\n\f";

/// The parts of a text that stand apart at its top level, outside strings and parentheses: split at each of these
/// characters, which stay in the parts.
std::vector<std::string_view> topLevelParts(std::string_view text, std::string_view separators) {
    std::vector<std::string_view> parts;
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t at = 0; at < text.size();) {
        if (const std::size_t past = pastCommentOrString(text, at); past != at) {
            at = past;
            continue;
        }
        depth = std::max(depth + (text[at] == '(' ? 1 : text[at] == ')' ? -1 : 0), 0);
        if (depth == 0 && separators.find(text[at]) != std::string_view::npos) {
            parts.push_back(text.substr(start, at - start));
            parts.push_back(text.substr(at, 1));
            start = at + 1;
        }
        ++at;
    }
    parts.push_back(text.substr(start));
    return parts;
}

bool isGlobalKeyword(std::string_view word) {
    return word == "inherit" || word == "initial" || word == "unset" || word == "revert";
}

/// Whether a word of a shorthand is meant as a colour, so that failing to read it makes the whole declaration void.
bool looksLikeColor(std::string_view word) {
    return word.starts_with('#') || word.starts_with("rgb") || word.starts_with("hsl") || readColor(word);
}

/// Each colour among the words of the value in litehtml's form; nothing if one cannot be read, or if a property that
/// takes colours alone has another word or more colours than it takes.
std::optional<std::string> withColorsAdapted(std::string_view value, bool colorsAlone, std::size_t mostColors) {
    std::string adapted;
    std::size_t colors = 0;
    for (const std::string_view part : topLevelParts(value, " \t\r\n\f,")) {
        const std::string word = lowerCase(part);
        if (word.find_first_not_of(Spaces) == std::string::npos || word == ",") {
            adapted += part;
        } else if (word == "currentcolor") {
            adapted += part;
            ++colors;
        } else if (const auto color = readColor(word)) {
            adapted += litehtmlColor(*color);
            ++colors;
        } else if (colorsAlone || looksLikeColor(word)) {
            return std::nullopt;
        } else {
            adapted += part;
        }
    }
    if (colorsAlone && (colors == 0 || colors > mostColors))
        return std::nullopt;
    return adapted;
}

/// litehtml takes the weights from 100 to 700 written as numbers for 400, though it reads the keywords and the
/// other numbers aright. Faces come in two weights, so the keyword for either will do.
std::string withWeightsAdapted(std::string_view value) {
    std::string adapted;
    std::string_view before;
    for (const std::string_view part : topLevelParts(value, Spaces)) {
        int weight = 0;
        const bool number =
            std::from_chars(part.data(), part.data() + part.size(), weight).ptr == part.data() + part.size();
        // After a slash, a number is the line height.
        if (!part.empty() && number && weight >= 100 && weight <= 700 && before != "/")
            adapted += weight >= 600 ? "bold" : "normal";
        else
            adapted += part;
        if (part.find_first_not_of(Spaces) != std::string_view::npos)
            before = part;
    }
    return adapted;
}

/// One declaration as litehtml should read it, or nothing where a browser drops it.
std::optional<std::string> adaptedDeclaration(std::string_view declaration) {
    const std::size_t colon = declaration.find(':');
    if (colon == std::string_view::npos)
        return std::string(declaration);
    const std::string name = lowerCase(trimmed(declaration.substr(0, colon)));
    std::string_view value = declaration.substr(colon + 1);
    // "!important" is the only thing that a value may end in after a "!".
    const std::size_t bang = value.rfind('!');
    const bool important = bang != std::string_view::npos && lowerCase(trimmed(value.substr(bang + 1))) == "important";
    value = value.substr(0, important ? bang : value.size());
    const std::string word = lowerCase(trimmed(value));

    std::optional<std::string> adapted{std::string(value)};
    if (findIgnoringCase(word, "var(") != std::string::npos || isGlobalKeyword(word)) {
        // A custom property is put in its place when every rule is in: see the layout's browser styles.
    } else if (name.starts_with("--")) {
        if (const auto color = readColor(word))
            adapted = litehtmlColor(*color);
    } else if (name == "color") {
        // The text colour's currentColor is the colour that it would inherit.
        adapted = word == "currentcolor" ? "inherit" : withColorsAdapted(value, true, 1);
    } else if (name.ends_with("-color")) {
        adapted = withColorsAdapted(value, true, name == "border-color" ? 4 : 1);
    } else if (name == "background" || name == "border" || name == "border-top" || name == "border-right" ||
               name == "border-bottom" || name == "border-left" || name == "outline" || name == "text-decoration") {
        adapted = withColorsAdapted(value, false, 0);
    } else if (name == "font-style" && word.starts_with("oblique")) {
        // litehtml knows italic alone, and an oblique face is drawn as the italic one.
        adapted = "italic";
    } else if (name == "font-weight" || name == "font") {
        adapted = withWeightsAdapted(value);
    }
    if (!adapted)
        return std::nullopt;
    return fmt::format("{}:{}{}", declaration.substr(0, colon), *adapted, important ? "!important" : "");
}

} // namespace

std::string adaptedDeclarations(std::string_view declarations) {
    std::string kept;
    for (const std::string_view part : topLevelParts(declarations, ";")) {
        if (part == ";")
            kept += part;
        else if (const auto declaration = adaptedDeclaration(part))
            kept += *declaration;
    }
    return kept;
}

std::string adaptedStyleSheet(std::string_view sheet) {
    std::string kept;
    // For each open block, whether it holds declarations, as that of a style rule does, rather than rules, and where
    // it begins in what is kept.
    std::vector<bool> declarations;
    std::vector<std::size_t> blockStarts;
    std::size_t statement = 0;
    for (std::size_t at = 0; at < sheet.size();) {
        if (const std::size_t past = pastCommentOrString(sheet, at); past != at) {
            // Comments go, so that nothing stands before the @ of a rule.
            if (sheet[at] != '/')
                kept += sheet.substr(at, past - at);
            at = past;
            continue;
        }
        const char character = sheet[at];
        if (character == '{' && !declarations.empty() && declarations.back()) {
            kept.resize(statement);
            at = pastBlock(sheet, at);
            continue;
        }
        if (character == '{') {
            const std::size_t start = std::min(kept.find_first_not_of(" \t\r\n\f", statement), kept.size());
            declarations.push_back(kept[start] != '@');
            if (lowerCase(std::string_view(kept).substr(start, 6)) == "@media")
                kept.replace(start, kept.size() - start, inLightScheme(kept.substr(start)));
            blockStarts.push_back(kept.size() + 1);
        } else if (character == '}' && !declarations.empty()) {
            if (declarations.back())
                kept.replace(blockStarts.back(), std::string::npos,
                             adaptedDeclarations(kept.substr(blockStarts.back())));
            declarations.pop_back();
            blockStarts.pop_back();
        }
        kept += character;
        if (character == '{' || character == '}' || character == ';')
            statement = kept.size();
        ++at;
    }
    // A sheet may end inside a rule.
    if (!declarations.empty() && declarations.back())
        kept.replace(blockStarts.back(), std::string::npos, adaptedDeclarations(kept.substr(blockStarts.back())));
    return kept;
}

std::string withAdaptedStyleAttributes(std::string_view page) {
    std::string adapted;
    std::size_t copied = 0;
    const std::size_t size = page.size();
    for (std::size_t at = page.find('<'); at < size; at = page.find('<', at)) {
        if (page.substr(at).starts_with("<!--")) {
            at = std::min(page.find("-->", at + 4), size);
            continue;
        }
        if (++at >= size || !std::isalpha(static_cast<unsigned char>(page[at])))
            continue;
        const std::size_t nameEnd = std::min(page.find_first_of(" \t\r\n\f/>", at), size);
        const std::string tag = lowerCase(page.substr(at, nameEnd - at));
        for (at = nameEnd; at < size && page[at] != '>';) {
            if (Spaces.find(page[at]) != std::string_view::npos || page[at] == '/') {
                ++at;
                continue;
            }
            const std::size_t attributeStart = at;
            at = std::min(page.find_first_of(" \t\r\n\f/>=", at + 1), size);
            const std::string attribute = lowerCase(page.substr(attributeStart, at - attributeStart));
            at = std::min(page.find_first_not_of(Spaces, at), size);
            if (at == size || page[at] != '=')
                continue;
            at = std::min(page.find_first_not_of(Spaces, at + 1), size);
            const char quote = at < size ? page[at] : '\0';
            const bool quoted = quote == '"' || quote == '\'';
            const std::size_t valueStart = quoted ? at + 1 : at;
            const std::size_t valueEnd =
                std::min(quoted ? page.find(quote, valueStart) : page.find_first_of(" \t\r\n\f>", valueStart), size);
            if (attribute == "style") {
                adapted += page.substr(copied, valueStart - copied);
                adapted += adaptedDeclarations(page.substr(valueStart, valueEnd - valueStart));
                copied = valueEnd;
            }
            at = quoted ? std::min(valueEnd + 1, size) : valueEnd;
        }
        // What these hold is text, not markup.
        if (tag == "script" || tag == "style" || tag == "textarea" || tag == "title")
            at = std::min(findIgnoringCase(page, "</" + tag, at), size);
    }
    return adapted += page.substr(copied);
}

} // namespace engine::web
