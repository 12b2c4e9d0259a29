/*
 * Decides whether a window manager is there, ruling out other video drivers before it asks the X
 * server. The driver requested in the environment is checked first, then the one SDL runs; only if
 * neither names something other than x11 is a short-lived display connection opened.
 */
#include "platform/render/WindowManagerCheck.h"

#include <SDL.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <string>

namespace platform::render {
namespace {

// A running window manager names its check window on the root window (EWMH).
bool HasSupportingWmCheck(Display* display) {
    // True means the atom is looked up but not created; None then shows that no client has ever
    // used the name.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                          &format, &count, &after, &data);
    // Success alone is not enough: a property that does not exist also returns it, with type None.
    const bool found = status == Success && type == XA_WINDOW && format == 32 && count == 1;
    if (data) XFree(data);
    return found;
}

}  // namespace

bool WindowManagerRunning() {
    const char* wanted = SDL_getenv("SDL_VIDEODRIVER");
    if (wanted && std::string(wanted) != "x11") return true;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::string(driver) != "x11") return true;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return true;  // not X11 after all: SDL picked another driver
    const bool running = HasSupportingWmCheck(display);
    XCloseDisplay(display);
    return running;
}

}  // namespace platform::render
