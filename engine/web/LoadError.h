#pragma once

#include <stdexcept>

namespace engine::web {

/// Why a page, or a part of one, cannot be shown.
struct LoadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

} // namespace engine::web
