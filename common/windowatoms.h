#ifndef WINDOWATOMS_H
#define WINDOWATOMS_H

class QWidget;

// A top-level window's list of atoms in one of its X11 properties (its states, its kinds), as
// the window manager reads it when the window is mapped. Elsewhere than on X11 it does nothing.
class WindowAtoms
{
public:
    enum Place { First, Last };

    // Puts `atom` into the list `property` at `place`, keeping what the toolkit put there; the
    // window gets its native handle here.
    static void add(QWidget *window, const char *property, const char *atom, Place place);
};

#endif // WINDOWATOMS_H
