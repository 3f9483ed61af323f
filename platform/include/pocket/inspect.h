// What the outside world sees of a running device, read-only: its windows in z-order with what a
// person sees of each (class, title, place on the screen, shown, enabled), an edit box's text and
// selection, a dialog's frame, the menu bar on the strip and the open pop-up menus, the navigation
// bar's ok, and the record of what programs did. The window front end, the scenario driver and
// recordings read the device through this and pocket/device.h alone. Every call is made while
// the device is idle, as every call of pocket/device.h is; nothing here changes the device.
// The renderer composes the screen from the painted pixels of the windows listed here.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace pocket::inspect {

// What a window is, as far as the outside world tells windows apart.
enum class WindowKind {
    Plain,
    Dialog,     // made from a dialog template
    PushButton, // a push button or default push button
    Button,     // a button of another style (check box, radio button, group box)
    Static,
    Edit,
    MenuBar,   // the bar a program made with SHCreateMenuBar
    PopupMenu, // an open pop-up menu
};

struct WindowView {
    HWND handle = nullptr;
    HWND parent = nullptr; // children: the parent; top-level windows: none
    HWND owner = nullptr;
    int id = 0;               // a child's control id
    std::u16string className; // "Button", "#32770", a program's own
    std::u16string title;     // the window's text (an edit box's: what it holds)
    RECT rect{};              // the whole window, in screen pixels
    RECT client{};            // its client area, in screen pixels
    bool visible = false;     // WS_VISIBLE of the window itself
    bool enabled = true;
    DWORD style = 0;
    DWORD exStyle = 0;
    WindowKind kind = WindowKind::Plain;
    std::uint32_t process = 0; // the id of the program's process; 0 for the platform's own
    std::u16string program;    // the name that process was started by, empty for none
};

// Top-level windows, front first.
std::vector<WindowView> topLevelWindows();
// A window's children in z-order (which is their tab order), front first.
std::vector<WindowView> children(HWND parent);
// Every descendant of a window, each child before its own children.
std::vector<WindowView> descendants(HWND parent);
std::optional<WindowView> window(HWND handle); // none for a handle that is no window (any more)
HWND activeWindow();
HWND focusWindow();
// The deepest visible window under a screen point, as a tap would find it.
std::optional<WindowView> windowAt(POINT screenPoint);

// What a top-level window and its children painted: its pixels, 0xAARRGGBB a pixel, row by row,
// `width` pixels a row, to lay at the window's place on the screen. They stay valid until the
// device runs again. None for a window that is no top-level window or has not painted yet.
struct PixelsView {
    int width = 0;
    int height = 0;
    std::span<const std::uint32_t> pixels;
};
std::optional<PixelsView> paintedPixels(HWND topLevel);

// An edit box's text and selection (EM_GETSEL's start and end); none for any other window.
struct TextView {
    std::u16string text;
    std::size_t selectionStart = 0;
    std::size_t selectionEnd = 0;
};
std::optional<TextView> editText(HWND edit);

// What a dialog's frame shows; none for a window that is no dialog.
struct DialogView {
    bool doneButton = false; // asked the navigation bar for its "ok"
    RECT closeBox{};         // the caption's close box on screen; empty without one
    int frameWidth = 0;      // its frame's width, left and right
};
std::optional<DialogView> dialog(HWND window);

// The navigation bar's "ok", in screen pixels, where it is drawn when the active window asks for
// it.
RECT navigationBarOk();

struct MenuBarButtonView {
    std::u16string caption; // as shown, without the mnemonic's '&'
    RECT rect{};            // in screen pixels
    bool enabled = true;
};
// The menu bar the strip shows (the active window's), or none.
struct MenuBarView {
    HWND window = nullptr;
    HWND owner = nullptr;
    std::vector<MenuBarButtonView> buttons;
};
std::optional<MenuBarView> menuBar();

struct MenuItemView {
    std::u16string text; // as shown: no '&', nothing from the tab on
    bool separator = false;
    bool enabled = true;
    bool opensPopup = false;
    RECT rect{}; // in screen pixels
};
struct PopupMenuView {
    HWND window = nullptr;
    std::vector<MenuItemView> items;
    int highlighted = -1;
};
// The open pop-up menus, front first (a sub-menu before the menu it came from).
std::vector<PopupMenuView> openMenus();
// How deep pop-up menus nest at most.
int deepestMenus();

// The Start menu's entries as the Start button lists them: the installed programs' shortcuts in
// the store's Start-menu programs folder, by label, then the platform's own programs the device
// has (Notes, Help, Remove Programs).
struct StartMenuEntry {
    std::u16string label;   // as the menu shows it ("Help")
    std::u16string program; // as Device::start takes it ("PegHelp", "\\Program Files\\...")
};
std::vector<StartMenuEntry> startMenu();

// The device's record of what programs did, counted from when it booted. Positions taken earlier
// stay meaningful; the record keeps only the latest events unless a test asks for the whole run.
enum class EventKind {
    Sent,
    Posted,
    Dispatched,
    Broadcast,
    HotkeyRegistered,
    HotkeyReleased,
    RegistryWrite,
    RegistryOpen, // text: the key a program opened or created, or asked for; wParam: 1 if found
    ProcessStarted,
    ProcessStartFailed,
    ProcessEnded,
};
struct Event {
    EventKind kind = EventKind::Sent;
    HWND window = nullptr;
    UINT message = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
    std::u16string text;  // the registry key, the program's name
    std::u16string text2; // the registry value's name, the command line
};
using RecordPosition = std::uint64_t;
// The position after the latest event.
RecordPosition recordPosition();
struct RecordSince {
    std::vector<Event> events;
    RecordPosition dropped = 0; // events asked for that had already left the record
    std::size_t kept = 0;       // how many recent events the record keeps
};
RecordSince recordSince(RecordPosition from);

} // namespace pocket::inspect
