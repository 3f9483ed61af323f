// edit-keys-probe.cpp - records how a real Win32 multi-line EDIT control (as
// implemented by the user32 this runs on) reacts to clipboard, undo, selection
// and text get/set messages. Unicode (W) functions only. Console subsystem so
// that stdout can be redirected; every line is plain ASCII.
//
// Build: x86_64-w64-mingw32-g++ -municode -O1 -static -o edit-probe.exe edit-probe.cpp
// Run:   ./run-probe.sh edit-probe.cpp
//
// Exit code 0 when every step ran; non-zero if the dialog or control could not
// be created (so a harness can fail loudly).
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <string>
#include <vector>

static HWND g_dlg, g_edit, g_single;
static UINT g_nontext_fmt;
enum { IDC_EDIT = 1001, IDC_SINGLE = 1002 };

// ---------- output helpers ----------
static std::string esc(const wchar_t* s, size_t n) {
    std::string o;
    for (size_t i = 0; i < n; ++i) {
        wchar_t c = s[i];
        if (c == L'\r')
            o += "\\r";
        else if (c == L'\n')
            o += "\\n";
        else if (c == L'\t')
            o += "\\t";
        else if (c == L'\\')
            o += "\\\\";
        else if (c == L'"')
            o += "\\\"";
        else if (c >= 0x20 && c < 0x7f)
            o += (char)c;
        else {
            char b[12];
            snprintf(b, sizeof b, "\\u%04X", (unsigned)c);
            o += b;
        }
    }
    return o;
}
static std::string esc(const std::wstring& s) {
    return esc(s.data(), s.size());
}

static void pump() {
    MSG m;
    while (PeekMessageW(&m, NULL, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
}

// ---------- clipboard helpers ----------
static void clip_set_text(const wchar_t* s) {
    if (!OpenClipboard(g_dlg)) {
        printf("!! OpenClipboard failed %lu\n", GetLastError());
        return;
    }
    EmptyClipboard();
    size_t n = wcslen(s) + 1;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, n * sizeof(wchar_t));
    memcpy(GlobalLock(h), s, n * sizeof(wchar_t));
    GlobalUnlock(h);
    if (!SetClipboardData(CF_UNICODETEXT, h))
        printf("!! SetClipboardData failed %lu\n", GetLastError());
    CloseClipboard();
    pump();
}
static void clip_empty() {
    if (!OpenClipboard(g_dlg)) {
        printf("!! OpenClipboard failed\n");
        return;
    }
    EmptyClipboard();
    CloseClipboard();
    pump();
}
static void clip_set_nontext() {
    if (!OpenClipboard(g_dlg)) {
        printf("!! OpenClipboard failed\n");
        return;
    }
    EmptyClipboard();
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 4);
    memcpy(GlobalLock(h), "\1\2\3\4", 4);
    GlobalUnlock(h);
    SetClipboardData(g_nontext_fmt, h);
    CloseClipboard();
    pump();
}
static std::string clip_describe() {
    pump();
    if (!OpenClipboard(g_dlg))
        return "<OpenClipboard failed>";
    std::string r;
    if (CountClipboardFormats() == 0)
        r = "<empty>";
    else if (!IsClipboardFormatAvailable(CF_UNICODETEXT))
        r = "<no text>";
    else {
        HANDLE h = GetClipboardData(CF_UNICODETEXT);
        const wchar_t* p = h ? (const wchar_t*)GlobalLock(h) : NULL;
        r = p ? "\"" + esc(p, wcslen(p)) + "\"" : "<GetClipboardData failed>";
        if (p)
            GlobalUnlock(h);
    }
    CloseClipboard();
    return r;
}

// ---------- edit helpers ----------
static std::wstring text_of(HWND w) {
    int n = GetWindowTextLengthW(w);
    std::wstring s(n + 1, L'\0');
    int got = GetWindowTextW(w, &s[0], n + 1);
    s.resize(got);
    return s;
}
static void state(HWND w, const char* label, const char* ret) {
    DWORD a = 0, b = 0;
    LRESULT packed = SendMessageW(w, EM_GETSEL, (WPARAM)&a, (LPARAM)&b);
    std::wstring t = text_of(w);
    printf("%-44s ret=%-5s text=\"%s\" len=%u sel=%lu,%lu (packed lo=%u hi=%u) canundo=%d "
           "modify=%d clip=%s\n",
           label, ret, esc(t).c_str(), (unsigned)t.size(), a, b, (unsigned)LOWORD(packed),
           (unsigned)HIWORD(packed), (int)SendMessageW(w, EM_CANUNDO, 0, 0),
           (int)SendMessageW(w, EM_GETMODIFY, 0, 0), clip_describe().c_str());
    fflush(stdout);
}
static const char* num(LRESULT v) {
    static char b[8][24];
    static int i;
    i = (i + 1) & 7;
    snprintf(b[i], 24, "%ld", (long)v);
    return b[i];
}
static LRESULT send(UINT m, WPARAM wp = 0, LPARAM lp = 0) {
    LRESULT r = SendMessageW(g_edit, m, wp, lp);
    pump();
    return r;
}
// Known starting point: text set, undo buffer emptied, modify flag cleared.
static void reset(const wchar_t* s) {
    SetWindowTextW(g_edit, s);
    SendMessageW(g_edit, EM_EMPTYUNDOBUFFER, 0, 0);
    SendMessageW(g_edit, EM_SETMODIFY, FALSE, 0);
    SendMessageW(g_edit, EM_SETSEL, 0, 0);
    pump();
}
static void section(const char* s) {
    printf("\n== %s\n", s);
    fflush(stdout);
}

// ---------- dialog ----------
static INT_PTR CALLBACK DlgProc(HWND, UINT msg, WPARAM, LPARAM) {
    return msg == WM_INITDIALOG;
}

static void put_w(std::vector<WORD>& v, WORD w) {
    v.push_back(w);
}
static void put_d(std::vector<WORD>& v, DWORD d) {
    v.push_back(LOWORD(d));
    v.push_back(HIWORD(d));
}
static void put_s(std::vector<WORD>& v, const wchar_t* s) {
    do
        v.push_back(*s);
    while (*s++);
}
static void align4(std::vector<WORD>& v) {
    if (v.size() & 1)
        v.push_back(0);
}
static void put_item(std::vector<WORD>& v, DWORD style, short x, short y, short cx, short cy,
                     WORD id) {
    align4(v);
    put_d(v, style);
    put_d(v, 0);
    put_w(v, x);
    put_w(v, y);
    put_w(v, cx);
    put_w(v, cy);
    put_w(v, id);
    put_w(v, 0xFFFF);
    put_w(v, 0x0081); // predefined class: Edit
    put_w(v, 0);      // empty title
    put_w(v, 0);      // no creation data
}

int wmain() {
    _setmode(_fileno(stdout), _O_BINARY);
    g_nontext_fmt = RegisterClipboardFormatW(L"EditProbeBinary");
    std::vector<WORD> t; // DLGTEMPLATE (not EX), DS_SETFONT
    put_d(t, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_MODALFRAME | DS_SETFONT);
    put_d(t, 0);
    put_w(t, 2);
    put_w(t, 10);
    put_w(t, 10);
    put_w(t, 200);
    put_w(t, 120);
    put_w(t, 0);
    put_w(t, 0);
    put_s(t, L"edit probe");
    put_w(t, 8);
    put_s(t, L"MS Sans Serif");
    put_item(t,
             WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | ES_MULTILINE |
                 ES_WANTRETURN,
             4, 4, 192, 80, IDC_EDIT);
    put_item(t, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 4, 90, 192, 14,
             IDC_SINGLE);
    g_dlg = CreateDialogIndirectParamW(GetModuleHandleW(NULL), (LPCDLGTEMPLATEW)t.data(), NULL,
                                       DlgProc, 0);
    if (!g_dlg) {
        printf("FATAL: CreateDialogIndirectParamW failed, error %lu\n", GetLastError());
        return 2;
    }
    g_edit = GetDlgItem(g_dlg, IDC_EDIT);
    g_single = GetDlgItem(g_dlg, IDC_SINGLE);
    if (!g_edit || !g_single) {
        printf("FATAL: edit controls missing\n");
        return 3;
    }
    SetFocus(g_edit);
    pump();
    printf("edit probe: multi-line style=0x%08lX single-line style=0x%08lX\n",
           (unsigned long)GetWindowLongW(g_edit, GWL_STYLE),
           (unsigned long)GetWindowLongW(g_single, GWL_STYLE));
    printf("columns: ret = return value of the message/call; sel from EM_GETSEL(&start,&end); clip "
           "= CF_UNICODETEXT on the clipboard\n");

    // Keys are sent as WM_KEYDOWN with the thread's key state set, as the control reads it.
    auto key = [&](UINT vk, bool shift, bool ctrl) {
        BYTE ks[256] = {0};
        if (shift)
            ks[VK_SHIFT] = ks[VK_LSHIFT] = 0x80;
        if (ctrl)
            ks[VK_CONTROL] = ks[VK_LCONTROL] = 0x80;
        SetKeyboardState(ks);
        LRESULT r = send(WM_KEYDOWN, vk, 1);
        BYTE none[256] = {0};
        SetKeyboardState(none);
        return r;
    };
    auto ch = [&](wchar_t c) { return send(WM_CHAR, c, 1); };
    LRESULT r;
    section("k. EM_SETSEL edge values on \"hello world\"");
    struct {
        const char* name;
        WPARAM s;
        LPARAM e;
    } ss[] = {
        {"k1 EM_SETSEL(-1,0) after (2,7)", (WPARAM)-1, 0},
        {"k2 EM_SETSEL(-1,-1) after (2,7)", (WPARAM)-1, -1},
        {"k3 EM_SETSEL(7,2)", 7, 2},
        {"k4 EM_SETSEL(20,30)", 20, 30},
        {"k5 EM_SETSEL(5,-1)", 5, -1},
        {"k6 EM_SETSEL(-2,3) after (2,7)", (WPARAM)-2, 3},
        {"k7 EM_SETSEL(3,-2)", 3, -2},
        {"k8 EM_SETSEL(-1,5) after (2,7)", (WPARAM)-1, 5},
        {"k9 EM_SETSEL(30,4)", 30, 4},
    };
    for (auto& c : ss) {
        reset(L"hello world");
        send(EM_SETSEL, 2, 7);
        r = send(EM_SETSEL, c.s, c.e);
        state(g_edit, c.name, num(r));
    }
    section("l. anchor after EM_SETSEL(7,2) and (2,7): Shift+Right, Shift+Left");
    reset(L"hello world");
    send(EM_SETSEL, 7, 2);
    key(VK_RIGHT, true, false);
    state(g_edit, "l1 (7,2) Shift+Right", "-");
    reset(L"hello world");
    send(EM_SETSEL, 2, 7);
    key(VK_RIGHT, true, false);
    state(g_edit, "l2 (2,7) Shift+Right", "-");
    reset(L"hello world");
    send(EM_SETSEL, 7, 2);
    key(VK_LEFT, true, false);
    state(g_edit, "l3 (7,2) Shift+Left", "-");
    reset(L"hello world");
    send(EM_SETSEL, 2, 7);
    key(VK_LEFT, false, false);
    state(g_edit, "l4 (2,7) Left", "-");
    reset(L"hello world");
    send(EM_SETSEL, 2, 7);
    key(VK_RIGHT, false, false);
    state(g_edit, "l5 (2,7) Right", "-");
    reset(L"hello world");
    send(EM_SETSEL, 7, 2);
    key(VK_LEFT, false, false);
    state(g_edit, "l6 (7,2) Left", "-");
    reset(L"hello world");
    send(EM_SETSEL, 4, 4);
    key(VK_RIGHT, true, false);
    key(VK_RIGHT, true, false);
    key(VK_LEFT, true, false);
    key(VK_LEFT, true, false);
    key(VK_LEFT, true, false);
    state(g_edit, "l7 (4,4) S+R S+R S+L S+L S+L", "-");
    reset(L"hello world");
    send(EM_SETSEL, 4, 4);
    key(VK_END, true, false);
    state(g_edit, "l8 (4,4) Shift+End", "-");
    key(VK_HOME, true, false);
    state(g_edit, "l9 then Shift+Home", "-");
    reset(L"hello world");
    send(EM_SETSEL, 4, 4);
    key(VK_HOME, false, false);
    state(g_edit, "l10 (4,4) Home", "-");
    key(VK_END, false, false);
    state(g_edit, "l11 End", "-");
    section("m. Ctrl+Left / Ctrl+Right on \"hello  world, foo.bar\\r\\nnext line\"");
    reset(L"hello  world, foo.bar\r\nnext line");
    for (int i = 0; i < 8; ++i) {
        key(VK_RIGHT, false, true);
        state(g_edit, "m Ctrl+Right", "-");
    }
    for (int i = 0; i < 8; ++i) {
        key(VK_LEFT, false, true);
        state(g_edit, "m Ctrl+Left", "-");
    }
    reset(L"hello world");
    send(EM_SETSEL, 2, 2);
    key(VK_RIGHT, true, true);
    state(g_edit, "m2 (2,2) Ctrl+Shift+Right", "-");
    section("n. CRLF as one step: \"ab\\r\\ncd\"");
    reset(L"ab\r\ncd");
    send(EM_SETSEL, 2, 2);
    key(VK_RIGHT, false, false);
    state(g_edit, "n1 (2,2) Right", "-");
    key(VK_LEFT, false, false);
    state(g_edit, "n2 then Left", "-");
    reset(L"ab\r\ncd");
    send(EM_SETSEL, 3, 3);
    state(g_edit, "n3 EM_SETSEL(3,3) inside CRLF", "-");
    key(VK_RIGHT, false, false);
    state(g_edit, "n4 then Right", "-");
    reset(L"ab\r\ncd");
    send(EM_SETSEL, 4, 4);
    ch(VK_BACK);
    state(g_edit, "n5 (4,4) Backspace", "-");
    reset(L"ab\r\ncd");
    send(EM_SETSEL, 2, 2);
    key(VK_DELETE, false, false);
    state(g_edit, "n6 (2,2) Delete", "-");
    reset(L"ab\r\ncd");
    send(EM_SETSEL, 2, 2);
    key(VK_RIGHT, true, false);
    state(g_edit, "n7 (2,2) Shift+Right", "-");
    reset(L"a\nb\rc");
    send(EM_SETSEL, 1, 1);
    key(VK_RIGHT, false, false);
    state(g_edit, "n8 lone LF (1,1) Right", "-");
    r = send(EM_GETLINECOUNT);
    printf("n9 lone LF/CR line count %ld\n", (long)r);
    reset(L"ab\r\ncd");
    r = send(EM_GETLINECOUNT);
    printf("n10 CRLF line count %ld\n", (long)r);
    reset(L"ab\r\ncd");
    send(EM_SETSEL, 4, 4);
    key(VK_LEFT, false, false);
    state(g_edit, "n11 (4,4) Left", "-");
    reset(L"ab\r\ncd");
    send(EM_SETSEL, 3, 5);
    state(g_edit, "n12 EM_SETSEL(3,5)", "-");
    section("o. Backspace/Delete edges and undo of runs");
    reset(L"hello world");
    send(EM_SETSEL, 0, 0);
    ch(VK_BACK);
    state(g_edit, "o1 (0,0) Backspace", "-");
    reset(L"hello world");
    send(EM_SETSEL, 11, 11);
    key(VK_DELETE, false, false);
    state(g_edit, "o2 (11,11) Delete", "-");
    reset(L"hello world");
    send(EM_SETSEL, 2, 7);
    ch(VK_BACK);
    state(g_edit, "o3 (2,7) Backspace", "-");
    r = send(WM_UNDO);
    state(g_edit, "o4 WM_UNDO", num(r));
    reset(L"hello world");
    send(EM_SETSEL, 2, 7);
    key(VK_DELETE, false, false);
    state(g_edit, "o5 (2,7) Delete", "-");
    r = send(WM_UNDO);
    state(g_edit, "o6 WM_UNDO", num(r));
    reset(L"hello world");
    send(EM_SETSEL, 11, 11);
    ch(L'a');
    ch(L'b');
    ch(L'c');
    ch(VK_BACK);
    ch(VK_BACK);
    state(g_edit, "o7 (11) abc BS BS", "-");
    r = send(WM_UNDO);
    state(g_edit, "o8 WM_UNDO", num(r));
    r = send(WM_UNDO);
    state(g_edit, "o8b WM_UNDO again", num(r));
    reset(L"hello world");
    send(EM_SETSEL, 11, 11);
    ch(VK_BACK);
    ch(VK_BACK);
    ch(VK_BACK);
    state(g_edit, "o9 (11) BS BS BS", "-");
    r = send(WM_UNDO);
    state(g_edit, "o10 WM_UNDO", num(r));
    reset(L"hello world");
    send(EM_SETSEL, 11, 11);
    ch(VK_BACK);
    ch(VK_BACK);
    ch(L'x');
    ch(L'y');
    state(g_edit, "o11 (11) BS BS x y", "-");
    r = send(WM_UNDO);
    state(g_edit, "o12 WM_UNDO", num(r));
    reset(L"hello world");
    send(EM_SETSEL, 5, 5);
    ch(L'a');
    send(EM_SETSEL, 0, 0);
    ch(L'b');
    state(g_edit, "o13 (5) a, (0) b", "-");
    r = send(WM_UNDO);
    state(g_edit, "o14 WM_UNDO", num(r));
    reset(L"hello world");
    send(EM_SETSEL, 5, 5);
    ch(L'a');
    key(VK_LEFT, false, false);
    key(VK_RIGHT, false, false);
    ch(L'b');
    state(g_edit, "o15 (5) a Left Right b", "-");
    r = send(WM_UNDO);
    state(g_edit, "o16 WM_UNDO", num(r));
    reset(L"hello world");
    send(EM_SETSEL, 0, 0);
    key(VK_DELETE, false, false);
    key(VK_DELETE, false, false);
    state(g_edit, "o17 (0) Del Del", "-");
    r = send(WM_UNDO);
    state(g_edit, "o18 WM_UNDO", num(r));
    reset(L"hello world");
    send(EM_SETSEL, 11, 11);
    ch(L'a');
    send(EM_SETSEL, 12, 12);
    ch(L'b');
    state(g_edit, "o19 (11) a, EM_SETSEL(12,12) b", "-");
    r = send(WM_UNDO);
    state(g_edit, "o20 WM_UNDO", num(r));
    reset(L"hello world");
    send(EM_SETSEL, 11, 11);
    ch(VK_RETURN);
    ch(L'z');
    state(g_edit, "o21 (11) Return z", "-");
    r = send(WM_UNDO);
    state(g_edit, "o22 WM_UNDO", num(r));
    section("p. WM_CLEAR, EM_REPLACESEL");
    reset(L"hello world");
    send(EM_SETSEL, 2, 7);
    r = send(WM_CLEAR);
    state(g_edit, "p1 (2,7) WM_CLEAR", num(r));
    r = send(WM_UNDO);
    state(g_edit, "p2 WM_UNDO", num(r));
    reset(L"hello world");
    send(EM_SETSEL, 3, 3);
    r = send(WM_CLEAR);
    state(g_edit, "p3 (3,3) WM_CLEAR", num(r));
    reset(L"hello world");
    send(EM_SETSEL, 2, 7);
    r = send(EM_REPLACESEL, TRUE, (LPARAM)L"AB");
    state(g_edit, "p4 (2,7) EM_REPLACESEL(TRUE,AB)", num(r));
    r = send(WM_UNDO);
    state(g_edit, "p5 WM_UNDO", num(r));
    reset(L"hello world");
    send(EM_SETSEL, 0, 5);
    send(WM_PASTE);
    send(EM_SETSEL, 2, 7);
    r = send(EM_REPLACESEL, FALSE, (LPARAM)L"AB");
    state(g_edit, "p6 paste then (2,7) EM_REPLACESEL(FALSE,AB)", num(r));
    r = send(WM_UNDO);
    state(g_edit, "p7 WM_UNDO", num(r));
    reset(L"hello world");
    send(EM_SETSEL, 11, 11);
    ch(L'a');
    r = send(EM_REPLACESEL, TRUE, (LPARAM)L"B");
    ch(L'c');
    state(g_edit, "p8 (11) a REPLACESEL(B) c", "-");
    r = send(WM_UNDO);
    state(g_edit, "p9 WM_UNDO", num(r));
    section("q. Ctrl keys and control characters");
    clip_set_text(L"CLIP");
    reset(L"hello world");
    send(EM_SETSEL, 2, 7);
    r = ch(3);
    state(g_edit, "q1 (2,7) WM_CHAR 0x03", num(r));
    clip_set_text(L"CLIP");
    reset(L"hello world");
    send(EM_SETSEL, 2, 7);
    r = key('C', false, true);
    state(g_edit, "q2 (2,7) WM_KEYDOWN Ctrl+C", num(r));
    clip_set_text(L"CLIP");
    reset(L"hello world");
    send(EM_SETSEL, 2, 7);
    r = ch(0x18);
    state(g_edit, "q3 (2,7) WM_CHAR 0x18", num(r));
    clip_set_text(L"CLIP");
    reset(L"hello world");
    send(EM_SETSEL, 2, 7);
    r = ch(0x16);
    state(g_edit, "q4 (2,7) WM_CHAR 0x16", num(r));
    r = ch(0x1A);
    state(g_edit, "q5 WM_CHAR 0x1A", num(r));
    reset(L"hello world");
    send(EM_SETSEL, 2, 7);
    r = key('V', false, true);
    state(g_edit, "q6 (2,7) WM_KEYDOWN Ctrl+V", num(r));
    reset(L"hello world");
    send(EM_SETSEL, 2, 2);
    r = ch(1);
    state(g_edit, "q7 (2,2) WM_CHAR 0x01", num(r));
    reset(L"hello world");
    send(EM_SETSEL, 2, 2);
    r = key('A', false, true);
    state(g_edit, "q8 (2,2) WM_KEYDOWN Ctrl+A", num(r));
    reset(L"hello world");
    send(EM_SETSEL, 2, 2);
    r = ch(2);
    state(g_edit, "q9 (2,2) WM_CHAR 0x02", num(r));
    reset(L"hello world");
    send(EM_SETSEL, 2, 2);
    r = ch(L'\t');
    state(g_edit, "q10 (2,2) WM_CHAR tab", num(r));
    reset(L"hello world");
    send(EM_SETSEL, 2, 2);
    r = ch(0x1B);
    state(g_edit, "q11 (2,2) WM_CHAR escape", num(r));
    reset(L"hello world");
    send(EM_SETSEL, 2, 2);
    r = ch(0x7F);
    state(g_edit, "q12 (2,2) WM_CHAR 0x7F", num(r));
    reset(L"hello world");
    send(EM_SETSEL, 2, 2);
    r = ch(L'\n');
    state(g_edit, "q13 (2,2) WM_CHAR LF", num(r));
    reset(L"hello world");
    send(EM_SETSEL, 2, 7);
    key(VK_DELETE, true, false);
    state(g_edit, "q14 (2,7) Shift+Delete", "-");
    clip_set_text(L"CLIP");
    reset(L"hello world");
    send(EM_SETSEL, 2, 7);
    key(VK_INSERT, false, true);
    state(g_edit, "q15 (2,7) Ctrl+Insert", "-");
    reset(L"hello world");
    send(EM_SETSEL, 2, 7);
    key(VK_INSERT, true, false);
    state(g_edit, "q16 (2,7) Shift+Insert", "-");
    reset(L"hello world");
    send(EM_SETSEL, 2, 7);
    key(VK_BACK, false, false);
    state(g_edit, "q17 (2,7) WM_KEYDOWN VK_BACK only", "-");
    reset(L"hello world");
    send(EM_SETSEL, 5, 5);
    key(VK_BACK, false, true);
    state(g_edit, "q18 (5) WM_KEYDOWN Ctrl+Back", "-");
    reset(L"hello world");
    send(EM_SETSEL, 5, 5);
    ch(0x7F);
    state(g_edit, "q19 (5) WM_CHAR 0x7F (Ctrl+Back char)", "-");
    reset(L"hello world");
    send(EM_SETSEL, 2, 7);
    key(VK_DELETE, false, true);
    state(g_edit, "q20 (2,7) Ctrl+Delete", "-");
    reset(L"hello world");
    send(EM_SETSEL, 2, 2);
    key(VK_DELETE, false, true);
    state(g_edit, "q21 (2,2) Ctrl+Delete", "-");
    section("r. read-only");
    reset(L"hello world");
    send(EM_SETREADONLY, TRUE);
    clip_set_text(L"CLIP");
    send(EM_SETSEL, 2, 7);
    ch(L'a');
    state(g_edit, "r1 ro (2,7) WM_CHAR a", "-");
    send(WM_PASTE);
    state(g_edit, "r2 ro WM_PASTE", "-");
    send(WM_CUT);
    state(g_edit, "r3 ro WM_CUT", "-");
    send(WM_COPY);
    state(g_edit, "r4 ro WM_COPY", "-");
    send(WM_CLEAR);
    state(g_edit, "r5 ro WM_CLEAR", "-");
    ch(VK_BACK);
    state(g_edit, "r6 ro Backspace", "-");
    key(VK_DELETE, false, false);
    state(g_edit, "r7 ro Delete", "-");
    r = send(EM_REPLACESEL, TRUE, (LPARAM)L"RS");
    state(g_edit, "r8 ro EM_REPLACESEL", num(r));
    r = send(WM_UNDO);
    state(g_edit, "r9 ro WM_UNDO", num(r));
    SetWindowTextW(g_edit, L"set while ro");
    state(g_edit, "r10 ro SetWindowTextW", "-");
    key(VK_RIGHT, true, false);
    state(g_edit, "r11 ro Shift+Right", "-");
    send(EM_SETREADONLY, FALSE);
    reset(L"hello world");
    send(EM_SETSEL, 2, 7);
    send(WM_CUT);
    send(EM_SETREADONLY, TRUE);
    r = send(WM_UNDO);
    state(g_edit, "r12 cut, then ro, WM_UNDO", num(r));
    send(EM_SETREADONLY, FALSE);
    section("s. surrogates \"a\\uD83D\\uDE00b\"");
    reset(L"a\xD83D\xDE00"
          L"b");
    send(EM_SETSEL, 1, 1);
    key(VK_RIGHT, false, false);
    state(g_edit, "s1 (1) Right", "-");
    reset(L"a\xD83D\xDE00"
          L"b");
    send(EM_SETSEL, 3, 3);
    ch(VK_BACK);
    state(g_edit, "s2 (3) Backspace", "-");
    reset(L"a\xD83D\xDE00"
          L"b");
    send(EM_SETSEL, 2, 2);
    state(g_edit, "s3 EM_SETSEL(2,2)", "-");
    section("t. undo after SetWindowText, EM_CANUNDO when fresh, undo return");
    reset(L"hello world");
    r = send(WM_UNDO);
    state(g_edit, "t1 fresh WM_UNDO", num(r));
    r = send(EM_UNDO);
    state(g_edit, "t2 fresh EM_UNDO", num(r));
    reset(L"hello world");
    send(EM_SETSEL, 2, 7);
    r = send(WM_COPY);
    r = send(WM_UNDO);
    state(g_edit, "t3 copy then WM_UNDO", num(r));
    reset(L"hello world");
    send(EM_SETSEL, 3, 3);
    ch(L'Q');
    send(EM_SETSEL, 8, 9);
    r = send(WM_UNDO);
    state(g_edit, "t4 type Q at 3, select 8..9, WM_UNDO", num(r));
    r = send(WM_UNDO);
    state(g_edit, "t5 WM_UNDO again", num(r));
    reset(L"hello world");
    send(EM_SETSEL, 2, 7);
    send(WM_CUT);
    r = send(WM_UNDO);
    state(g_edit, "t6 cut then WM_UNDO", num(r));
    r = send(WM_UNDO);
    state(g_edit, "t7 WM_UNDO again", num(r));
    reset(L"");
    ch(L'x');
    r = send(WM_UNDO);
    state(g_edit, "t8 empty, x, WM_UNDO", num(r));
    r = send(WM_UNDO);
    state(g_edit, "t9 WM_UNDO again", num(r));

    printf("\nedit probe: done\n");
    fflush(stdout);
    DestroyWindow(g_dlg);
    return 0;
}
