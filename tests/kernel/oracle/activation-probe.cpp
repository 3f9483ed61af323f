// activation-probe.cpp - what a real Win32 window manager does with activation and focus: the
// messages of moving the activation between two dialogs (a), the focus a dialog gets back (b),
// who is activated when the active window hides (h) or goes (d), showing and activating (s),
// disabling a window that holds the focus (f), FindWindowW's matching (w) and the low-bit form
// of SetForegroundWindow, which the handheld's shell defines and the desktop does not (l).
// Run: scripts/run-probe.sh tests/kernel/oracle/activation-probe.cpp OUT
#include "../../dialog/oracle/probe_log.h"

static HWND g_a, g_b;

static void settle() {
    for (int i = 0; i < 5; ++i) {
        pump();
        Sleep(20);
    }
    pump();
}
static void report(const char* label) {
    printf("%s: active=%s fg=%s focus=%s\n", label, nameOf(GetActiveWindow()).c_str(),
           nameOf(GetForegroundWindow()).c_str(), nameOf(GetFocus()).c_str());
    fflush(stdout);
}

static INT_PTR CALLBACK plainProc(HWND, UINT m, WPARAM, LPARAM) {
    return m == WM_INITDIALOG;
}
static std::vector<WORD> g_tmpl;
static HWND dialog(const char* name, int x) {
    g_tmpl = dialogTemplate(WS_POPUP | WS_CAPTION | WS_VISIBLE, L"probe",
                            {{WS_TABSTOP | WS_BORDER | ES_MULTILINE, 0x0081, 1001, L"text"},
                             {WS_TABSTOP | BS_PUSHBUTTON, 0x0080, 1008, L"button"}});
    HWND d = CreateDialogIndirectParamW(GetModuleHandleW(NULL), (LPCDLGTEMPLATEW)g_tmpl.data(),
                                        NULL, plainProc, 0);
    nameWindow(d, name);
    SetWindowPos(d, NULL, x, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return d;
}
static HWND window(const char* name, DWORD exStyle, DWORD style, HWND owner, int x) {
    HWND w = CreateWindowExW(exStyle, L"ProbeWindow", L"window", style, x, 200, 150, 100, owner,
                             NULL, GetModuleHandleW(NULL), NULL);
    nameWindow(w, name);
    return w;
}

static void activationSection() {
    g_a = dialog("A", 0);
    g_b = dialog("B", 300);
    SetForegroundWindow(g_b);
    settle();
    report("a0: B in front");
    logOn("a");
    SetForegroundWindow(g_a);
    settle();
    logOff();
    report("a-end: SetForegroundWindow(A)");

    SetFocus(GetDlgItem(g_a, 1008));
    settle();
    SetForegroundWindow(g_b);
    settle();
    logOn("b");
    SetActiveWindow(g_a);
    settle();
    logOff();
    report("b-end: SetActiveWindow(A) after A's focus was on its button");

    logOn("bf");
    SetFocus(GetDlgItem(g_b, 1001));
    settle();
    logOff();
    report("bf-end: SetFocus(B-1001) while A is active");
}

static void hideSection() {
    // z-order from the front: front (active), middle, back; owned belongs to back.
    HWND back = window("back", 0, WS_OVERLAPPEDWINDOW | WS_VISIBLE, NULL, 0);
    HWND middle = window("middle", 0, WS_OVERLAPPEDWINDOW | WS_VISIBLE, NULL, 100);
    HWND front = window("front", 0, WS_OVERLAPPEDWINDOW | WS_VISIBLE, NULL, 200);
    settle();
    report("h0: three windows, the last made in front");
    logOn("h");
    ShowWindow(front, SW_HIDE);
    settle();
    logOff();
    report("h1: the active window hidden");

    HWND owned = window("owned", 0, WS_POPUP | WS_CAPTION | WS_VISIBLE, back, 50);
    settle();
    report("h2: a popup owned by back, shown");
    ShowWindow(owned, SW_HIDE);
    settle();
    report("h3: the owned popup hidden (middle was above its owner)");

    HWND bar =
        window("noactivate", WS_EX_NOACTIVATE | WS_EX_TOPMOST, WS_POPUP | WS_VISIBLE, NULL, 0);
    ShowWindow(front, SW_SHOW);
    settle();
    report("h4: front shown again, a topmost no-activate popup above all");
    ShowWindow(front, SW_HIDE);
    settle();
    report("h5: front hidden with the no-activate popup in front");

    EnableWindow(middle, FALSE);
    ShowWindow(front, SW_SHOW);
    settle();
    ShowWindow(front, SW_HIDE);
    settle();
    report("h6: front hidden with middle disabled");
    EnableWindow(middle, TRUE);

    ShowWindow(front, SW_SHOW);
    settle();
    report("d0: front shown again");
    DestroyWindow(front);
    settle();
    report("d1: the active window destroyed");

    HWND hidden = window("hidden", 0, WS_OVERLAPPEDWINDOW, NULL, 0);
    ShowWindow(hidden, SW_SHOWNA);
    settle();
    report("s1: ShowWindow(SW_SHOWNA)");
    ShowWindow(hidden, SW_HIDE);
    ShowWindow(hidden, SW_SHOW);
    settle();
    report("s2: ShowWindow(SW_SHOW) of a hidden window");
    SetForegroundWindow(middle);
    settle();
    ShowWindow(hidden, SW_SHOW);
    settle();
    report("s3: ShowWindow(SW_SHOW) of a shown window that is not active");
    ShowWindow(hidden, SW_HIDE);
    SetForegroundWindow(hidden);
    settle();
    printf("s4: SetForegroundWindow(a hidden window): active=%s visible=%d\n",
           nameOf(GetActiveWindow()).c_str(), IsWindowVisible(hidden));

    DestroyWindow(bar);
    DestroyWindow(owned);
    DestroyWindow(hidden);
    DestroyWindow(middle);
    DestroyWindow(back);
    settle();
}

static void disableSection() {
    SetForegroundWindow(g_a);
    settle();
    SetFocus(GetDlgItem(g_a, 1001));
    settle();
    logOn("f");
    EnableWindow(g_a, FALSE);
    settle();
    logOff();
    report("f1: A disabled while its edit box has the focus");
    EnableWindow(g_a, TRUE);
    SetFocus(g_a);
    settle();
    report("f2: A enabled, the focus on A itself");
    logOn("fa");
    EnableWindow(g_a, FALSE);
    settle();
    logOff();
    report("f3: A disabled while A itself has the focus");
    EnableWindow(g_a, TRUE);
    settle();
}

static void findSection() {
    HWND host = CreateWindowExW(0, L"ProbeWindow", L"Stashpoint", 0, 0, 0, 10, 10, NULL, NULL,
                                GetModuleHandleW(NULL), NULL);
    nameWindow(host, "host");
    auto found = [](const wchar_t* cls, const wchar_t* title) {
        return nameOf(FindWindowW(cls, title));
    };
    printf("w1: FindWindowW(class, exact title) found %s\n",
           found(L"ProbeWindow", L"Stashpoint").c_str());
    printf("w2: FindWindowW(class, other-case title) found %s\n",
           found(L"ProbeWindow", L"STASHPOINT").c_str());
    printf("w3: FindWindowW(other-case class, title) found %s\n",
           found(L"PROBEWINDOW", L"stashpoint").c_str());
    printf("w4: FindWindowW(NULL, other-case title) found %s\n",
           found(NULL, L"stashPOINT").c_str());
    printf("w5: FindWindowW(class, a title prefix) found %s\n",
           found(L"ProbeWindow", L"Stash").c_str());
    printf("w6: FindWindowW(class, \"\") found %s\n", found(L"ProbeWindow", L"").c_str());
    SetLastError(0);
    HWND none = FindWindowW(L"NoSuchClassHere", NULL);
    printf("w7: FindWindowW(an unknown class) found %s error=%lu\n", nameOf(none).c_str(),
           GetLastError());
    printf("w8: FindWindowW of a child's class and title found %s\n",
           found(L"Button", L"button").c_str());
    // The last-error code when nothing matches: set beforehand to 1234, so "left as it was" shows.
    struct {
        const char* what;
        const wchar_t *cls, *title;
    } misses[] = {{"an unknown class", L"NoSuchClassHere", NULL},
                  {"a known class, no such title", L"ProbeWindow", L"No such title"},
                  {"no class, no such title", NULL, L"No such title"},
                  {"a class atom no window has", (const wchar_t*)MAKEINTATOM(0xC123), NULL},
                  {"the class and title that match", L"ProbeWindow", L"Stashpoint"}};
    int n = 9;
    for (const auto& m : misses) {
        SetLastError(1234);
        HWND h = FindWindowW(m.cls, m.title);
        DWORD e = GetLastError();
        printf("w%d: FindWindowW(%s) found %s error=%lu\n", n++, m.what, nameOf(h).c_str(), e);
    }

    SetForegroundWindow(g_b);
    settle();
    SetLastError(0);
    BOOL r = SetForegroundWindow((HWND)((ULONG_PTR)g_a | 1));
    DWORD error = GetLastError();
    settle();
    printf("l1: SetForegroundWindow(A | 1) returned %d error=%lu active=%s\n", r, error,
           nameOf(GetActiveWindow()).c_str());
    DestroyWindow(host);
}

int wmain() {
    probeStart();
    WNDCLASSW wc = {0};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(NULL);
    wc.lpszClassName = L"ProbeWindow";
    RegisterClassW(&wc);
    activationSection();
    hideSection();
    disableSection();
    findSection();
    printf("activation probe: done\n");
    return 0;
}
