// The shell: a process of the device apart from the programs, with two windows that paint
// themselves on its thread. The desktop lies under every window: the Today page while no program
// shows a window (else the screen's white), and the empty strip where the active window has no
// menu bar. The navigation bar lies above them: Start, the active window's title ("Today" on the
// Today page) and the "ok" of a dialog that asked for it. Each repaints when what it shows
// changes. Leaves out the Start menu (the front end's) and Today's items.
#include "shell/shell.h"

#include "dialog/dialog.h"
#include "gfx/canvas.h"
#include "gfx/colors.h"
#include "gfx/look.h"
#include "runtime/kernel.h"
#include "windowing/painting.h"

#include <cassert>
#include <vector>

namespace pocket::shell {

namespace {

using kernel::Window;

constexpr gfx::Color kTodayBanner = gfx::rgb(0, 60, 140);

// What the shell's windows show, to repaint only when it changes.
struct Shown {
    bool today = false;
    std::u16string running; // on the Today page: the programs running without a window shown
    std::u16string title;
    bool ok = false;
    friend bool operator==(const Shown&, const Shown&) = default;
};

struct ShellWindowState final : kernel::WindowExtension {
    Shown shown; // as last painted
};

bool isShellWindow(const Window& w) {
    return w.process != nullptr && w.process->shell;
}

// What the screen calls for now: Today while no program shows a window, else the active
// window's title and whether it asked for the "ok".
Shown wanted() {
    const kernel::WindowManager& wm = kernel::kernel().windows;
    Shown s;
    s.today = true;
    for (HWND h : wm.topLevel()) {
        const Window* w = wm.find(h);
        if (w != nullptr && w->visible() && !isShellWindow(*w) && menuBarOf(*w) == nullptr &&
            popupMenuOf(*w) == nullptr) {
            s.today = false;
            break;
        }
    }
    const Window* active = wm.find(wm.active());
    if (s.today) {
        s.title = u"Today";
        for (const auto& p : kernel::kernel().processes) {
            if (p->running && !p->shell) {
                s.running += (s.running.empty() ? u"" : u", ") + kernel::programShownName(p->name);
            }
        }
    } else if (active != nullptr) {
        s.title = active->text;
    }
    const dialog::DialogState* dlg = active != nullptr ? dialog::dialogOf(active->handle) : nullptr;
    s.ok = dlg != nullptr && dlg->doneButton;
    return s;
}

ShellWindowState* stateOf(HWND hwnd) {
    Window* w = kernel::kernel().windows.find(hwnd);
    return w != nullptr ? kernel::extensionAs<ShellWindowState>(w->extension) : nullptr;
}

// What the home screen writes over the empty work area: the banner, the rows and the line under
// them (a row more when programs run with no window shown: which they are).
gfx::Rect todayBand(const gfx::Fonts& fonts, bool running) {
    const int rows =
        fonts.bold.lineHeight() + 2 + (fonts.text.lineHeight() + 2) * (running ? 2 : 1);
    const int line = gfx::kWorkArea.top + 30 + 6 + rows + 3;
    return {0, gfx::kWorkArea.top, gfx::kScreenWidth, line + 1};
}

// Repaints each shell window whose part of what shows has changed.
void screenChanged() {
    const kernel::Kernel& k = kernel::kernel();
    const kernel::Process* shell = k.shell();
    if (shell == nullptr || !shell->running) {
        return;
    }
    const Shown now = wanted();
    for (HWND h : k.windows.windowsOf(shell)) {
        const Window* w = k.windows.find(h);
        ShellWindowState* s = w != nullptr ? stateOf(h) : nullptr;
        if (s == nullptr) {
            continue;
        }
        const bool desktop = h == k.windows.desktop();
        const bool changed = desktop
                                 ? s->shown.today != now.today || s->shown.running != now.running
                                 : s->shown.title != now.title || s->shown.ok != now.ok;
        if (!changed) {
            continue;
        }
        // The Today page and the empty work area differ only where the page writes.
        const gfx::Rect shownBand = todayBand(gfx::standardFonts(), !s->shown.running.empty());
        const gfx::Rect nowBand = todayBand(gfx::standardFonts(), !now.running.empty());
        const gfx::Rect band = shownBand.bottom > nowBand.bottom ? shownBand : nowBand;
        const RECT todayPart{band.left, band.top, band.right, band.bottom};
        InvalidateRect(h, desktop ? &todayPart : nullptr, FALSE);
    }
}

HDC beginScreenPaint(HWND hwnd, PAINTSTRUCT& ps) {
    HDC dc = BeginPaint(hwnd, &ps);
    kernel::useScreenCoordinates(dc, hwnd);
    return dc;
}

// The home screen under every window: a banner, what runs, and where to go from here. A program
// can run with no window shown (stashpoint's pad hidden while it holds a button).
void paintToday(gfx::Canvas& c, const gfx::Fonts& fonts, std::u16string_view running) {
    c.fillRect(gfx::kWorkArea, gfx::colors::kDesktop);
    const gfx::Rect banner = gfx::Rect::fromSize(0, gfx::kWorkArea.top, gfx::kScreenWidth, 30);
    c.fillRect(banner, kTodayBanner);
    c.text(fonts.bold, 8, banner.top + (banner.height() - fonts.bold.lineHeight()) / 2,
           u"Pocket PC", gfx::colors::kWhite);
    int y = banner.bottom + 6;
    struct Row {
        const gfx::Font& font;
        std::u16string text;
    };
    std::vector<Row> rows;
    if (running.empty()) {
        rows.push_back({fonts.bold, u"No program is running"});
    } else {
        rows.push_back({fonts.bold, u"No program shows a window"});
        rows.push_back({fonts.text, u"Running: " + std::u16string(running)});
    }
    rows.push_back({fonts.text, u"Tap Start, at the top left, to run one."});
    for (const auto& row : rows) {
        c.text(row.font, 8, y, row.text, gfx::colors::kWindowText);
        y += row.font.lineHeight() + 2;
    }
    c.hline(0, gfx::kScreenWidth, y + 3, gfx::colors::kFace);
    assert(y + 4 == todayBand(fonts, !running.empty()).bottom);
}

LRESULT onDesktopPaint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = beginScreenPaint(hwnd, ps);
    const Shown now = wanted();
    if (ShellWindowState* s = stateOf(hwnd)) {
        s->shown = now;
    }
    const gfx::Fonts& fonts = gfx::standardFonts();
    {
        gfx::Canvas c(dc);
        if (now.today) {
            paintToday(c, fonts, now.running);
        } else {
            c.fillRect(gfx::kWorkArea, gfx::colors::kDesktop);
        }
    }
    gfx::drawMenuBarStrip(dc, fonts, {});
    EndPaint(hwnd, &ps);
    return 0;
}

LRESULT onNavigationBarPaint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = beginScreenPaint(hwnd, ps);
    const Shown now = wanted();
    if (ShellWindowState* s = stateOf(hwnd)) {
        s->shown = now;
    }
    gfx::NavigationBar nav;
    nav.title = now.title;
    nav.showOk = now.ok;
    gfx::drawNavigationBar(dc, gfx::standardFonts(), nav);
    EndPaint(hwnd, &ps);
    return 0;
}

LRESULT shellWindowCreated(HWND hwnd) {
    if (Window* w = kernel::kernel().windows.find(hwnd)) {
        w->extension = std::make_unique<ShellWindowState>();
    }
    return 0;
}

// The shell's program: its two windows, shown without taking the activation, and its loop.
int WINAPI shellMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    const DWORD style = WS_POPUP | WS_DISABLED; // the pen passes them by, as it did empty screen
    HWND desktop =
        CreateWindowExW(kernel::kExNoActivate, kernel::kDesktopClass, u"", style, 0, 0,
                        gfx::kScreenWidth, gfx::kScreenHeight, nullptr, nullptr, instance, nullptr);
    kernel::kernel().windows.setDesktop(desktop);
    HWND bar = CreateWindowExW(kernel::kExNoActivate | WS_EX_TOPMOST, kernel::kNavigationBarClass,
                               u"", style, 0, 0, gfx::kScreenWidth, gfx::kNavigationBarHeight,
                               nullptr, nullptr, instance, nullptr);
    ShowWindow(desktop, SW_SHOWNA);
    ShowWindow(bar, SW_SHOWNA);
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0)) {
        DispatchMessageW(&m);
    }
    return 0;
}

} // namespace

LRESULT CALLBACK desktopWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_CREATE:
        return shellWindowCreated(hwnd);
    case WM_PAINT:
        return onDesktopPaint(hwnd);
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

LRESULT CALLBACK navigationBarWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_CREATE:
        return shellWindowCreated(hwnd);
    case WM_PAINT:
        return onNavigationBarPaint(hwnd);
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

void startShell(kernel::Kernel& k) {
    k.screenObservers.push_back(screenChanged);
    k.startShell(shellMain);
}

} // namespace pocket::shell
