// dialog-probe.cpp - what a real Win32 dialog manager does when it makes a dialog and when a
// dialog ends: the messages in order (c, v, e, n), where activation, focus, visibility and the
// owner's enabling stand between EndDialog and the loop's return, EndDialog under an inner modal
// loop, inside WM_INITDIALOG (i), with an owner disabled beforehand (o), on a modeless dialog
// (m), its errors (x), a WM_QUIT met in nested modal loops (q), and a dialog begun with a WM_QUIT
// already waiting (p).
// Run: scripts/run-probe.sh tests/dialog/oracle/dialog-probe.cpp OUT
#include "probe_log.h"

static HWND g_host, g_pad, g_view, g_about, g_other;
static const char* g_nextDialog = "dialog";

static LRESULT CALLBACK cbtHook(int code, WPARAM wp, LPARAM lp) {
    if (code == HCBT_CREATEWND) {
        const CBT_CREATEWNDW* c = (const CBT_CREATEWNDW*)lp;
        if (c->lpcs->lpszClass == MAKEINTRESOURCEW(32770) ||
            (!IS_INTRESOURCE(c->lpcs->lpszClass) && !lstrcmpiW(c->lpcs->lpszClass, L"#32770")))
            nameWindow((HWND)wp, g_nextDialog);
    }
    return CallNextHookEx(NULL, code, wp, lp);
}

static int vis(HWND w) {
    return w ? IsWindowVisible(w) : -1;
}
static int en(HWND w) {
    return w ? IsWindowEnabled(w) : -1;
}
static void state(const char* when) {
    printf("%s: active=%s fg=%s focus=%s | vis pad=%d view=%d about=%d | en host=%d pad=%d "
           "view=%d\n",
           when, nameOf(GetActiveWindow()).c_str(), nameOf(GetForegroundWindow()).c_str(),
           nameOf(GetFocus()).c_str(), vis(g_pad), vis(g_view), vis(g_about), en(g_host), en(g_pad),
           en(g_view));
    fflush(stdout);
}

// The pad and the Edit View as the program has them: an edit box 1001 and a push button.
static std::vector<WORD> g_tmpl[6];
static LPCDLGTEMPLATEW padTemplate() {
    g_tmpl[0] = dialogTemplate(WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_SETFOREGROUND, L"pad",
                               {{WS_TABSTOP | WS_BORDER | ES_MULTILINE, 0x0081, 1001, L"text"},
                                {WS_TABSTOP | BS_PUSHBUTTON, 0x0080, 1008, L"button"}});
    return (LPCDLGTEMPLATEW)g_tmpl[0].data();
}
static LPCDLGTEMPLATEW viewTemplate() {
    g_tmpl[1] = dialogTemplate(
        WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_MODALFRAME | DS_SETFOREGROUND, L"view",
        {{WS_TABSTOP | WS_BORDER | ES_MULTILINE, 0x0081, 1001, L"text"},
         {WS_TABSTOP | BS_PUSHBUTTON, 0x0080, 1020, L"back"}});
    return (LPCDLGTEMPLATEW)g_tmpl[1].data();
}
static LPCDLGTEMPLATEW aboutTemplate() {
    g_tmpl[2] = dialogTemplate(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_CENTER,
                               L"about", {{SS_LEFT, 0x0082, 0xFFFF, L"about"}});
    return (LPCDLGTEMPLATEW)g_tmpl[2].data();
}
static INT_PTR run(LPCDLGTEMPLATEW t, HWND owner, DLGPROC proc, const char* name) {
    g_nextDialog = name;
    return DialogBoxIndirectParamW(GetModuleHandleW(NULL), t, owner, proc, 0);
}

enum Step { kSimple, kNested, kQuit };
static Step g_step;

static INT_PTR CALLBACK aboutProc(HWND d, UINT m, WPARAM, LPARAM) {
    if (m == WM_INITDIALOG) {
        g_about = d;
        SetTimer(d, 1, 200, NULL);
        return TRUE;
    }
    if (m == WM_TIMER) {
        KillTimer(d, 1);
        // About is innermost: bring the view up over it and end the view from here.
        SetForegroundWindow(g_view);
        state("n-before: view brought over about");
        logOn("n");
        BOOL ok = EndDialog(g_view, 1020);
        logOff();
        printf("n-call: EndDialog(view) inside about's loop returned %d\n", ok);
        state("n-after: EndDialog(view) inside about's loop");
        logOn("na");
        EndDialog(d, IDOK);
        logOff();
        state("na-after: EndDialog(about)");
        return TRUE;
    }
    return FALSE;
}

static INT_PTR CALLBACK viewProc(HWND d, UINT m, WPARAM, LPARAM) {
    if (m == WM_INITDIALOG) {
        g_view = d;
        SetTimer(d, 1, 200, NULL);
        return TRUE;
    }
    if (m == WM_TIMER) {
        KillTimer(d, 1);
        if (g_step == kSimple) {
            logOff();
            state("v-end: view up");
            logOn("e");
            BOOL ok = EndDialog(d, 1020);
            printf("e-call: EndDialog(view) returned %d, IsWindow=%d\n", ok, IsWindow(d));
            state("e-after: EndDialog(view), its loop not yet back");
            printf("e-again: a second EndDialog(view) returned %d\n", EndDialog(d, 1021));
        } else if (g_step == kNested) {
            state("n-start: view up");
            INT_PTR r = run(aboutTemplate(), g_host, aboutProc, "about");
            printf("n-return: about's DialogBox returned %d\n", (int)r);
            state("n-return: about's DialogBox returned");
        } else {
            PostQuitMessage(9);
            printf("q1: PostQuitMessage(9) in the view\n");
        }
        return TRUE;
    }
    return FALSE;
}

static INT_PTR CALLBACK endAtInitProc(HWND d, UINT m, WPARAM, LPARAM) {
    if (m == WM_INITDIALOG) {
        EndDialog(d, 7);
        return TRUE;
    }
    return FALSE;
}

static INT_PTR CALLBACK quickProc(HWND d, UINT m, WPARAM, LPARAM) {
    if (m == WM_INITDIALOG) {
        SetTimer(d, 1, 200, NULL);
        return TRUE;
    }
    if (m == WM_TIMER) {
        KillTimer(d, 1);
        EndDialog(d, 3);
        printf("o-call: after EndDialog, owner enabled=%d\n", IsWindowEnabled(g_other));
        return TRUE;
    }
    return FALSE;
}

static INT_PTR CALLBACK modelessProc(HWND, UINT m, WPARAM, LPARAM) {
    return m == WM_INITDIALOG;
}

static void modelessSection() {
    g_nextDialog = "modeless";
    HWND ml =
        CreateDialogIndirectParamW(GetModuleHandleW(NULL), viewTemplate(), g_pad, modelessProc, 0);
    nameWindow(ml, "modeless");
    pump();
    printf("m-before: active=%s visible=%d pad enabled=%d\n", nameOf(GetActiveWindow()).c_str(),
           IsWindowVisible(ml), IsWindowEnabled(g_pad));
    logOn("m");
    BOOL ok = EndDialog(ml, 5);
    pump();
    logOff();
    printf("m-after: EndDialog returned %d, IsWindow=%d visible=%d active=%s focus=%s\n", ok,
           IsWindow(ml), IsWindowVisible(ml), nameOf(GetActiveWindow()).c_str(),
           nameOf(GetFocus()).c_str());
    DestroyWindow(ml);
}

static void errorSection() {
    SetLastError(0);
    BOOL r = EndDialog(g_host, 1);
    printf("x1: EndDialog(a window that is no dialog) returned %d error=%lu\n", r, GetLastError());
    SetLastError(0);
    r = EndDialog(NULL, 1);
    printf("x2: EndDialog(NULL) returned %d error=%lu\n", r, GetLastError());
    SetLastError(0);
    r = EndDialog((HWND)(ULONG_PTR)0x7FFF0, 1);
    printf("x3: EndDialog(a made-up handle) returned %d error=%lu\n", r, GetLastError());
}

static INT_PTR CALLBACK padProc(HWND d, UINT m, WPARAM, LPARAM) {
    if (m == WM_INITDIALOG) {
        g_pad = d;
        SetTimer(d, 1, 200, NULL);
        return TRUE;
    }
    if (m != WM_TIMER)
        return FALSE;
    KillTimer(d, 1);
    if (g_step == kQuit) {
        INT_PTR r = run(viewTemplate(), d, viewProc, "view");
        printf("q2: view's DialogBox returned %d, view IsWindow=%d\n", (int)r, IsWindow(g_view));
        state("q2");
        return TRUE;
    }
    logOff();
    state("c-end: pad up");

    logOn("v");
    g_step = kSimple;
    INT_PTR r = run(viewTemplate(), d, viewProc, "view");
    logOff();
    printf("e-return: view's DialogBox returned %d\n", (int)r);
    g_view = NULL;
    state("e-return: view's DialogBox returned");

    g_step = kNested;
    r = run(viewTemplate(), d, viewProc, "view");
    printf("n-return: view's DialogBox returned %d\n", (int)r);
    g_view = g_about = NULL;
    state("n-return: view's DialogBox returned");

    logOn("i");
    r = run(viewTemplate(), d, endAtInitProc, "early");
    logOff();
    printf("i-return: DialogBox of a dialog ended in WM_INITDIALOG returned %d\n", (int)r);
    state("i-return");

    g_other = CreateWindowExW(0, L"Static", L"other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 0, 200,
                              200, NULL, NULL, NULL, NULL);
    nameWindow(g_other, "other");
    EnableWindow(g_other, FALSE);
    printf("o-before: owner disabled by the program, enabled=%d\n", IsWindowEnabled(g_other));
    r = run(viewTemplate(), g_other, quickProc, "quick");
    printf("o-return: DialogBox returned %d, owner enabled=%d\n", (int)r, IsWindowEnabled(g_other));
    DestroyWindow(g_other);
    g_other = NULL;
    SetForegroundWindow(d);
    pump();

    modelessSection();
    errorSection();
    EndDialog(d, IDOK);
    return TRUE;
}

// p: a dialog begun while a WM_QUIT waits in the queue. If its loop runs on, a timer ends it.
static bool g_sawInit;
static INT_PTR CALLBACK quitFirstProc(HWND d, UINT m, WPARAM, LPARAM) {
    if (m == WM_INITDIALOG) {
        g_sawInit = true;
        g_view = d;
        SetTimer(d, 1, 1000, NULL);
        return TRUE;
    }
    if (m == WM_TIMER) {
        KillTimer(d, 1);
        printf("p: the loop ran on past the quit; the timer ends it with 77\n");
        EndDialog(d, 77);
        return TRUE;
    }
    return FALSE;
}
static INT_PTR CALLBACK quitEndedProc(HWND d, UINT m, WPARAM, LPARAM) {
    if (m == WM_INITDIALOG) {
        g_sawInit = true;
        g_view = d;
        EndDialog(d, 6);
        return TRUE;
    }
    return FALSE;
}
static INT_PTR CALLBACK endThenQuitProc(HWND d, UINT m, WPARAM, LPARAM) {
    if (m == WM_INITDIALOG) {
        g_sawInit = true;
        g_view = d;
        SetTimer(d, 1, 200, NULL);
        return TRUE;
    }
    if (m == WM_TIMER) {
        KillTimer(d, 1);
        EndDialog(d, 8);
        PostQuitMessage(3);
        return TRUE;
    }
    return FALSE;
}
static void quitWaiting(const char* label, DLGPROC proc, int quitCode) {
    MSG msg;
    while (PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE)) {
    }
    EnableWindow(g_host, TRUE);
    g_sawInit = false;
    g_view = NULL;
    if (quitCode >= 0)
        PostQuitMessage(quitCode);
    INT_PTR r = run(viewTemplate(), g_host, proc, "late");
    BOOL got = PeekMessageW(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE);
    printf("%s: DialogBox returned %d, WM_INITDIALOG seen=%d, IsWindow=%d, owner enabled=%d, "
           "WM_QUIT then waiting=%d wParam=%d\n",
           label, (int)r, g_sawInit, g_view ? IsWindow(g_view) : -1, IsWindowEnabled(g_host), got,
           got ? (int)msg.wParam : -1);
    fflush(stdout);
}

int wmain() {
    probeStart();
    SetWindowsHookExW(WH_CBT, cbtHook, NULL, GetCurrentThreadId());
    WNDCLASSW wc = {0};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(NULL);
    wc.lpszClassName = L"ProbeHost";
    RegisterClassW(&wc);
    g_host = CreateWindowExW(0, L"ProbeHost", L"host", WS_OVERLAPPED, 0, 0, 100, 100, NULL, NULL,
                             wc.hInstance, NULL);
    nameWindow(g_host, "host");

    logOn("c");
    INT_PTR r = run(padTemplate(), g_host, padProc, "pad");
    printf("pad returned %d\n", (int)r);
    state("after the pad");

    // A quit posted in the innermost of two modal loops ends both, and reaches the program's loop.
    g_step = kQuit;
    g_pad = g_view = NULL;
    r = run(padTemplate(), g_host, padProc, "pad");
    printf("q3: pad's DialogBox returned %d, pad IsWindow=%d\n", (int)r, IsWindow(g_pad));
    MSG msg;
    BOOL got = PeekMessageW(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE);
    printf("q4: the program's own loop then finds WM_QUIT=%d wParam=%d\n", got,
           got ? (int)msg.wParam : -1);

    quitWaiting("p1 PostQuitMessage(4), then DialogBox", quitFirstProc, 4);
    quitWaiting("p2 PostQuitMessage(5), then DialogBox of one ended in WM_INITDIALOG",
                quitEndedProc, 5);
    quitWaiting("p3 EndDialog(8) then PostQuitMessage(3) in the loop", endThenQuitProc, -1);
    printf("dialog probe: done\n");
    return 0;
}
