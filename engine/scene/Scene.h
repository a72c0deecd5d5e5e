#pragma once

// What a screen may ask of the runner that runs it.

#include "engine/Geometry.h"
#include "engine/Ref.h"

#include <functional>
#include <string>

namespace engine {

class Node;

/// The screen in its own units: the design width, and a height that the window's shape fixed at launch.
Size visibleSize();

/// The new scene takes over between steps. From now on the old one gets no input and its actions stand still.
void replaceScene(Ref<Node> scene);

/// The global input switch. Switching it off cancels the touch in progress.
void setInputEnabled(bool enabled);

/// Saves the next frame as a PNG in the data folder, then calls back on the main thread with the file's path.
void captureScreen(const std::string& fileName, std::function<void(bool saved, const std::string& path)> done);

/// Ends the application after this step.
void quit();

} // namespace engine
