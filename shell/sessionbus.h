#ifndef SESSIONBUS_H
#define SESSIONBUS_H

// The program needs no message bus. Where the session names none, the D-Bus library that the
// toolkit and the engine use would start one of its own (autolaunch): it writes files into
// the home folder and leaves processes running after the program has ended.
class SessionBus
{
public:
    // Before the application object and the engine exist. A bus given by the session is used
    // as given; without one, the library is told that there is none.
    static void keepFromLaunching();
};

#endif // SESSIONBUS_H
