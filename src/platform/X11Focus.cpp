#include "platform/X11Focus.h"

#ifdef ENGLISH_TEST_XCB
#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <string>
#endif

namespace x11focus {

#ifdef ENGLISH_TEST_XCB

namespace {

xcb_connection_t *Connection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t Id(const QWindow &window)
{
    return static_cast<xcb_window_t>(window.winId());
}

// An atom's value, or XCB_ATOM_NONE when no client has made it yet (then
// nothing has ever been set under that name).
xcb_atom_t ExistingAtom(xcb_connection_t *c, const std::string &name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 1, static_cast<uint16_t>(name.size()), name.c_str()), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

} // namespace

bool NoWindowManager(const QWindow &window)
{
    xcb_connection_t *c = Connection();
    if (!c || !window.handle())
        return false;

    xcb_query_tree_reply_t *tree = xcb_query_tree_reply(c, xcb_query_tree(c, Id(window)), nullptr);
    if (!tree)
        return false;
    const xcb_window_t root = tree->root;
    std::free(tree);
    int screen = 0;
    for (xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c)); it.rem;
         xcb_screen_next(&it), ++screen)
        if (it.data->root == root)
            break;

    // An ICCCM window manager owns the screen's selection; an EWMH one also
    // names its window on the root.
    bool managed = false;
    const xcb_atom_t selection = ExistingAtom(c, "WM_S" + std::to_string(screen));
    if (selection != XCB_ATOM_NONE) {
        if (xcb_get_selection_owner_reply_t *owner =
                xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr)) {
            managed = owner->owner != XCB_NONE;
            std::free(owner);
        }
    }
    const xcb_atom_t check = managed ? xcb_atom_t{XCB_ATOM_NONE} : ExistingAtom(c, "_NET_SUPPORTING_WM_CHECK");
    if (check != XCB_ATOM_NONE) {
        if (xcb_get_property_reply_t *property = xcb_get_property_reply(
                c, xcb_get_property(c, 0, root, check, XCB_ATOM_WINDOW, 0, 1), nullptr)) {
            managed = xcb_get_property_value_length(property) > 0;
            std::free(property);
        }
    }
    return !managed;
}

bool HandOverThenUnmap(const QWindow &to, const QWindow &box)
{
    xcb_connection_t *c = Connection();
    if (!c || !to.handle() || !box.handle())
        return false;
    // The toolkit's own unmap of the box, a moment later, then finds it off
    // the screen already and changes nothing.
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, Id(to), XCB_CURRENT_TIME);
    xcb_unmap_window(c, Id(box));
    xcb_flush(c);
    return true;
}

#else

bool NoWindowManager(const QWindow &)
{
    return false;
}

bool HandOverThenUnmap(const QWindow &, const QWindow &)
{
    return false;
}

#endif

} // namespace x11focus
