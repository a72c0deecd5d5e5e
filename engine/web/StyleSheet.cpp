#include "engine/web/StyleSheet.h"

#include "engine/web/Markup.h"

#include <algorithm>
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

} // namespace

std::string adaptedStyleSheet(std::string_view sheet) {
    std::string kept;
    // For each open block, whether it holds declarations, as that of a style rule does, rather than rules.
    std::vector<bool> declarations;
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
        } else if (character == '}' && !declarations.empty()) {
            declarations.pop_back();
        }
        kept += character;
        if (character == '{' || character == '}' || character == ';')
            statement = kept.size();
        ++at;
    }
    return kept;
}

} // namespace engine::web
