/*
 * Asks the X server, through the keyboard extension, for each lock's indicator by name.
 */
#include "WvLockIndicatorsX11.h"

#include <X11/XKBlib.h>

std::array<bool, WvLockIndicators::kLockCount> wvlocks::ReadX11Locks(_XDisplay* display)
{
    static constexpr const char* kNames[WvLockIndicators::kLockCount] = {"Caps Lock", "Num Lock", "Scroll Lock"};
    std::array<bool, WvLockIndicators::kLockCount> locks{};
    for (int i = 0; i < WvLockIndicators::kLockCount; ++i) {
        Bool on = False;
        // True means look up without creating: an unknown name gives None and that lock reads as
        // off.
        const Atom name = XInternAtom(display, kNames[i], True);
        if (name != None && XkbGetNamedIndicator(display, name, nullptr, &on, nullptr, nullptr))
            locks[i] = on != False;
    }
    return locks;
}
