// edit-pen-probe.cpp - records how a real Win32 multi-line EDIT control answers the pen (mouse
// messages: drag selection, double-click, Shift+click, capture), its vertical scroll bar
// (WM_VSCROLL codes and their return values, the first visible line, the caret, the scroll
// information) and tab characters (where the text after a tab starts). Points are taken from
// EM_POSFROMCHAR, so the rows do not depend on the font's widths. The last section clicks the
// real scroll bar with SendInput and logs the WM_VSCROLL codes the edit box receives.
//
// Run: scripts/run-probe.sh tests/controls/oracle/edit-pen-probe.cpp OUT
#include "probe_harness.h"

namespace {

int g_lineHeight = 0;

// The client point over the left part of character i (so its nearest boundary is i).
POINT at(int i) {
    LRESULT p = SendMessageW(g_edit, EM_POSFROMCHAR, (WPARAM)i, 0);
    return POINT{(short)LOWORD(p) + 1, (short)HIWORD(p) + g_lineHeight / 2};
}
LPARAM lp(POINT p) {
    return MAKELPARAM((short)p.x, (short)p.y);
}

void setShift(bool on) {
    BYTE ks[256] = {0};
    if (on)
        ks[VK_SHIFT] = ks[VK_LSHIFT] = 0x80;
    SetKeyboardState(ks);
}

void keyDown(UINT vk, bool shift) {
    setShift(shift);
    send(WM_KEYDOWN, vk, 1);
    setShift(false);
}

// One line: the selection, the first visible line, who has the capture and the caret's place.
void pen(const char* label, const char* ret = "-") {
    DWORD a = 0, b = 0;
    SendMessageW(g_edit, EM_GETSEL, (WPARAM)&a, (LPARAM)&b);
    POINT caret{};
    GetCaretPos(&caret);
    HWND cap = GetCapture();
    printf("%-48s ret=%-6s sel=%lu,%lu first=%ld capture=%s caret=%ld,%ld\n", label, ret, a, b,
           (long)SendMessageW(g_edit, EM_GETFIRSTVISIBLELINE, 0, 0),
           cap == g_edit ? "edit"
           : cap         ? "other"
                         : "none",
           caret.x, caret.y);
    fflush(stdout);
}

void scrollState(const char* label, LRESULT r) {
    SCROLLINFO si{sizeof si, SIF_ALL};
    GetScrollInfo(g_edit, SB_VERT, &si);
    DWORD a = 0, b = 0;
    SendMessageW(g_edit, EM_GETSEL, (WPARAM)&a, (LPARAM)&b);
    POINT caret{};
    GetCaretPos(&caret);
    printf("%-48s ret=%-10s first=%-3ld sel=%lu,%lu caret=%ld,%ld si min=%d max=%d page=%u "
           "pos=%d track=%d\n",
           label, num(r), (long)SendMessageW(g_edit, EM_GETFIRSTVISIBLELINE, 0, 0), a, b, caret.x,
           caret.y, si.nMin, si.nMax, si.nPage, si.nPos, si.nTrackPos);
    fflush(stdout);
}

void down(POINT p, WPARAM keys = MK_LBUTTON) {
    send(WM_LBUTTONDOWN, keys, lp(p));
}
void move(POINT p, WPARAM keys = MK_LBUTTON) {
    send(WM_MOUSEMOVE, keys, lp(p));
}
void up(POINT p) {
    send(WM_LBUTTONUP, 0, lp(p));
}
void dblclk(POINT p) {
    down(p);
    up(p);
    send(WM_LBUTTONDBLCLK, MK_LBUTTON, lp(p));
    up(p);
}

// ---- real input, for the scroll bar's own tracking ----
WNDPROC g_oldProc;
std::string g_codes;
int g_lastCode = -1;
LRESULT CALLBACK logScroll(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_VSCROLL) {
        static const char* names[] = {"LINEUP",   "LINEDOWN",      "PAGEUP",
                                      "PAGEDOWN", "THUMBPOSITION", "THUMBTRACK",
                                      "TOP",      "BOTTOM",        "ENDSCROLL"};
        int code = LOWORD(w);
        if (code != g_lastCode || code == SB_THUMBTRACK) {
            char b[48];
            snprintf(b, sizeof b, " %s", code < 9 ? names[code] : "?");
            g_codes += b;
            if (code == SB_THUMBTRACK || code == SB_THUMBPOSITION) {
                snprintf(b, sizeof b, "(%u)", (unsigned)HIWORD(w));
                g_codes += b;
            }
        } else if (g_codes.size() < 3 || g_codes.compare(g_codes.size() - 3, 3, "...") != 0) {
            g_codes += "...";
        }
        g_lastCode = code;
    }
    return CallWindowProcW(g_oldProc, h, m, w, l);
}
void mouse(POINT screen, DWORD flags) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dx = screen.x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
    in.mi.dy = screen.y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
    in.mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE | flags;
    SendInput(1, &in, sizeof in);
}
struct Gesture {
    POINT from, to;
};
Gesture g_gesture;
// The scroll bar runs its own loop from the button's press until its release, so the release
// (and any move) comes from another thread.
DWORD WINAPI releaseLater(LPVOID) {
    Sleep(60);
    if (g_gesture.to.x != g_gesture.from.x || g_gesture.to.y != g_gesture.from.y) {
        mouse(g_gesture.to, 0);
        Sleep(60);
    }
    mouse(g_gesture.to, MOUSEEVENTF_LEFTUP);
    return 0;
}
void realPress(const char* label, POINT from, POINT to) {
    g_codes.clear();
    g_lastCode = -1;
    g_gesture = {from, to};
    HANDLE t = CreateThread(NULL, 0, releaseLater, NULL, 0, NULL);
    mouse(from, MOUSEEVENTF_LEFTDOWN);
    for (int i = 0; i < 30; ++i) {
        pump();
        Sleep(10);
    }
    WaitForSingleObject(t, 2000);
    CloseHandle(t);
    pump();
    printf("%-48s codes:%s first=%ld\n", label, g_codes.c_str(),
           (long)SendMessageW(g_edit, EM_GETFIRSTVISIBLELINE, 0, 0));
    fflush(stdout);
}

std::wstring numberedLines(int n) {
    std::wstring t;
    for (int i = 0; i < n; ++i) {
        wchar_t b[24];
        swprintf(b, 24, i + 1 < n ? L"line %02d\r\n" : L"line %02d", i);
        t += b;
    }
    return t;
}

void penSection() {
    section("p. pen down, move, up on \"hello world, foo.bar\\r\\nsecond line here\"");
    const wchar_t* text = L"hello world, foo.bar\r\nsecond line here";
    reset(text);
    down(at(2));
    pen("p1 down at 2");
    move(at(9));
    pen("p2 move to 9 (MK_LBUTTON)");
    up(at(9));
    pen("p3 up at 9");
    keyDown(VK_RIGHT, true);
    pen("p4 then Shift+Right (the caret end is 9)");
    reset(text);
    down(at(9));
    move(at(2));
    up(at(2));
    pen("p5 down 9, move 2, up 2");
    keyDown(VK_RIGHT, true);
    pen("p6 then Shift+Right (the caret end is 2)");
    reset(text);
    down(at(3));
    move(at(26));
    up(at(26));
    pen("p7 down 3, move and up on line 1 at 26");
    reset(text);
    down(at(3));
    move(POINT{at(19).x + 200, at(3).y});
    up(POINT{at(19).x + 200, at(3).y});
    pen("p8 down 3, move past the end of line 0");
    reset(text);
    down(at(5));
    move(POINT{-20, at(5).y});
    up(POINT{-20, at(5).y});
    pen("p9 down 5, move left of the client area");
    RECT rc;
    GetClientRect(g_edit, &rc);
    reset(text);
    down(at(5));
    move(POINT{at(5).x, rc.bottom + 30});
    pen("p10 down 5, move below the client area");
    up(POINT{at(5).x, rc.bottom + 30});
    pen("p11 then up there");
    reset(text);
    down(at(4));
    up(at(4));
    pen("p12 down and up at 4 (a tap)");
    move(at(9));
    pen("p13 then move to 9 with MK_LBUTTON, no capture");
    move(at(9), 0);
    pen("p14 then move to 9 with no button");
    reset(text);
    down(at(4));
    move(at(9), 0);
    pen("p15 down 4, move to 9 with wParam 0");
    up(at(9));
    reset(text);
    send(EM_SETSEL, 2, 6);
    up(at(9));
    pen("p16 sel 2,6, WM_LBUTTONUP alone at 9");
    reset(text);
    SetFocus(g_single);
    pump();
    down(at(7));
    pen("p17 focus elsewhere, down at 7");
    printf("%-48s focus=%s\n", "p18 who has the focus", GetFocus() == g_edit ? "edit" : "other");
    up(at(7));
    reset(text);
    send(EM_SETSEL, 0, 5);
    down(at(8));
    pen("p19 sel 0,5, down at 8");
    up(at(8));
    pen("p20 then up");
}

void doubleClickSection() {
    section("d. WM_LBUTTONDOWN, UP, DBLCLK, UP on \"hello world, foo.bar  baz\\r\\n\\r\\nnext\"");
    const wchar_t* text = L"hello world, foo.bar  baz\r\n\r\nnext";
    struct {
        const char* name;
        int pos;
    } rows[] = {
        {"d1 in \"world\" (8)", 8},
        {"d2 at the start of \"world\" (6)", 6},
        {"d3 on the space after hello (5)", 5},
        {"d4 in \"hello\" (1)", 1},
        {"d5 on the comma (11)", 11},
        {"d6 in \"foo.bar\" at 'o' (14)", 14},
        {"d7 on the first of two spaces (20)", 20},
        {"d8 on the second of two spaces (21)", 21},
        {"d9 in \"baz\" (23)", 23},
        {"d10 in \"next\" (30)", 30},
    };
    for (auto& r : rows) {
        reset(text);
        dblclk(at(r.pos));
        pen(r.name);
    }
    reset(text);
    dblclk(POINT{at(24).x + 200, at(24).y});
    pen("d11 past the end of line 0");
    reset(text);
    dblclk(POINT{4, at(27).y});
    pen("d12 on the empty line 1");
    reset(text);
    down(at(8));
    up(at(8));
    send(WM_LBUTTONDBLCLK, MK_LBUTTON, lp(at(8)));
    pen("d13 down, up, DBLCLK in \"world\" (before its up)");
    move(at(15));
    pen("d14 then move to 15");
    up(at(15));
    pen("d15 then up");
    keyDown(VK_RIGHT, true);
    pen("d16 then Shift+Right");
    reset(text);
    dblclk(at(8));
    keyDown(VK_RIGHT, true);
    pen("d17 double-click \"world\", Shift+Right");
    reset(text);
    dblclk(at(8));
    down(at(2));
    up(at(2));
    pen("d18 double-click \"world\", then a tap at 2");
    reset(L"a\tb\tc");
    dblclk(at(2));
    pen("d19 \"a\\tb\\tc\" double-click b (2)");
    reset(L"one\ntwo");
    dblclk(at(1));
    pen("d20 \"one\\ntwo\" double-click at 1");
}

void shiftSection() {
    section("s. Shift+click on \"hello world, foo.bar\"");
    const wchar_t* text = L"hello world, foo.bar";
    auto shiftClick = [](POINT p, WPARAM keys, bool keyState) {
        setShift(keyState);
        down(p, keys);
        up(p);
        setShift(false);
    };
    reset(text);
    send(EM_SETSEL, 2, 2);
    shiftClick(at(9), MK_LBUTTON | MK_SHIFT, true);
    pen("s1 caret 2, Shift+click 9");
    reset(text);
    send(EM_SETSEL, 2, 5);
    shiftClick(at(9), MK_LBUTTON | MK_SHIFT, true);
    pen("s2 sel (2,5), Shift+click 9");
    reset(text);
    send(EM_SETSEL, 7, 4);
    shiftClick(at(9), MK_LBUTTON | MK_SHIFT, true);
    pen("s3 sel (7,4), Shift+click 9");
    reset(text);
    send(EM_SETSEL, 7, 4);
    shiftClick(at(1), MK_LBUTTON | MK_SHIFT, true);
    pen("s4 sel (7,4), Shift+click 1");
    keyDown(VK_RIGHT, true);
    pen("s5 then Shift+Right");
    reset(text);
    send(EM_SETSEL, 2, 2);
    shiftClick(at(9), MK_LBUTTON | MK_SHIFT, false);
    pen("s6 caret 2, MK_SHIFT in wParam only, click 9");
    reset(text);
    send(EM_SETSEL, 2, 2);
    shiftClick(at(9), MK_LBUTTON, true);
    pen("s7 caret 2, key state Shift only, click 9");
    reset(text);
    send(EM_SETSEL, 2, 2);
    setShift(true);
    down(at(9), MK_LBUTTON | MK_SHIFT);
    setShift(false);
    move(at(13));
    up(at(13));
    pen("s8 caret 2, Shift+down 9, move 13, up");
    reset(text);
    send(EM_SETSEL, 2, 2);
    down(at(9));
    up(at(9));
    setShift(true);
    send(WM_LBUTTONDBLCLK, MK_LBUTTON | MK_SHIFT, lp(at(9)));
    setShift(false);
    up(at(9));
    pen("s9 caret 2, click 9, Shift+DBLCLK 9");
}

void scrollSection() {
    section("v. WM_VSCROLL on 40 lines \"line 00\\r\\n\" .. \"line 39\", caret at 0");
    RECT r;
    SendMessageW(g_edit, EM_GETRECT, 0, (LPARAM)&r);
    reset(numberedLines(40).c_str());
    printf("formatting rect height=%ld line height=%d: %ld whole lines\n", r.bottom - r.top,
           g_lineHeight, (r.bottom - r.top) / g_lineHeight);
    scrollState("v0 fresh", 0);
    struct {
        const char* name;
        WPARAM w;
    } steps[] = {
        {"v1 SB_LINEDOWN", SB_LINEDOWN},
        {"v2 SB_LINEDOWN", SB_LINEDOWN},
        {"v3 SB_LINEUP", SB_LINEUP},
        {"v4 SB_PAGEDOWN", SB_PAGEDOWN},
        {"v5 SB_PAGEDOWN", SB_PAGEDOWN},
        {"v6 SB_PAGEUP", SB_PAGEUP},
        {"v7 SB_THUMBTRACK 20", MAKEWPARAM(SB_THUMBTRACK, 20)},
        {"v8 SB_THUMBPOSITION 7", MAKEWPARAM(SB_THUMBPOSITION, 7)},
        {"v9 SB_ENDSCROLL", SB_ENDSCROLL},
        {"v10 SB_BOTTOM", SB_BOTTOM},
        {"v11 SB_LINEDOWN at the bottom", SB_LINEDOWN},
        {"v12 SB_PAGEDOWN at the bottom", SB_PAGEDOWN},
        {"v13 SB_PAGEUP from the bottom", SB_PAGEUP},
        {"v14 SB_TOP", SB_TOP},
        {"v15 SB_LINEUP at the top", SB_LINEUP},
        {"v16 SB_PAGEUP at the top", SB_PAGEUP},
        {"v17 SB_THUMBTRACK 100 (past the end)", MAKEWPARAM(SB_THUMBTRACK, 100)},
        {"v18 SB_THUMBPOSITION 0", MAKEWPARAM(SB_THUMBPOSITION, 0)},
        {"v19 unknown code 99", 99},
    };
    for (auto& s : steps)
        scrollState(s.name, send(WM_VSCROLL, s.w, 0));
    reset(numberedLines(40).c_str());
    send(EM_SETSEL, 24, 24);
    scrollState("v20 caret at 24 (line 2)", 0);
    scrollState("v21 SB_PAGEDOWN", send(WM_VSCROLL, SB_PAGEDOWN, 0));
    keyDown(VK_RIGHT, false);
    scrollState("v22 then Right: the caret is scrolled back", 0);
    send(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 20), 0);
    send(WM_CHAR, L'x', 1);
    scrollState("v23 THUMBPOSITION 20, then type x", 0);
    reset(numberedLines(40).c_str());
    send(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 10), 0);
    POINT p{at(10 * 9 + 3).x, at(10 * 9 + 3).y};
    down(p);
    up(p);
    scrollState("v24 scrolled to 10, click on line 10 col 3", 0);
    reset(L"short\r\ntext");
    scrollState("v25 two lines: SB_LINEDOWN", send(WM_VSCROLL, SB_LINEDOWN, 0));
    scrollState("v26 two lines: SB_PAGEDOWN", send(WM_VSCROLL, SB_PAGEDOWN, 0));
    reset(numberedLines(40).c_str());
    scrollState("v27 EM_SCROLL SB_LINEDOWN", send(EM_SCROLL, SB_LINEDOWN, 0));
    scrollState("v28 EM_SCROLL SB_PAGEDOWN", send(EM_SCROLL, SB_PAGEDOWN, 0));
    scrollState("v29 EM_LINESCROLL 0,5", send(EM_LINESCROLL, 0, 5));
    scrollState("v30 EM_LINESCROLL 0,-100", send(EM_LINESCROLL, 0, -100));
}

void tabSection() {
    section("t. tab characters: x of each position (EM_POSFROMCHAR), default tab stops");
    RECT dlu{0, 0, 4, 8};
    MapDialogRect(g_dlg, &dlu);
    reset(L"xxa");
    int xWidth = (short)LOWORD(SendMessageW(g_edit, EM_POSFROMCHAR, 1, 0)) -
                 (short)LOWORD(SendMessageW(g_edit, EM_POSFROMCHAR, 0, 0));
    printf("font: width of x=%d; 4x8 dialog units = %ldx%ld px; GetDialogBaseUnits x=%u\n", xWidth,
           dlu.right, dlu.bottom, (unsigned)LOWORD(GetDialogBaseUnits()));
    const wchar_t* texts[] = {
        L"\tx",    L"a\tx",     L"abcdefg\tx", L"abcdefgh\tx", L"abcdefghijklmno\tx",
        L"a\t\tx", L"x\r\n\tx", L"xxxxxxxx\tx"};
    for (const wchar_t* t : texts) {
        reset(t);
        std::string line = "t \"" + esc(t, wcslen(t)) + "\" x:";
        size_t n = wcslen(t);
        for (size_t i = 0; i <= n; ++i) {
            LRESULT p = SendMessageW(g_edit, EM_POSFROMCHAR, (WPARAM)i, 0);
            char b[32];
            snprintf(b, sizeof b, " %zu=%d", i, p == -1 ? -1 : (int)(short)LOWORD(p));
            line += b;
        }
        printf("%s\n", line.c_str());
    }
    reset(L"a\tx");
    int tabLeft = (short)LOWORD(SendMessageW(g_edit, EM_POSFROMCHAR, 1, 0));
    int tabRight = (short)LOWORD(SendMessageW(g_edit, EM_POSFROMCHAR, 2, 0));
    int y = (short)HIWORD(SendMessageW(g_edit, EM_POSFROMCHAR, 1, 0)) + g_lineHeight / 2;
    for (int x :
         {tabLeft + 1, (tabLeft + tabRight) / 2 - 1, (tabLeft + tabRight) / 2 + 1, tabRight - 1}) {
        down(POINT{x, y});
        up(POINT{x, y});
        DWORD a = 0, b = 0;
        SendMessageW(g_edit, EM_GETSEL, (WPARAM)&a, (LPARAM)&b);
        printf("t click in \"a\\tx\" at x=%d (tab spans %d..%d): sel=%lu,%lu\n", x, tabLeft,
               tabRight, a, b);
    }
    // Where a line of tabs and words wraps.
    std::wstring wrap;
    for (int i = 0; i < 12; ++i)
        wrap += L"ab\t";
    reset(wrap.c_str());
    std::string line = "t wrap of 12 x \"ab\\t\": line starts";
    for (int l = 0; l < (int)SendMessageW(g_edit, EM_GETLINECOUNT, 0, 0); ++l) {
        char b[16];
        snprintf(b, sizeof b, " %ld", (long)SendMessageW(g_edit, EM_LINEINDEX, l, 0));
        line += b;
    }
    printf("%s\n", line.c_str());
    // What may hang past the right edge: a space, a tab. The line is filled with x to the edge.
    RECT fr;
    SendMessageW(g_edit, EM_GETRECT, 0, (LPARAM)&fr);
    int fit = (fr.right - fr.left) / xWidth;
    printf("formatting rect width=%ld: %d x fit\n", fr.right - fr.left, fit);
    struct {
        const char* name;
        int xs;
        const wchar_t* tail;
    } hang[] = {
        {"t full line of x, then \" yy\"", fit, L" yy"},
        {"t full line of x, then \"\\tyy\"", fit, L"\tyy"},
        {"t one x short, then \"  yy\"", fit - 1, L"  yy"},
        {"t one x short, then \"\\t\\tyy\"", fit - 1, L"\t\tyy"},
        {"t half a line of x, then \"\\tyy\" past the edge", fit - 4, L"\tyy"},
    };
    for (auto& h : hang) {
        std::wstring t(h.xs, L'x');
        t += h.tail;
        reset(t.c_str());
        std::string out = std::string(h.name) + ": line starts";
        for (int l = 0; l < (int)SendMessageW(g_edit, EM_GETLINECOUNT, 0, 0); ++l) {
            char b[16];
            snprintf(b, sizeof b, " %ld", (long)SendMessageW(g_edit, EM_LINEINDEX, l, 0));
            out += b;
        }
        printf("%s (of %u)\n", out.c_str(), (unsigned)t.size());
    }
}

void realInputSection() {
    section("r. the real scroll bar, pressed with SendInput (WM_VSCROLL codes the edit receives)");
    g_oldProc = (WNDPROC)SetWindowLongPtrW(g_edit, GWLP_WNDPROC, (LONG_PTR)logScroll);
    SetForegroundWindow(g_dlg);
    pump();
    RECT w;
    GetWindowRect(g_edit, &w);
    int sb = GetSystemMetrics(SM_CXVSCROLL), arrow = GetSystemMetrics(SM_CYVSCROLL);
    int x = w.right - 1 - sb / 2;
    printf("class CS_DBLCLKS=%d SM_CXVSCROLL=%d SM_CYVSCROLL=%d GetDoubleClickTime=%u "
           "SM_CXDOUBLECLK=%d\n",
           (GetClassLongW(g_edit, GCL_STYLE) & CS_DBLCLKS) != 0, sb, arrow, GetDoubleClickTime(),
           GetSystemMetrics(SM_CXDOUBLECLK));
    reset(numberedLines(40).c_str());
    realPress("r1 down arrow pressed and released", POINT{x, w.bottom - 2 - arrow / 2},
              POINT{x, w.bottom - 2 - arrow / 2});
    realPress("r2 up arrow", POINT{x, w.top + 2 + arrow / 2}, POINT{x, w.top + 2 + arrow / 2});
    realPress("r3 trough below the thumb", POINT{x, w.bottom - 2 - arrow - 4},
              POINT{x, w.bottom - 2 - arrow - 4});
    SCROLLINFO si{sizeof si, SIF_ALL};
    GetScrollInfo(g_edit, SB_VERT, &si);
    reset(numberedLines(40).c_str());
    realPress("r4 thumb dragged down 30 pixels", POINT{x, w.top + 2 + arrow + 3},
              POINT{x, w.top + 2 + arrow + 33});
    SetWindowLongPtrW(g_edit, GWLP_WNDPROC, (LONG_PTR)g_oldProc);
}

} // namespace

int wmain() {
    if (int failed = openProbeDialog()) {
        return failed;
    }
    reset(L"a\r\nb");
    g_lineHeight = (short)HIWORD(SendMessageW(g_edit, EM_POSFROMCHAR, 3, 0)) -
                   (short)HIWORD(SendMessageW(g_edit, EM_POSFROMCHAR, 0, 0));
    printf("line height %d\n", g_lineHeight);
    penSection();
    doubleClickSection();
    shiftSection();
    scrollSection();
    tabSection();
    realInputSection();
    printf("\nedit pen probe: done\n");
    fflush(stdout);
    DestroyWindow(g_dlg);
    return 0;
}
