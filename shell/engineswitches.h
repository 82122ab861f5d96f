#ifndef ENGINESWITCHES_H
#define ENGINESWITCHES_H

// The engine runs on the program's switches alone. The variables through which it would open a
// debugging port, take command-line switches, start another helper program, read its resources,
// translations or dictionaries from elsewhere, or write the keys of its secure connections to a
// file are gone before it starts, and the program's own switches take their place. What the
// desktop sets for every program (display, scale, theme, locale, input method, the session and
// accessibility buses, proxies) stays, as does the sandbox switch that the root user needs.
class EngineSwitches
{
public:
    // Before the application object: the engine reads its environment as it starts.
    static void takeOver();
};

#endif // ENGINESWITCHES_H
