// How windows are asked to paint, against the probed window manager
// (tests/gdi/oracle/paint-probe.out i lines): each case runs the probe's own calls inside a
// program of the device, with the probe's window procedure logging WM_PAINT, WM_ERASEBKGND and
// WM_NCPAINT as the probe logs them, and the log is compared line for line.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "pocket/device.h"
#include "probe_canvas.h"

namespace {

using pocket::testing::ProbeOutput;

const ProbeOutput& probe() {
    static const ProbeOutput out(POCKET_PAINT_PROBE_OUT);
    return out;
}

// The probe's logging window procedure and windows, in the device.
std::string g_log;
HWND g_parent, g_child, g_other, g_runner;
int g_eraseAnswer = TRUE;
HINSTANCE g_instance;

const char* nameOf(HWND w) {
    return w == g_parent ? "parent" : w == g_child ? "child" : w == g_other ? "other" : "?";
}

void note(const std::string& s) {
    if (!g_log.empty()) {
        g_log += " ";
    }
    g_log += s;
}

LRESULT CALLBACK probeProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    char b[160];
    switch (m) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(w, &ps);
        RECT clip;
        const int kind = GetClipBox(dc, &clip);
        std::snprintf(b, sizeof b, "paint(%s rc=%ld,%ld,%ld,%ld erase=%d clip=%ld,%ld,%ld,%ld/%d)",
                      nameOf(w), long{ps.rcPaint.left}, long{ps.rcPaint.top},
                      long{ps.rcPaint.right}, long{ps.rcPaint.bottom}, ps.fErase, long{clip.left},
                      long{clip.top}, long{clip.right}, long{clip.bottom}, kind);
        note(b);
        EndPaint(w, &ps);
        return 0;
    }
    case WM_ERASEBKGND: {
        RECT clip;
        const int kind = GetClipBox(reinterpret_cast<HDC>(wp), &clip);
        std::snprintf(b, sizeof b, "erase(%s clip=%ld,%ld,%ld,%ld/%d)", nameOf(w), long{clip.left},
                      long{clip.top}, long{clip.right}, long{clip.bottom}, kind);
        note(b);
        return g_eraseAnswer == 2 ? DefWindowProcW(w, m, wp, lp) : g_eraseAnswer;
    }
    case WM_NCPAINT:
        note(std::string("ncpaint(") + nameOf(w) + ")");
        break;
    case WM_USER:
        note(std::string("posted(") + nameOf(w) + ")");
        return 0;
    default:
        break;
    }
    return DefWindowProcW(w, m, wp, lp);
}

void pump() {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
}

void updateRect(HWND w, BOOL erase) {
    RECT r = {-1, -1, -1, -1};
    const BOOL got = GetUpdateRect(w, &r, erase);
    char b[128];
    std::snprintf(b, sizeof b, "update(%s)=%d %ld,%ld,%ld,%ld", nameOf(w), got, long{r.left},
                  long{r.top}, long{r.right}, long{r.bottom});
    note(b);
}

void makeWindows(DWORD parentStyle) {
    if (g_parent != nullptr) {
        DestroyWindow(g_parent);
    }
    g_parent = CreateWindowExW(0, u"PaintProbe", u"parent", WS_POPUP | WS_VISIBLE | parentStyle, 0,
                               0, 200, 150, nullptr, nullptr, g_instance, nullptr);
    g_child = CreateWindowExW(0, u"PaintProbe", u"child", WS_CHILD | WS_VISIBLE, 20, 30, 50, 40,
                              g_parent, reinterpret_cast<HMENU>(1), g_instance, nullptr);
    g_other = CreateWindowExW(0, u"PaintProbe", u"other", WS_CHILD | WS_VISIBLE, 100, 30, 50, 40,
                              g_parent, reinterpret_cast<HMENU>(2), g_instance, nullptr);
    UpdateWindow(g_parent);
    pump();
    g_log.clear();
}

// What each probe line's calls logged, as the probe's report() took it.
std::map<std::string, std::string> g_reports;

void report(const char* label) {
    g_reports[label] = g_log.empty() ? "(nothing)" : g_log;
    g_log.clear();
}

struct PaintCase {
    std::vector<const char*> labels; // the probe lines it reports, in order
    std::function<void()> run;       // the probe's calls, in the device's program
};

const RECT kLeft = {0, 0, 10, 10};
const RECT kA = {5, 5, 15, 15};
const RECT kB = {40, 50, 60, 55};

std::vector<PaintCase> paintCases() {
    return {
        {{"i1"},
         [] {
             makeWindows(0);
             InvalidateRect(g_parent, nullptr, TRUE);
             pump();
             report("i1");
         }},
        {{"i2"},
         [] {
             makeWindows(WS_CLIPCHILDREN);
             InvalidateRect(g_parent, nullptr, TRUE);
             pump();
             report("i2");
         }},
        {{"i3"},
         [] {
             makeWindows(0);
             InvalidateRect(g_parent, &kLeft, FALSE);
             pump();
             report("i3");
         }},
        {{"i4"},
         [] {
             const RECT partly = {60, 60, 110, 80};
             InvalidateRect(g_parent, &partly, TRUE);
             pump();
             report("i4");
         }},
        {{"i5"},
         [] {
             InvalidateRect(g_parent, nullptr, TRUE);
             ValidateRect(g_parent, nullptr);
             pump();
             report("i5");
         }},
        {{"i6"},
         [] {
             InvalidateRect(g_child, &kA, FALSE);
             InvalidateRect(g_child, &kB, FALSE);
             updateRect(g_child, FALSE);
             pump();
             report("i6");
         }},
        {{"i7"},
         [] {
             updateRect(g_child, FALSE);
             report("i7");
         }},
        {{"i8"},
         [] {
             InvalidateRect(g_child, &kA, FALSE);
             InvalidateRect(g_child, &kB, TRUE);
             pump();
             report("i8");
         }},
        {{"i9"},
         [] {
             g_eraseAnswer = FALSE;
             InvalidateRect(g_child, nullptr, TRUE);
             pump();
             g_eraseAnswer = TRUE;
             report("i9");
         }},
        {{"i10"},
         [] {
             InvalidateRect(g_child, nullptr, TRUE);
             updateRect(g_child, TRUE);
             pump();
             report("i10");
         }},
        {{"i11"},
         [] {
             InvalidateRect(g_child, nullptr, FALSE);
             PostMessageW(g_other, WM_USER, 0, 0);
             pump();
             report("i11");
         }},
        {{"i12"},
         [] {
             InvalidateRect(g_other, nullptr, FALSE);
             InvalidateRect(g_child, nullptr, FALSE);
             InvalidateRect(g_parent, &kLeft, FALSE);
             pump();
             report("i12");
         }},
        {{"i13", "i14"},
         [] {
             InvalidateRect(g_parent, nullptr, FALSE);
             UpdateWindow(g_parent);
             report("i13");
             pump();
             report("i14");
         }},
        {{"i15", "i16"},
         [] {
             InvalidateRect(g_child, nullptr, TRUE);
             RedrawWindow(g_child, nullptr, nullptr, RDW_ERASENOW);
             report("i15");
             pump();
             report("i16");
         }},
        {{"i17"},
         [] {
             RedrawWindow(g_parent, &kLeft, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
             report("i17");
         }},
        {{"i18"},
         [] {
             RedrawWindow(g_parent, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
             RedrawWindow(g_parent, nullptr, nullptr, RDW_VALIDATE | RDW_ALLCHILDREN);
             pump();
             report("i18");
         }},
        {{"i19"},
         [] {
             RedrawWindow(g_parent, nullptr, nullptr, RDW_INVALIDATE | RDW_NOCHILDREN);
             pump();
             report("i19");
         }},
        {{"i20"},
         [] {
             RedrawWindow(g_parent, nullptr, nullptr, RDW_INTERNALPAINT);
             pump();
             report("i20");
         }},
        {{"i21"},
         [] {
             ShowWindow(g_child, SW_HIDE);
             updateRect(g_parent, FALSE);
             pump();
             report("i21");
         }},
        {{"i22"},
         [] {
             InvalidateRect(g_child, nullptr, TRUE);
             updateRect(g_child, FALSE);
             pump();
             report("i22");
         }},
        {{"i23"},
         [] {
             ShowWindow(g_child, SW_SHOW);
             updateRect(g_child, FALSE);
             pump();
             report("i23");
         }},
        {{"i24"},
         [] {
             MoveWindow(g_child, 30, 35, 50, 40, TRUE);
             updateRect(g_parent, FALSE);
             updateRect(g_child, FALSE);
             pump();
             report("i24");
         }},
        {{"i25"},
         [] {
             MoveWindow(g_child, 20, 30, 60, 40, FALSE);
             updateRect(g_parent, FALSE);
             updateRect(g_child, FALSE);
             pump();
             report("i25");
         }},
        {{"i26"},
         [] {
             SetWindowTextW(g_child, u"changed");
             EnableWindow(g_child, FALSE);
             EnableWindow(g_child, TRUE);
             updateRect(g_child, FALSE);
             pump();
             report("i26");
         }},
    };
}

const std::vector<PaintCase>& cases() {
    static const std::vector<PaintCase> all = paintCases();
    return all;
}

constexpr UINT kRunCase = WM_USER + 100;

// The runner window: told to run a case, it runs it on the program's thread, as the probe did.
LRESULT CALLBACK runnerProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == kRunCase) {
        g_log.clear();
        cases()[wp].run();
        return 0;
    }
    return DefWindowProcW(w, m, wp, lp);
}

int WINAPI paintProgram(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    g_instance = instance;
    WNDCLASSW wc{};
    wc.lpfnWndProc = probeProc;
    wc.hInstance = instance;
    wc.lpszClassName = u"PaintProbe";
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    RegisterClassW(&wc);
    WNDCLASSW runner{};
    runner.lpfnWndProc = runnerProc;
    runner.hInstance = instance;
    runner.lpszClassName = u"PaintRunner";
    RegisterClassW(&runner);
    g_runner = CreateWindowExW(0, u"PaintRunner", u"runner", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                               instance, nullptr);
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0)) {
        DispatchMessageW(&m);
    }
    return 0;
}

// The probe's log of a line: what follows its description, the first ": " that a logged message
// (or "(nothing)") follows.
std::string probedLog(const char* label) {
    const std::string line = probe().line(label);
    for (std::size_t at = line.find(": "); at != std::string::npos; at = line.find(": ", at + 1)) {
        std::string rest = line.substr(at + 2);
        for (const char* start :
             {"erase(", "paint(", "ncpaint(", "update(", "posted(", "(nothing)"}) {
            if (rest.rfind(start, 0) == 0) {
                return rest;
            }
        }
    }
    return "(no such probe line " + std::string(label) + ")";
}

TEST(WindowPainting, TheProbedSequences) {
    ASSERT_FALSE(probe().empty()) << POCKET_PAINT_PROBE_OUT;
    g_parent = g_child = g_other = nullptr;
    pocket::Device device(pocket::DeviceOptions{POCKET_PROGRAMS_DIR});
    device.addProgram(u"painter", paintProgram);
    ASSERT_TRUE(device.start(u"painter"));
    ASSERT_TRUE(device.waitIdle()) << device.error();
    for (std::size_t i = 0; i < cases().size(); ++i) {
        const PaintCase& c = cases()[i];
        g_reports.clear();
        SendMessageW(g_runner, kRunCase, i, 0);
        ASSERT_TRUE(device.waitIdle()) << c.labels[0] << ": " << device.error();
        for (const char* label : c.labels) {
            EXPECT_EQ(g_reports[label], probedLog(label)) << label << ": " << probe().line(label);
        }
    }
}

// i27: DefWindowProc erases with the class's brush.
TEST(WindowPainting, TheDefaultEraseFillsWithTheClassBrush) {
    g_parent = g_child = g_other = nullptr;
    pocket::Device device(pocket::DeviceOptions{POCKET_PROGRAMS_DIR});
    device.addProgram(u"painter", paintProgram);
    ASSERT_TRUE(device.start(u"painter"));
    ASSERT_TRUE(device.waitIdle()) << device.error();
    SendMessageW(g_runner, kRunCase, 0, 0); // i1 makes the windows
    ASSERT_TRUE(device.waitIdle());
    g_eraseAnswer = 2;
    InvalidateRect(g_child, nullptr, TRUE);
    ASSERT_TRUE(device.waitIdle());
    g_eraseAnswer = TRUE;
    HDC dc = GetDC(g_child);
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(192, 192, 192)) << probe().line("i27");
    ReleaseDC(g_child, dc);
}

// The device is idle only once every window that shows has painted; a window that does not
// validate keeps it busy, which the step's budget reports.
TEST(WindowPainting, IdleMeansPainted) {
    g_parent = g_child = g_other = nullptr;
    pocket::Device device(pocket::DeviceOptions{POCKET_PROGRAMS_DIR});
    device.addProgram(u"painter", paintProgram);
    ASSERT_TRUE(device.start(u"painter"));
    ASSERT_TRUE(device.waitIdle());
    SendMessageW(g_runner, kRunCase, 0, 0);
    ASSERT_TRUE(device.waitIdle());
    InvalidateRect(g_parent, nullptr, TRUE);
    ASSERT_TRUE(device.waitIdle());
    RECT r{};
    for (HWND w : {g_parent, g_child, g_other}) {
        EXPECT_FALSE(GetUpdateRect(w, &r, FALSE)) << nameOf(w) << " painted before idle";
    }
}

} // namespace
