#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine::web {

struct Tag {
    /// By their names in lower case.
    std::map<std::string, std::string> attributes;
    /// Just past the tag.
    std::size_t end = 0;
};

/// The next start tag with this name, from a place in the text on, found without parsing the whole document: enough to
/// read a header. Comments are skipped.
std::optional<Tag> findTag(std::string_view text, std::string_view name, std::size_t from = 0);

std::string lowerCase(std::string_view text);
/// Where `lowerNeedle`, written in lower case, first stands from a place on, in whatever case; npos if nowhere. It
/// copies nothing, so a long text can be searched many times.
std::size_t findIgnoringCase(std::string_view text, std::string_view lowerNeedle, std::size_t from = 0);
/// Without white space, or the characters given, at either end.
std::string trimmed(std::string_view text, std::string_view strip = " \t\r\n\f");

} // namespace engine::web
