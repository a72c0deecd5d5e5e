#pragma once

namespace engine {

class Application;
class Runner;

/// Drives a launched application in real time, from the events of the runner's window, until it quits or the window
/// is closed. The mouse is a finger, Escape is the back key and minimising is going to the background.
void runMainLoop(Runner& runner, Application& application);

} // namespace engine
