/*
 * Edits an X11 window property that holds a list of atoms. Both names are interned, the list
 * already on the window is read, the new atom is put at the chosen end, and the whole list is
 * written back in one request and flushed.
 */
#include "windowatoms.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    // With only_if_exists false the server creates the atom if the name is new; a failed request
    // gives XCB_ATOM_NONE.
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, false, uint16_t(qstrlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

} // namespace

void WindowAtoms::add(QWidget *window, const char *property, const char *atom, Place place)
{
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    // Without an X11 connection there is nothing to edit, so the call does nothing.
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t *connection = x11->connection();
    const auto id = xcb_window_t(window->winId());
    const xcb_atom_t list = internAtom(connection, property);
    const xcb_atom_t added = internAtom(connection, atom);
    if (list == XCB_ATOM_NONE || added == XCB_ATOM_NONE)
        return;

    std::vector<xcb_atom_t> atoms;
    // Reads up to 1024 32-bit units from offset 0. A missing property, or one of another type or
    // format, counts as an empty list.
    const xcb_get_property_cookie_t cookie = xcb_get_property(connection, false, id, list, XCB_ATOM_ATOM, 0, 1024);
    if (xcb_get_property_reply_t *reply = xcb_get_property_reply(connection, cookie, nullptr)) {
        if (reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
            const auto *found = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply));
            atoms.assign(found, found + xcb_get_property_value_length(reply) / sizeof(xcb_atom_t));
        }
        std::free(reply);
    }
    // Removing the atom first means it ends up in the list once, at the requested place, even when
    // it was already there.
    atoms.erase(std::remove(atoms.begin(), atoms.end(), added), atoms.end());
    atoms.insert(place == First ? atoms.begin() : atoms.end(), added);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, list, XCB_ATOM_ATOM, 32,
                        uint32_t(atoms.size()), atoms.data());
    xcb_flush(connection);
}
