// Where the window stands on the desktop, in window points: what the app remembers between
// runs, and the rule that brings a remembered window back onto a display when the displays
// changed since (a monitor unplugged, a smaller resolution).
#pragma once

#include <vector>

namespace engine::gl {

struct WindowPlacement {
    int x = 0;
    int y = 0;
    int width = 540;
    int height = 960;
    bool fullscreen = false;
    friend bool operator==(const WindowPlacement&, const WindowPlacement&) = default;
};

// A display's usable area (without panels), in the desktop's coordinates.
struct DisplayArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// A window lying wholly on a display stays as it is. Otherwise it goes onto the display it
// overlaps most (the first display when it overlaps none), shrunk to fit when larger, moved
// as little as possible. With no display known nothing changes.
WindowPlacement PlaceOnDisplays(WindowPlacement placement,
                                const std::vector<DisplayArea>& displays);

}  // namespace engine::gl
