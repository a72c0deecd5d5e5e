#pragma once

namespace browser {

/// What velmora-web asks of its page in the web process, which answers with the page's place: three doubles, "(ddd)",
/// the row at the top of the view, the view's height and the page's, in CSS pixels.
inline constexpr const char* PlaceQuestion = "place";

/// The folder beside velmora-web that holds the module WebKit loads into each web process, and nothing else.
inline constexpr const char* PageModuleFolder = "velmora-web-page";

} // namespace browser
