// Windows and window classes of the emulated device: validated handles, the z-order, activation,
// focus and the screen layout. Leaves out drawing (the renderer reads this state) and messages.
#pragma once

#include <windows.h>

#include "gdi/region.h"
#include "gfx/framebuffer.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace pocket::kernel {

struct Thread;
struct Process;

// Windows that never take activation, tapped or when another hides (the menu bar, open pop-up
// menus): the desktop's WS_EX_NOACTIVATE.
inline constexpr DWORD kExNoActivate = 0x08000000L;

// Control- or dialog-specific state that the platform keeps with a window.
struct WindowExtension {
    virtual ~WindowExtension() = default;
};

// The extension when it is a T. Each kind of state is a final class, so comparing the type is
// enough: cheaper than a cast that searches the class tree, and asked on nearly every message.
template <class T> T* extensionAs(const std::unique_ptr<WindowExtension>& extension) {
    static_assert(std::is_final_v<T>);
    WindowExtension* e = extension.get();
    return e != nullptr && typeid(*e) == typeid(T) ? static_cast<T*>(e) : nullptr;
}

struct WindowClass {
    std::u16string name;
    UINT style = 0; // as set since, CS_GLOBALCLASS included
    WNDPROC proc = nullptr;
    HINSTANCE instance = nullptr; // the module it was registered for (GCLP_HMODULE)
    HICON icon = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    LPCWSTR menuName = nullptr; // an ordinal, or menuNameText's characters
    std::u16string menuNameText;
    ATOM atom = 0;
    Process* owner = nullptr; // nullptr: a class of the platform, seen by every process
    // Registered with CS_GLOBALCLASS: found by name whatever the module asked for; a style set
    // later does not change that.
    bool global = false;
    int windowExtra = 0;               // cbWndExtra: the extra bytes each of its windows has
    std::vector<std::byte> classExtra; // cbClsExtra bytes, zeroed
    int windows = 0;                   // of its windows, those not yet destroyed
};

// How a class is looked for by name and module (module handles compare without their low 16
// bits, as a module's base address is).
enum class ClassLookup {
    Create,     // CreateWindowEx: no module given finds the latest local class of that name
    Info,       // GetClassInfo: no module given finds only global and platform classes
    Unregister, // UnregisterClass: the caller gives the program's own module for none
};

// A window's standard vertical scroll bar (WS_VSCROLL), as SetScrollInfo left it.
struct ScrollBarState {
    int min = 0;
    int max = 0;
    UINT page = 0;
    int pos = 0;
    bool tracking = false; // the pen drags the thumb
    int trackPos = 0;      // the thumb's position while it is dragged
};

struct Window {
    HWND handle = nullptr;
    WindowClass* windowClass = nullptr;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT rect{}; // top-level: screen coordinates; child: the parent's client coordinates
    HWND parent = nullptr;
    HWND owner = nullptr;
    int id = 0;
    std::u16string text;
    HINSTANCE instance = nullptr;
    Thread* thread = nullptr;
    Process* process = nullptr;
    std::vector<HWND> children; // z-order and tab order: first is on top
    HWND lastActivePopup = nullptr;
    HWND focusWhenDeactivated = nullptr; // the focus inside it as it last lost the activation
    // What needs painting (painting.cpp): the update region in client coordinates, and whether
    // the background is to be erased, the frame painted again, or WM_PAINT sent with nothing
    // to paint.
    gdi::Region update;
    bool eraseDue = false;
    bool frameDue = false;
    bool internalPaint = false;
    bool destroying = false;
    bool finalMessage =
        false;             // WM_NCDESTROY is under way: the window is neither placed nor a parent
    LONG_PTR userData = 0; // GWL_USERDATA
    std::vector<std::byte> extra; // the class's extra bytes, zeroed (a dialog's DWL_ values)
    ScrollBarState vscroll;
    std::unique_ptr<WindowExtension> extension;
    // A top-level window's pixels: what it and its children painted (window_surface.h).
    std::unique_ptr<gfx::Framebuffer> surface;

    bool visible() const { return (style & WS_VISIBLE) != 0; }
    bool needsPaint() const { return !update.empty() || frameDue || internalPaint; }
    bool enabled() const { return (style & WS_DISABLED) == 0; }
    bool isChild() const { return (style & WS_CHILD) != 0; }
};

class WindowManager {
  public:
    // Classes
    // 0 when a class of that name is there already for the module (or for the program, or
    // platform-wide, for a global class).
    ATOM registerClass(const WNDCLASSW& wc, Process* owner);
    // An atom of the table classes share with registered clipboard formats.
    ATOM newAtom() { return nextAtom_++; }
    // A class by name or atom as the process sees it: its local classes of the module, then its
    // global ones, then the platform's (unless the process unregistered that one).
    WindowClass* findClass(LPCWSTR name, Process* process, HINSTANCE module = nullptr,
                           ClassLookup lookup = ClassLookup::Create) const;
    // The class named by the atom, a registered class's name (the atoms' one table).
    const WindowClass* classOfAtom(ATOM atom) const;
    // Removes a program's class; a platform class is hidden from that program alone.
    void unregisterClass(const WindowClass& cls, Process* process);
    void dropClassesOf(Process* process);

    // Windows
    Window* find(HWND hwnd) const; // nullptr for made-up and destroyed handles
    Window* create(WindowClass& cls, const CREATESTRUCTW& cs, Thread* thread, bool shell = false);
    void remove(Window& window);
    std::vector<HWND> topLevel() const { return topLevel_; } // z-order, front first
    std::vector<HWND> windowsOf(const Process* process) const;
    std::vector<HWND> windowsOf(const Thread* thread) const;
    // The first of the thread's windows, in handle order (so a parent before its children), with a
    // paint due while it shows, or only `only` if given. Copies no list: the scheduler asks at
    // every hand-over.
    Window* firstToPaint(const Thread* thread, HWND only = nullptr) const;

    // Layout
    RECT screenRect(const Window& window) const;
    RECT clientRectOnScreen(const Window& window) const;
    static RECT nonClientInsets(const Window& window);          // frame, caption and scroll bar
    RECT verticalScrollBarOnScreen(const Window& window) const; // empty without WS_VSCROLL
    Window* hitTest(POINT screenPoint) const; // deepest visible window under the point
    // A pen message's point (client coordinates packed in lParam) on the screen.
    POINT screenPointOf(const Window& window, LPARAM lParam) const;
    Window* topLevelOf(Window* window) const;
    // Visible, and every parent up to its top-level window too (IsWindowVisible).
    bool shows(const Window& window) const;

    // Z-order and activation state (messages are the caller's business)
    void bringToTop(Window& window);
    HWND active() const { return active_; }
    void setActiveHandle(HWND hwnd) { active_ = hwnd; }
    HWND focus() const { return focus_; }
    void setFocusHandle(HWND hwnd) { focus_ = hwnd; }
    HWND nextActivationCandidate(const Window* leaving) const;
    HWND penTarget() const { return penTarget_; }
    void setPenTarget(HWND hwnd) { penTarget_ = hwnd; }
    HWND capture() const { return capture_; } // SetCapture's window: all pen input goes there
    void setCaptureHandle(HWND hwnd) { capture_ = hwnd; }
    // The last pen-down, which a second one close in time and place makes a double tap.
    struct PenDown {
        HWND window = nullptr;
        UINT message = 0; // WM_LBUTTONDOWN or WM_NCLBUTTONDOWN
        DWORD time = 0;
        POINT at{};
    };
    const PenDown& lastPenDown() const { return lastPenDown_; }
    void setLastPenDown(PenDown down) { lastPenDown_ = down; }

    // How often what a window's drawing depends on has changed: windows made or gone, moved or
    // sized, shown or hidden, their styles set. A DC keeps the visible part it found while this
    // stays the same.
    std::uint64_t layoutVersion() const { return layoutVersion_; }
    void layoutChanged() { ++layoutVersion_; }

    bool isAncestor(const Window& ancestor, const Window& window) const;
    // The shell's desktop window, the bottom of the z-order (none until the shell makes it).
    void setDesktop(HWND desktop);
    HWND desktop() const { return desktop_; }
    // SetWindowPos's z-order: to the top or the bottom of the window's siblings, after another of
    // them, or (a top-level window) into or out of the topmost band with the windows it owns.
    void placeInZOrder(Window& window, HWND insertAfter);
    // Moves a child window to another parent, on top of its new siblings.
    void reparent(Window& child, Window& parent);
    // The windows beside this one in z-order: its parent's children, or the top-level windows.
    std::vector<HWND> siblingsOf(const Window& window) const;
    void clear();

  private:
    // In handle order, which is creation order (handles only grow, so a new window goes last),
    // and by handle for find(), which every call that takes a window asks.
    std::vector<std::pair<uintptr_t, std::unique_ptr<Window>>> windows_;
    // By handle, for find(), which every call that takes a window asks: handles are made 4 apart
    // from two starts (the programs' and the shell's) and never made again, so each is a slot of a
    // table from its start (empty once the window is gone).
    static constexpr uintptr_t kFirstHandle = 0x00010000;
    static constexpr uintptr_t kFirstShellHandle = 0x0000F000;
    std::vector<Window*> byHandle_;      // from kFirstHandle
    std::vector<Window*> shellByHandle_; // from kFirstShellHandle, up to kFirstHandle
    std::vector<Window*>* slotsFor(uintptr_t token, std::size_t& index);
    std::vector<std::unique_ptr<WindowClass>> classes_;          // in the order registered
    std::vector<std::pair<const Process*, ATOM>> hiddenClasses_; // platform classes unregistered
    std::vector<HWND> topLevel_;
    uintptr_t nextHandle_ = kFirstHandle;
    uintptr_t nextShellHandle_ = kFirstShellHandle;
    HWND desktop_ = nullptr; // the shell's desktop, below every other window
    void keepBands();
    ATOM nextAtom_ = 0xC000;
    HWND active_ = nullptr;
    HWND focus_ = nullptr;
    HWND penTarget_ = nullptr;
    HWND capture_ = nullptr;
    PenDown lastPenDown_;
    std::uint64_t layoutVersion_ = 1;
};

} // namespace pocket::kernel
