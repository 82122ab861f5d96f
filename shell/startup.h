#ifndef STARTUP_H
#define STARTUP_H

#include <functional>

class DesktopPlatform;

// How the engine's pages reach the screen. The program draws them in software; the GL path is
// kept for the bench, to compare against.
enum class Rendering { Software, OpenGL };

// The program from its first line to its last: the process settings the engine needs before
// the application object, the stop rules, the platform and the splash. `started` runs once the
// splash is up, just before the event loop; the program itself passes nothing, a driver that
// walks the program through its commands passes its script.
int runProgram(int &argc, char **argv, const std::function<void(DesktopPlatform &)> &started = {},
               Rendering rendering = Rendering::Software);

#endif // STARTUP_H
