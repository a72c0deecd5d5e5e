#pragma once

#include <SDL.h>

#include <memory>

namespace engine {

/// Owns an object of a C library and hands it to `Free` in the end.
template <class T, auto Free>
struct Freer {
    void operator()(T* object) const { Free(object); }
};

template <class T, auto Free>
using Owned = std::unique_ptr<T, Freer<T, Free>>;

using OwnedSurface = Owned<SDL_Surface, SDL_FreeSurface>;

} // namespace engine
