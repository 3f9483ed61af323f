// paint-probe.cpp - how a real window manager asks windows to paint: which windows an
// invalidation reaches (a parent's children with and without WS_CLIPCHILDREN), what
// GetUpdateRect and BeginPaint answer, when WM_ERASEBKGND comes and what it fills, the order of
// WM_PAINT among other messages and among a parent and its children, what hiding, moving and
// showing a child invalidates (section i); which WM_CTLCOLOR* message each control sends as it
// paints (c); what an owner-drawn button is told in WM_DRAWITEM (o); and which of two
// overlapping children paints first and which shows in the overlap (s).
// Run: /work/shared/oracle/run-probe.sh tests/gdi/oracle/paint-probe.cpp
// tests/gdi/oracle/paint-probe.out
#include <windows.h>

#include "gdi_imports.h"

#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <string>

static std::string g_log;
static HWND g_parent, g_child, g_other;
static BOOL g_eraseAnswer = TRUE;

static const char* nameOf(HWND w) {
    if (w == g_parent)
        return "parent";
    if (w == g_child)
        return "child";
    if (w == g_other)
        return "other";
    return "?";
}

static void note(const char* s) {
    if (!g_log.empty())
        g_log += " ";
    g_log += s;
}

static LRESULT CALLBACK probeProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    char b[160];
    switch (m) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        RECT before;
        GetUpdateRect(w, &before, FALSE);
        HDC dc = BeginPaint(w, &ps);
        RECT clip;
        int kind = GetClipBox(dc, &clip);
        snprintf(b, sizeof b, "paint(%s rc=%ld,%ld,%ld,%ld erase=%d clip=%ld,%ld,%ld,%ld/%d)",
                 nameOf(w), ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right, ps.rcPaint.bottom,
                 ps.fErase, clip.left, clip.top, clip.right, clip.bottom, kind);
        note(b);
        EndPaint(w, &ps);
        return 0;
    }
    case WM_ERASEBKGND: {
        RECT clip;
        int kind = GetClipBox((HDC)wp, &clip);
        snprintf(b, sizeof b, "erase(%s clip=%ld,%ld,%ld,%ld/%d)", nameOf(w), clip.left, clip.top,
                 clip.right, clip.bottom, kind);
        note(b);
        if (g_eraseAnswer == 2)
            return DefWindowProcW(w, m, wp, lp);
        return g_eraseAnswer;
    }
    case WM_NCPAINT:
        snprintf(b, sizeof b, "ncpaint(%s)", nameOf(w));
        note(b);
        break;
    case WM_USER:
        snprintf(b, sizeof b, "posted(%s)", nameOf(w));
        note(b);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(w, m, wp, lp);
}

static void pump() {
    MSG m;
    while (PeekMessageW(&m, NULL, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
}

static void report(const char* label) {
    printf("%s: %s\n", label, g_log.empty() ? "(nothing)" : g_log.c_str());
    fflush(stdout);
    g_log.clear();
}

static void updateRect(const char* label, HWND w, BOOL erase) {
    RECT r = {-1, -1, -1, -1};
    BOOL got = GetUpdateRect(w, &r, erase);
    char b[128];
    snprintf(b, sizeof b, "update(%s)=%d %ld,%ld,%ld,%ld", nameOf(w), got, r.left, r.top, r.right,
             r.bottom);
    note(b);
    (void)label;
}

static void makeWindows(DWORD parentStyle) {
    if (g_parent)
        DestroyWindow(g_parent);
    g_parent = CreateWindowExW(0, L"PaintProbe", L"parent", WS_POPUP | WS_VISIBLE | parentStyle, 0,
                               0, 200, 150, NULL, NULL, GetModuleHandleW(NULL), NULL);
    g_child = CreateWindowExW(0, L"PaintProbe", L"child", WS_CHILD | WS_VISIBLE, 20, 30, 50, 40,
                              g_parent, (HMENU)1, GetModuleHandleW(NULL), NULL);
    g_other = CreateWindowExW(0, L"PaintProbe", L"other", WS_CHILD | WS_VISIBLE, 100, 30, 50, 40,
                              g_parent, (HMENU)2, GetModuleHandleW(NULL), NULL);
    UpdateWindow(g_parent);
    pump();
    g_log.clear();
}

static void invalidation() {
    printf("== i. invalidation and WM_PAINT (parent 200x150 at 0,0; child 50x40 at 20,30; other "
           "50x40 at 100,30; erase answers 1 unless said)\n");
    makeWindows(0);
    InvalidateRect(g_parent, NULL, TRUE);
    pump();
    report("i1 InvalidateRect(parent, NULL, TRUE), no WS_CLIPCHILDREN");
    makeWindows(WS_CLIPCHILDREN);
    InvalidateRect(g_parent, NULL, TRUE);
    pump();
    report("i2 InvalidateRect(parent, NULL, TRUE), WS_CLIPCHILDREN");
    makeWindows(0);
    RECT left = {0, 0, 10, 10};
    InvalidateRect(g_parent, &left, FALSE);
    pump();
    report("i3 InvalidateRect(parent, 0,0,10,10, FALSE): a rectangle of no child");
    RECT partly = {60, 60, 110, 80};
    InvalidateRect(g_parent, &partly, TRUE);
    pump();
    report("i4 InvalidateRect(parent, 60,60,110,80, TRUE): parts of both children");
    InvalidateRect(g_parent, NULL, TRUE);
    ValidateRect(g_parent, NULL);
    pump();
    report("i5 InvalidateRect(parent, NULL) then ValidateRect(parent, NULL)");
    RECT a = {5, 5, 15, 15}, b = {40, 50, 60, 55};
    InvalidateRect(g_child, &a, FALSE);
    InvalidateRect(g_child, &b, FALSE);
    updateRect("", g_child, FALSE);
    pump();
    report("i6 two rectangles of the child, GetUpdateRect, then paint");
    updateRect("", g_child, FALSE);
    report("i7 GetUpdateRect of a painted window");
    InvalidateRect(g_child, &a, FALSE);
    InvalidateRect(g_child, &b, TRUE);
    pump();
    report("i8 InvalidateRect FALSE then TRUE");
    g_eraseAnswer = FALSE;
    InvalidateRect(g_child, NULL, TRUE);
    pump();
    report("i9 erase answered 0");
    g_eraseAnswer = TRUE;
    InvalidateRect(g_child, NULL, TRUE);
    updateRect("", g_child, TRUE);
    pump();
    report("i10 GetUpdateRect with bErase TRUE");
    InvalidateRect(g_child, NULL, FALSE);
    PostMessageW(g_other, WM_USER, 0, 0);
    pump();
    report("i11 InvalidateRect then PostMessage: the posted message first");
    InvalidateRect(g_other, NULL, FALSE);
    InvalidateRect(g_child, NULL, FALSE);
    InvalidateRect(g_parent, &left, FALSE);
    pump();
    report("i12 other, child, then parent invalidated: the paint order");
    InvalidateRect(g_parent, NULL, FALSE);
    UpdateWindow(g_parent);
    report("i13 UpdateWindow(parent) with parent and children invalid: before the loop");
    pump();
    report("i14 then the loop");
    InvalidateRect(g_child, NULL, TRUE);
    RedrawWindow(g_child, NULL, NULL, RDW_ERASENOW);
    report("i15 RDW_ERASENOW: before the loop");
    pump();
    report("i16 then the loop");
    RedrawWindow(g_parent, &left, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    report("i17 RedrawWindow(parent, 0,0,10,10, RDW_INVALIDATE|RDW_UPDATENOW)");
    RedrawWindow(g_parent, NULL, NULL, RDW_INVALIDATE | RDW_ALLCHILDREN);
    RedrawWindow(g_parent, NULL, NULL, RDW_VALIDATE | RDW_ALLCHILDREN);
    pump();
    report("i18 RDW_INVALIDATE|RDW_ALLCHILDREN then RDW_VALIDATE|RDW_ALLCHILDREN");
    RedrawWindow(g_parent, NULL, NULL, RDW_INVALIDATE | RDW_NOCHILDREN);
    pump();
    report("i19 RDW_INVALIDATE|RDW_NOCHILDREN");
    RedrawWindow(g_parent, NULL, NULL, RDW_INTERNALPAINT);
    pump();
    report("i20 RDW_INTERNALPAINT");
    ShowWindow(g_child, SW_HIDE);
    updateRect("", g_parent, FALSE);
    pump();
    report("i21 ShowWindow(child, SW_HIDE)");
    InvalidateRect(g_child, NULL, TRUE);
    updateRect("", g_child, FALSE);
    pump();
    report("i22 InvalidateRect of the hidden child");
    ShowWindow(g_child, SW_SHOW);
    updateRect("", g_child, FALSE);
    pump();
    report("i23 ShowWindow(child, SW_SHOW)");
    MoveWindow(g_child, 30, 35, 50, 40, TRUE);
    updateRect("", g_parent, FALSE);
    updateRect("", g_child, FALSE);
    pump();
    report("i24 MoveWindow(child, 30,35, same size, TRUE)");
    MoveWindow(g_child, 20, 30, 60, 40, FALSE);
    updateRect("", g_parent, FALSE);
    updateRect("", g_child, FALSE);
    pump();
    report("i25 MoveWindow(child, 20,30, wider, FALSE)");
    SetWindowTextW(g_child, L"changed");
    EnableWindow(g_child, FALSE);
    EnableWindow(g_child, TRUE);
    updateRect("", g_child, FALSE);
    pump();
    report("i26 SetWindowText and EnableWindow of a plain window");
    g_eraseAnswer = 2;
    InvalidateRect(g_child, NULL, TRUE);
    pump();
    HDC dc = GetDC(g_child);
    printf("i27 DefWindowProc's erase with a light grey class brush: pixel %06lx\n",
           (unsigned long)GetPixel(dc, 1, 1));
    ReleaseDC(g_child, dc);
    g_log.clear();
    g_eraseAnswer = TRUE;
}

// ---- controls' colours ----

static HWND g_dialog;

static LRESULT CALLBACK colourParentProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    char b[96];
    switch (m) {
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORDLG: {
        const char* what = m == WM_CTLCOLORSTATIC ? "static"
                           : m == WM_CTLCOLOREDIT ? "edit"
                           : m == WM_CTLCOLORBTN  ? "btn"
                           : m == WM_CTLCOLORDLG  ? "dlg"
                                                  : "scrollbar";
        wchar_t cls[32];
        GetClassNameW((HWND)lp, cls, 32);
        snprintf(b, sizeof b, "ctlcolor%s(id %d)", what, GetDlgCtrlID((HWND)lp));
        note(b);
        break;
    }
    case WM_DRAWITEM: {
        const DRAWITEMSTRUCT* d = (const DRAWITEMSTRUCT*)lp;
        snprintf(b, sizeof b,
                 "drawitem(id %u type %u action 0x%x state 0x%x rc %ld,%ld,%ld,%ld dc %s)",
                 d->CtlID, d->CtlType, d->itemAction, d->itemState, d->rcItem.left, d->rcItem.top,
                 d->rcItem.right, d->rcItem.bottom, d->hDC ? "given" : "none");
        note(b);
        return TRUE;
    }
    default:
        break;
    }
    return DefWindowProcW(w, m, wp, lp);
}

static void controls() {
    printf("== c. the colour messages each control sends its parent as it paints\n");
    WNDCLASSW wc = {};
    wc.lpfnWndProc = colourParentProc;
    wc.hInstance = GetModuleHandleW(NULL);
    wc.lpszClassName = L"ColourParent";
    wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    RegisterClassW(&wc);
    g_dialog = CreateWindowExW(0, L"ColourParent", L"colours", WS_POPUP | WS_VISIBLE, 0, 0, 200,
                               200, NULL, NULL, GetModuleHandleW(NULL), NULL);
    struct Control {
        const char* label;
        const wchar_t* cls;
        DWORD style;
    };
    static const Control list[] = {
        {"c1 static text", L"STATIC", SS_LEFT},
        {"c2 static bitmap (none)", L"STATIC", SS_BITMAP},
        {"c3 edit", L"EDIT", ES_LEFT | WS_BORDER},
        {"c4 read-only edit", L"EDIT", ES_LEFT | ES_READONLY | WS_BORDER},
        {"c5 disabled edit", L"EDIT", ES_LEFT | WS_DISABLED | WS_BORDER},
        {"c6 push button", L"BUTTON", BS_PUSHBUTTON},
        {"c7 check box", L"BUTTON", BS_AUTOCHECKBOX},
        {"c8 radio button", L"BUTTON", BS_AUTORADIOBUTTON},
        {"c9 group box", L"BUTTON", BS_GROUPBOX},
        {"c10 multi-line edit", L"EDIT", ES_MULTILINE | WS_VSCROLL | WS_BORDER},
    };
    int id = 10;
    for (const Control& c : list) {
        HWND h = CreateWindowExW(0, c.cls, L"text", WS_CHILD | WS_VISIBLE | c.style, 10, 10, 100,
                                 40, g_dialog, (HMENU)(INT_PTR)id, GetModuleHandleW(NULL), NULL);
        pump();
        g_log.clear();
        InvalidateRect(h, NULL, TRUE);
        UpdateWindow(h);
        char label[64];
        snprintf(label, sizeof label, "%s (id %d)", c.label, id);
        report(label);
        DestroyWindow(h);
        pump();
        g_log.clear();
        ++id;
    }
    printf("== o. an owner-drawn button's WM_DRAWITEM\n");
    HWND owner = CreateWindowExW(0, L"BUTTON", L"owner", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 10,
                                 10, 60, 30, g_dialog, (HMENU)50, GetModuleHandleW(NULL), NULL);
    pump();
    g_log.clear();
    InvalidateRect(owner, NULL, TRUE);
    UpdateWindow(owner);
    report("o1 painted");
    SetFocus(owner);
    pump();
    report("o2 focused");
    SendMessageW(owner, BM_SETSTATE, TRUE, 0);
    pump();
    report("o3 BM_SETSTATE TRUE");
    SendMessageW(owner, BM_SETSTATE, FALSE, 0);
    pump();
    report("o4 BM_SETSTATE FALSE");
    EnableWindow(owner, FALSE);
    pump();
    report("o5 disabled");
    SetFocus(g_dialog);
    pump();
    report("o6 focus away");
}

// Each fills its client area with its own colour: red for the front child (made first, so first
// in z-order), blue for the one behind it.
static LRESULT CALLBACK siblingProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(w, &ps);
        const bool front = GetDlgCtrlID(w) == 1;
        HBRUSH b = CreateSolidBrush(front ? RGB(255, 0, 0) : RGB(0, 0, 255));
        RECT r;
        GetClientRect(w, &r);
        FillRect(dc, &r, b);
        DeleteObject(b);
        note(front ? "paint(front)" : "paint(back)");
        EndPaint(w, &ps);
        return 0;
    }
    return DefWindowProcW(w, m, wp, lp);
}

static void siblings() {
    printf("== s. two overlapping children (front 40x40 at 10,10 made first; back 40x40 at "
           "30,30), each filling itself: red front, blue back; the overlap's pixel at 40,40\n");
    WNDCLASSW wc = {};
    wc.lpfnWndProc = siblingProc;
    wc.hInstance = GetModuleHandleW(NULL);
    wc.lpszClassName = L"SiblingProbe";
    RegisterClassW(&wc);
    const DWORD styles[] = {0, WS_CLIPSIBLINGS};
    const char* names[] = {"s1 without WS_CLIPSIBLINGS", "s2 both WS_CLIPSIBLINGS"};
    for (int i = 0; i < 2; ++i) {
        HWND parent = CreateWindowExW(0, L"PaintProbe", L"parent", WS_POPUP, 0, 0, 100, 100, NULL,
                                      NULL, GetModuleHandleW(NULL), NULL);
        for (int id = 1; id <= 2; ++id)
            CreateWindowExW(0, L"SiblingProbe", L"", WS_CHILD | WS_VISIBLE | styles[i],
                            id == 1 ? 10 : 30, id == 1 ? 10 : 30, 40, 40, parent,
                            (HMENU)(INT_PTR)id, GetModuleHandleW(NULL), NULL);
        ShowWindow(parent, SW_SHOW);
        pump();
        HDC dc = GetDC(parent);
        COLORREF c = GetPixel(dc, 40, 40);
        ReleaseDC(parent, dc);
        char b[64];
        snprintf(b, sizeof b, "overlap=%06lx", (unsigned long)c);
        note(b);
        report(names[i]);
        DestroyWindow(parent);
    }
    // A control under a disabled window is itself enabled, and paints so.
    HWND parent = CreateWindowExW(0, L"PaintProbe", L"parent", WS_POPUP | WS_VISIBLE, 0, 0, 100,
                                  100, NULL, NULL, GetModuleHandleW(NULL), NULL);
    HWND edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 60, 20,
                                parent, (HMENU)3, GetModuleHandleW(NULL), NULL);
    pump();
    EnableWindow(parent, FALSE);
    InvalidateRect(edit, NULL, TRUE);
    UpdateWindow(edit);
    HDC dc = GetDC(edit);
    char b[96];
    snprintf(b, sizeof b, "enabled=%d pixel=%06lx window=%06lx", IsWindowEnabled(edit),
             (unsigned long)GetPixel(dc, 5, 5), (unsigned long)GetSysColor(COLOR_WINDOW));
    ReleaseDC(edit, dc);
    note(b);
    report("s3 an edit box repainted while its parent is disabled");
    DestroyWindow(parent);
}

int wmain() {
    _setmode(_fileno(stdout), _O_BINARY);
    WNDCLASSW wc = {};
    wc.lpfnWndProc = probeProc;
    wc.hInstance = GetModuleHandleW(NULL);
    wc.lpszClassName = L"PaintProbe";
    wc.hbrBackground = (HBRUSH)GetStockObject(LTGRAY_BRUSH);
    RegisterClassW(&wc);
    invalidation();
    controls();
    siblings();
    printf("probe: done\n");
    return 0;
}
