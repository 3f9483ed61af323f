// raise-probe: does activating a window bring it to the top of the z-order? Windows says so ("The
// system positions the active window at the top of the z-order"). Recorded under Wine twice
// (raise-probe.out): straight on an X display without a window manager, and on Wine's virtual
// desktop, which scripts/windows-common.sh therefore uses. Build and run it with
//   scripts/run-probe.sh tests/windows/oracle/raise-probe.cpp
#include <windows.h>
#include <stdio.h>
static HWND host, pad, other;
static bool nested = true;
static LRESULT CALLBACK HostProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_ACTIVATE && LOWORD(wp) != WA_INACTIVE && nested) {
        SetForegroundWindow(pad);
        return 0;
    }
    return DefWindowProcW(w, m, wp, lp);
}
static void pump() {
    MSG m;
    for (int i = 0; i < 20; i++) {
        while (PeekMessageW(&m, 0, 0, 0, PM_REMOVE))
            DispatchMessageW(&m);
        Sleep(10);
    }
}
static const char* name(HWND w) {
    return w == host ? "host" : w == pad ? "pad" : w == other ? "other" : "?";
}
static void order(const char* when) {
    printf("%s: active=%s fg=%s order:", when, name(GetActiveWindow()),
           name(GetForegroundWindow()));
    for (HWND w = GetTopWindow(NULL); w; w = GetWindow(w, GW_HWNDNEXT))
        if (w == host || w == pad || w == other)
            printf(" %s%s", name(w), IsWindowVisible(w) ? "" : "(hidden)");
    printf("\n");
}
int wmain() {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = HostProc;
    wc.lpszClassName = L"H";
    RegisterClassW(&wc);
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = L"P";
    RegisterClassW(&wc);
    host = CreateWindowExW(0, L"H", L"host", WS_OVERLAPPEDWINDOW, 10, 10, 100, 100, 0, 0, 0, 0);
    pad = CreateWindowExW(0, L"P", L"pad", WS_POPUP | WS_CAPTION | WS_VISIBLE, 20, 20, 200, 200,
                          host, 0, 0, 0);
    other = CreateWindowExW(0, L"P", L"other", WS_POPUP | WS_CAPTION | WS_VISIBLE, 40, 40, 200, 200,
                            0, 0, 0, 0);
    pump();
    order("start");
    nested = true;
    SetForegroundWindow(host);
    pump();
    order("hotkey-like: fg(host) -> in WM_ACTIVATE fg(pad)");
    SetForegroundWindow(other);
    pump();
    order("other in front");
    nested = false;
    SetForegroundWindow(pad);
    pump();
    order("fg(pad) directly");
    SetForegroundWindow(other);
    pump();
    order("other in front");
    SetActiveWindow(host);
    pump();
    order("SetActiveWindow(host) (no nesting)");
    printf("probe: done\n");
    return 0;
}
