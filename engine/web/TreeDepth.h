#pragma once

#include <string>

namespace engine::web {

/// How deep elements nest at most. litehtml walks the tree by recursion and looks each inherited style up through every
/// ancestor, so a deep tree takes more stack and time than a page has: a browser stops at 512, but there 52,000 divs
/// took 20 s to lay out, and 6 s at this depth, which real pages stay well within.
constexpr int MaxTreeDepth = 128;

/// The page with every element that would nest deeper than `maxDepth` made a sibling of the deepest one instead, as a
/// browser's parser does: its text stays, in order, and the end tags of those elements go.
std::string withDepthCapped(const std::string& page, int maxDepth = MaxTreeDepth);

} // namespace engine::web
