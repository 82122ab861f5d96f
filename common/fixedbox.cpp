#include "fixedbox.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <vector>

namespace {

xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, false, uint16_t(qstrlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

} // namespace

void FixedBox::keepFixed(QWidget *window)
{
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t *connection = x11->connection();
    const auto id = xcb_window_t(window->winId());
    const xcb_atom_t kind = internAtom(connection, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t toolbar = internAtom(connection, "_NET_WM_WINDOW_TYPE_TOOLBAR");
    if (kind == XCB_ATOM_NONE || toolbar == XCB_ATOM_NONE)
        return;

    // The toolkit's kinds stay behind it, for window managers that know no toolbars.
    std::vector<xcb_atom_t> kinds{toolbar};
    const xcb_get_property_cookie_t cookie = xcb_get_property(connection, false, id, kind, XCB_ATOM_ATOM, 0, 1024);
    if (xcb_get_property_reply_t *reply = xcb_get_property_reply(connection, cookie, nullptr)) {
        if (reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
            const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply));
            const int count = xcb_get_property_value_length(reply) / int(sizeof(xcb_atom_t));
            for (int i = 0; i < count; ++i) {
                if (atoms[i] != toolbar)
                    kinds.push_back(atoms[i]);
            }
        }
        std::free(reply);
    }
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, kind, XCB_ATOM_ATOM, 32,
                        uint32_t(kinds.size()), kinds.data());
    xcb_flush(connection);
}
