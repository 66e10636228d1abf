#pragma once
// Rules of the main window's own chrome: what a press on the title bar does, and how compact the
// dashboard is at a window width.

namespace kv {

enum class TitleBarPress {
    LeaveToMenu,     // the press landed in a menu, which handles it
    ToggleMaximized, // a left double press
    Move,            // anything else starts the platform's window move
};

constexpr TitleBarPress DecideTitleBarPress(bool insideMenu, bool leftButtonDown, int clickCount)
{
    if (insideMenu) return TitleBarPress::LeaveToMenu;
    if (clickCount == 2 && leftButtonDown) return TitleBarPress::ToggleMaximized;
    return TitleBarPress::Move;
}

struct DashboardCompactness {
    bool Compact = false;
    bool UltraCompact = false;
};

constexpr DashboardCompactness DashboardCompactnessAt(double windowWidth)
{
    return {windowWidth < 1580, windowWidth < 1200};
}

} // namespace kv
