// The read-only view of the device for the outside world: copies of what the window manager, the
// dialog manager, the controls, the shell and the trace hold, taken while the device is idle.
#include "pocket/inspect.h"

#include "controls/controls.h"
#include "controls/edit_control.h"
#include "dialog/dialog.h"
#include "gfx/font.h"
#include "gfx/look.h"
#include "resources/menu_template.h"
#include "runtime/kernel.h"
#include "shell/shell.h"
#include "store/store.h"

#include <algorithm>

namespace pocket::inspect {
namespace {

using kernel::Window;

// Looks the window manager up at each call, so no reference is kept from one boot of the kernel to
// the next.
kernel::WindowManager& windows() {
    return kernel::kernel().windows;
}

RECT rectOf(const gfx::Rect& r) {
    return RECT{r.left, r.top, r.right, r.bottom};
}

// The first test that matches decides, so the order matters: a window that is a dialog is reported
// as one whatever else it may be. The tests ask for the state a control or shell part has attached
// to the window, not for the class name, and a window with none of them is Plain.
WindowKind kindOf(const Window& w) {
    if (dialog::isDialog(w)) {
        return WindowKind::Dialog;
    }
    if (controls::editOf(w) != nullptr) {
        return WindowKind::Edit;
    }
    if (controls::buttonOf(w) != nullptr) {
        // The low four bits of a button's style hold its type and the rest are flags, so they are
        // masked before comparing. A style of 0x50010003 gives 3, an automatic check box, and so
        // Button; types 0 and 1 give PushButton.
        const DWORD style = w.style & 0x0F;
        return style == BS_PUSHBUTTON || style == BS_DEFPUSHBUTTON ? WindowKind::PushButton
                                                                   : WindowKind::Button;
    }
    if (controls::staticOf(w) != nullptr) {
        return WindowKind::Static;
    }
    if (shell::menuBarOf(w) != nullptr) {
        return WindowKind::MenuBar;
    }
    if (shell::popupMenuOf(w) != nullptr) {
        return WindowKind::PopupMenu;
    }
    return WindowKind::Plain;
}

WindowView viewOf(const Window& w) {
    WindowView v;
    v.handle = w.handle;
    // A window that is not a child gets no parent here; the window it belongs to, if it has one,
    // is in owner.
    v.parent = w.isChild() ? w.parent : nullptr;
    v.owner = w.owner;
    v.id = w.id;
    v.className = w.windowClass != nullptr ? w.windowClass->name : std::u16string();
    // What GetWindowTextW gives: an edit box's text is its own.
    const controls::EditControlState* edit = controls::editOf(w);
    v.title = edit != nullptr ? edit->model.text : w.text;
    v.rect = windows().screenRect(w);
    v.client = windows().clientRectOnScreen(w);
    v.visible = w.visible();
    v.enabled = w.enabled();
    v.style = w.style;
    v.exStyle = w.exStyle;
    v.kind = kindOf(w);
    // A window without a process leaves process and program at the view's defaults.
    if (w.process != nullptr) {
        v.process = w.process->id;
        v.program = w.process->name;
    }
    return v;
}

// Walks depth first, each window ahead of its own children, and leaves out the parent itself. If A
// holds B and C, and B holds D, the result for A is B, D, C. A handle that no longer finds a
// window is skipped.
void collect(const Window& parent, std::vector<WindowView>& out) {
    for (HWND h : parent.children) {
        if (const Window* child = windows().find(h)) {
            out.push_back(viewOf(*child));
            collect(*child, out);
        }
    }
}

// The platform's own programs that the Start menu shows after the installed ones. Test programs
// that live beside them in the programs folder have none.
struct Shortcut {
    // Compared with the names of the built-in programs, handed to findProgram, and given out as
    // the entry's target.
    const char16_t* program;
    const char16_t* label;
};
constexpr Shortcut kPlatformShortcuts[] = {
    {u"notes", u"Notes"},
    {u"PegHelp", u"Help"},
    {u"unload", u"Remove Programs"},
};

// Translates by name, so the two enumerations may number their values differently. A new kernel
// event kind needs a case here, or it falls through to the last return and is reported as Sent.
EventKind kindOf(kernel::EventKind kind) {
    switch (kind) {
    case kernel::EventKind::Sent:
        return EventKind::Sent;
    case kernel::EventKind::Posted:
        return EventKind::Posted;
    case kernel::EventKind::Dispatched:
        return EventKind::Dispatched;
    case kernel::EventKind::Broadcast:
        return EventKind::Broadcast;
    case kernel::EventKind::HotkeyRegistered:
        return EventKind::HotkeyRegistered;
    case kernel::EventKind::HotkeyReleased:
        return EventKind::HotkeyReleased;
    case kernel::EventKind::RegistryWrite:
        return EventKind::RegistryWrite;
    case kernel::EventKind::RegistryOpen:
        return EventKind::RegistryOpen;
    case kernel::EventKind::ProcessStarted:
        return EventKind::ProcessStarted;
    case kernel::EventKind::ProcessStartFailed:
        return EventKind::ProcessStartFailed;
    case kernel::EventKind::ProcessEnded:
        return EventKind::ProcessEnded;
    }
    return EventKind::Sent;
}

} // namespace

// Hidden windows are listed too, in the window manager's order; a caller that wants what is on
// screen must check visible.
std::vector<WindowView> topLevelWindows() {
    std::vector<WindowView> out;
    for (HWND h : windows().topLevel()) {
        if (const Window* w = windows().find(h)) {
            out.push_back(viewOf(*w));
        }
    }
    return out;
}

// Direct children only. A handle that finds no window gives an empty list, just as a window
// without children does.
std::vector<WindowView> children(HWND parent) {
    std::vector<WindowView> out;
    if (const Window* w = windows().find(parent)) {
        for (HWND h : w->children) {
            if (const Window* child = windows().find(h)) {
                out.push_back(viewOf(*child));
            }
        }
    }
    return out;
}

std::vector<WindowView> descendants(HWND parent) {
    std::vector<WindowView> out;
    if (const Window* w = windows().find(parent)) {
        collect(*w, out);
    }
    return out;
}

std::optional<WindowView> window(HWND handle) {
    const Window* w = windows().find(handle);
    return w != nullptr ? std::optional(viewOf(*w)) : std::nullopt;
}

HWND activeWindow() {
    return windows().active();
}

HWND focusWindow() {
    return windows().focus();
}

// Uses the hit test that Device::penDown uses, but not its other checks: a captured pen, the
// navigation bar's button and disabled windows can each send a tap elsewhere or nowhere.
std::optional<WindowView> windowAt(POINT screenPoint) {
    const Window* w = windows().hitTest(screenPoint);
    return w != nullptr ? std::optional(viewOf(*w)) : std::nullopt;
}

// Gives none for a child window, and for a top-level window that has no surface yet; the surface
// is tested before it is read.
std::optional<PixelsView> paintedPixels(HWND topLevel) {
    const Window* w = windows().find(topLevel);
    if (w == nullptr || w->isChild() || !w->surface) {
        return std::nullopt;
    }
    return PixelsView{w->surface->width(), w->surface->height(), w->surface->pixels()};
}

// The text and the selection come from the same edit model, so start and end fit the text returned
// with them.
std::optional<TextView> editText(HWND edit) {
    const Window* w = windows().find(edit);
    const controls::EditControlState* state = w != nullptr ? controls::editOf(*w) : nullptr;
    if (state == nullptr) {
        return std::nullopt;
    }
    const edit::Selection selection = edit::getSel(state->model);
    return TextView{state->model.text, selection.start, selection.end};
}

std::optional<DialogView> dialog(HWND window) {
    const Window* w = windows().find(window);
    const dialog::DialogState* state = dialog::dialogOf(window);
    if (w == nullptr || state == nullptr) {
        return std::nullopt;
    }
    // The doneButton flag is the one Device::penDown goes by when it decides whether a tap on the
    // navigation bar's button sends IDOK.
    return DialogView{state->doneButton, dialog::closeBoxRect(*w),
                      static_cast<int>(kernel::WindowManager::nonClientInsets(*w).left)};
}

// The place is worked out as if the button were shown, so a rectangle comes back even when no
// dialog has asked for it. Check doneButton of the active dialog before tapping there.
RECT navigationBarOk() {
    return rectOf(gfx::layoutNavigationBar(true).ok);
}

std::optional<MenuBarView> menuBar() {
    const Window* bar = shell::visibleMenuBar();
    const shell::MenuBarState* state = bar != nullptr ? shell::menuBarOf(*bar) : nullptr;
    if (state == nullptr) {
        return std::nullopt;
    }
    MenuBarView view{bar->handle, state->owner, {}};
    const std::vector<gfx::Rect> rects = shell::menuBarButtonRects(*state);
    // Stops at the shorter of the two lists, so that the index is valid in both.
    for (std::size_t i = 0; i < state->buttons.size() && i < rects.size(); ++i) {
        const shell::MenuBarButton& b = state->buttons[i];
        view.buttons.push_back(
            MenuBarButtonView{gfx::withoutMnemonics(b.caption), rectOf(rects[i]), b.enabled});
    }
    return view;
}

std::vector<PopupMenuView> openMenus() {
    std::vector<PopupMenuView> out;
    for (HWND h : windows().topLevel()) {
        const Window* w = windows().find(h);
        const shell::PopupMenuState* menu = w != nullptr ? shell::popupMenuOf(*w) : nullptr;
        // A menu state is found only through a window, so w is not null once the first test has
        // passed.
        if (menu == nullptr || !w->visible()) {
            continue;
        }
        PopupMenuView view{w->handle, {}, menu->highlighted};
        const RECT r = windows().screenRect(*w);
        const gfx::Rect placed{r.left, r.top, r.right, r.bottom};
        for (std::size_t i = 0; i < menu->texts.size() && i < menu->look.size(); ++i) {
            std::u16string shown = gfx::withoutMnemonics(menu->texts[i]);
            // Keeps only what stands before the first tab: "Copy", a tab and "Ctrl+C" become
            // "Copy".
            if (std::size_t tab = shown.find(u'\t'); tab != std::u16string::npos) {
                shown.resize(tab);
            }
            const gfx::MenuItem& look = menu->look[i];
            view.items.push_back(MenuItemView{
                std::move(shown), look.separator, look.enabled, look.hasSubmenu,
                rectOf(gfx::popupMenuItemRect(placed, menu->look, i, gfx::standardFonts()))});
        }
        out.push_back(std::move(view));
    }
    return out;
}

int deepestMenus() {
    return resources::kMaxMenuDepth;
}

// Installed programs come first, then the platform's own in table order. Nothing removes
// duplicates, so an installed entry with the same label as a platform one appears beside it.
std::vector<StartMenuEntry> startMenu() {
    const kernel::Kernel& k = kernel::kernel();
    std::vector<StartMenuEntry> out;
    for (const store::StartMenuEntry& e : store::startMenuPrograms(k.store)) {
        out.push_back({e.label, e.target});
    }
    for (const Shortcut& shortcut : kPlatformShortcuts) {
        std::u16string program = shortcut.program;
        bool builtin = std::any_of(k.builtins.begin(), k.builtins.end(),
                                   [&](const auto& b) { return b.name == program; });
        // A shortcut is listed only when its program can be found, either built in under exactly
        // that name or through findProgram.
        if (builtin || k.findProgram(program)) {
            out.push_back({shortcut.label, program});
        }
    }
    return out;
}

// Take the position before an action and pass it to recordSince afterwards to get what the action
// caused. It holds for the running kernel only, since the trace goes with it at power-off.
RecordPosition recordPosition() {
    return kernel::kernel().trace.size();
}

RecordSince recordSince(RecordPosition from) {
    const kernel::Trace& trace = kernel::kernel().trace;
    const kernel::Trace::View view = trace.since(from);
    RecordSince out;
    // The trace keeps a limited number of events, so check dropped before taking a missing event
    // to mean that it never happened.
    out.dropped = view.dropped();
    out.kept = trace.capacity();
    out.events.reserve(view.size());
    for (const kernel::Event& e : view) {
        // The handle is passed on as recorded, without a lookup, so it may belong to a window that
        // has since been destroyed.
        out.events.push_back(Event{kindOf(e.kind), reinterpret_cast<HWND>(e.hwnd), e.message,
                                   e.wParam, e.lParam, e.text, e.text2});
    }
    return out;
}

} // namespace pocket::inspect
