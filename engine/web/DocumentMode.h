#pragma once

#include <string_view>

namespace engine::web {

/// Whether a browser shows this page in quirks mode: when its doctype is missing or names an old DTD, as the HTML
/// standard's parser decides. Such pages were written for the old layout, in which tables, for one, inherit no text
/// styles. The page is the decoded text, whose byte order mark is gone.
bool inQuirksMode(std::string_view page);

} // namespace engine::web
