#pragma once

#include <memory>

namespace engine {

/// Shared ownership of a node. Whatever outlives a screen holds its nodes by `std::weak_ptr` instead.
template <class T>
using Ref = std::shared_ptr<T>;

} // namespace engine
