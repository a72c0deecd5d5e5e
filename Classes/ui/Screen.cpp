/*
 * Sends the back key to `Close_Pop` and always reports it handled.
 */
#include "ui/Screen.h"

#include "engine/gfx/Texture.h"

namespace velmora {

bool Screen::backKey() {
    Close_Pop();
    return true;
}

void Screen::RemoveUnUse() {
    engine::dropUnusedTextures();
}

} // namespace velmora
