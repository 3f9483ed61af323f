// edit-messages-probe.cpp - the edit messages a handheld program may send and what a real edit
// control answers: the formatting rectangle and margins (r), EM_GETLINE (g), EM_CHARFROMPOS and
// EM_POSFROMCHAR (c), the text limit with EN_MAXTEXT and the order of EN_UPDATE and EN_CHANGE
// (l, u), read-only and password boxes (o, w), what WM_CHAR, WM_KEYDOWN and EM_SCROLL return (k)
// and WM_GETTEXT once the box is destroyed (d). Boxes of the shared probe dialog.
// Run: scripts/run-probe.sh tests/controls/oracle/edit-messages-probe.cpp OUT
#include "probe_harness.h"

static WNDPROC g_dialogProc;
static std::string g_notices; // the edit notifications the dialog received, in order

static const char* noticeName(WORD code) {
    switch (code) {
    case EN_CHANGE:
        return "CHANGE";
    case EN_UPDATE:
        return "UPDATE";
    case EN_MAXTEXT:
        return "MAXTEXT";
    case EN_SETFOCUS:
        return "SETFOCUS";
    case EN_KILLFOCUS:
        return "KILLFOCUS";
    default:
        return "?";
    }
}

static LRESULT CALLBACK noticeSpy(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_COMMAND && lp != 0) {
        char b[48];
        snprintf(b, sizeof b, "%s%s(%u)", g_notices.empty() ? "" : " ", noticeName(HIWORD(wp)),
                 (unsigned)LOWORD(wp));
        g_notices += b;
    }
    return CallWindowProcW(g_dialogProc, hwnd, msg, wp, lp);
}

static std::string rectText(const RECT& r) {
    char b[64];
    snprintf(b, sizeof b, "%ld,%ld-%ld,%ld", r.left, r.top, r.right, r.bottom);
    return b;
}

static void rects(const char* label, HWND box) {
    RECT format{-1, -1, -1, -1}, client{};
    SendMessageW(box, EM_GETRECT, 0, (LPARAM)&format);
    GetClientRect(box, &client);
    LRESULT margins = SendMessageW(box, EM_GETMARGINS, 0, 0);
    printf("%s: format %s client %s margins %u,%u lines %ld\n", label, rectText(format).c_str(),
           rectText(client).c_str(), (unsigned)LOWORD(margins), (unsigned)HIWORD(margins),
           (long)SendMessageW(box, EM_GETLINECOUNT, 0, 0));
    fflush(stdout);
}

static void setText(HWND box, const wchar_t* s) {
    SetWindowTextW(box, s);
    SendMessageW(box, EM_EMPTYUNDOBUFFER, 0, 0);
    SendMessageW(box, EM_SETSEL, 0, 0);
    pump();
}

static void getLine(const char* label, HWND box, int index, WORD size) {
    wchar_t buffer[32];
    for (wchar_t& c : buffer)
        c = L'#';
    buffer[0] = size;
    LRESULT r = SendMessageW(box, EM_GETLINE, (WPARAM)index, (LPARAM)buffer);
    int shown = size < 31 ? size + 1 : 31;
    printf("%s: EM_GETLINE(%d, size %u) ret=%ld buffer=\"%s\"\n", label, index, (unsigned)size,
           (long)r, esc(buffer, (size_t)shown).c_str());
    fflush(stdout);
}

static void charFromPos(const char* label, HWND box, int x, int y) {
    LRESULT r = SendMessageW(box, EM_CHARFROMPOS, 0, MAKELPARAM(x, y));
    printf("%s: EM_CHARFROMPOS(%d,%d) ret=%ld char=%u line=%u\n", label, x, y, (long)r,
           (unsigned)LOWORD(r), (unsigned)HIWORD(r));
    fflush(stdout);
}

static void posFromChar(const char* label, HWND box, const wchar_t* text) {
    setText(box, text);
    std::string line = std::string(label) + " \"" + esc(text, wcslen(text)) + "\":";
    for (size_t i = 0; i <= wcslen(text) + 1; ++i) {
        LRESULT p = SendMessageW(box, EM_POSFROMCHAR, (WPARAM)i, 0);
        char b[40];
        if (p == -1)
            snprintf(b, sizeof b, " %zu=-1", i);
        else
            snprintf(b, sizeof b, " %zu=(%d,%d)", i, (short)LOWORD(p), (short)HIWORD(p));
        line += b;
    }
    printf("%s\n", line.c_str());
    fflush(stdout);
}

// A step on a box, with the notices it sent and the text and selection after.
static void step(const char* label, HWND box, UINT msg, WPARAM wp, LPARAM lp) {
    g_notices.clear();
    LRESULT r = SendMessageW(box, msg, wp, lp);
    pump();
    DWORD a = 0, b = 0;
    SendMessageW(box, EM_GETSEL, (WPARAM)&a, (LPARAM)&b);
    printf("%s: ret=%ld text=\"%s\" sel=%lu,%lu notices=[%s]\n", label, (long)r,
           esc(text_of(box)).c_str(), a, b, g_notices.c_str());
    fflush(stdout);
}

static void styleBits(const char* label, HWND box) {
    LONG style = GetWindowLongW(box, GWL_STYLE);
    printf("%s: ES_READONLY=%d ES_PASSWORD=%d passwordchar=%ld\n", label,
           (style & ES_READONLY) != 0, (style & ES_PASSWORD) != 0,
           (long)SendMessageW(box, EM_GETPASSWORDCHAR, 0, 0));
    fflush(stdout);
}

static HWND addBox(DWORD style, int id, int y) {
    RECT r{4, y, 196, y + 14};
    MapDialogRect(g_dlg, &r);
    HWND box = CreateWindowExW(0, L"Edit", L"", WS_CHILD | WS_VISIBLE | WS_BORDER | style, r.left,
                               r.top, r.right - r.left, r.bottom - r.top, g_dlg, (HMENU)(INT_PTR)id,
                               GetModuleHandleW(NULL), NULL);
    SendMessageW(box, WM_SETFONT, SendMessageW(g_dlg, WM_GETFONT, 0, 0), FALSE);
    return box;
}

int wmain() {
    if (int failed = openProbeDialog()) {
        return failed;
    }
    g_dialogProc = (WNDPROC)SetWindowLongPtrW(g_dlg, GWLP_WNDPROC, (LONG_PTR)noticeSpy);
    const int lh = HIWORD(SendMessageW(g_edit, EM_POSFROMCHAR, 2, 0)) -
                   HIWORD(SendMessageW(g_edit, EM_POSFROMCHAR, 0, 0));
    (void)lh;

    section("r. formatting rectangle and margins");
    setText(g_edit, L"ab\r\ncd");
    rects("r1 multi", g_edit);
    rects("r2 single", g_single);
    LRESULT r = SendMessageW(g_edit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(7, 9));
    printf("r3 EM_SETMARGINS(7,9) ret=%ld\n", (long)r);
    rects("r3 multi", g_edit);
    SendMessageW(g_edit, EM_SETMARGINS, EC_LEFTMARGIN, MAKELONG(1, 50));
    rects("r4 multi, left 1 only", g_edit);
    SendMessageW(g_edit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN,
                 MAKELONG(EC_USEFONTINFO, EC_USEFONTINFO));
    rects("r5 multi, EC_USEFONTINFO", g_edit);
    RECT set{10, 6, 90, 40};
    r = SendMessageW(g_edit, EM_SETRECT, 0, (LPARAM)&set);
    printf("r6 EM_SETRECT(%s) ret=%ld\n", rectText(set).c_str(), (long)r);
    rects("r6 multi", g_edit);
    posFromChar("r6 multi", g_edit, L"ab\r\ncd");
    setText(g_edit, L"the quick brown fox jumps over the lazy dog");
    rects("r7 multi, a long line in the set rectangle", g_edit);
    charFromPos("r7 multi", g_edit, 11, 7);
    charFromPos("r7 multi", g_edit, 0, 0);
    SendMessageW(g_edit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(2, 2));
    rects("r8 multi, margins 2,2 after the set rectangle", g_edit);
    r = SendMessageW(g_edit, EM_SETRECT, 0, 0);
    printf("r9 EM_SETRECT(NULL) ret=%ld\n", (long)r);
    rects("r9 multi", g_edit);
    RECT big{-5, -5, 2000, 2000};
    SendMessageW(g_edit, EM_SETRECTNP, 0, (LPARAM)&big);
    rects("r10 multi, EM_SETRECTNP larger than the box", g_edit);
    RECT tiny{20, 20, 21, 21};
    SendMessageW(g_edit, EM_SETRECT, 0, (LPARAM)&tiny);
    rects("r11 multi, EM_SETRECT 1x1", g_edit);
    RECT place;
    GetWindowRect(g_edit, &place);
    MapWindowPoints(NULL, g_dlg, (POINT*)&place, 2);
    MoveWindow(g_edit, place.left, place.top, place.right - place.left - 20,
               place.bottom - place.top, TRUE);
    rects("r12 multi, made 20 narrower after EM_SETRECT", g_edit);
    MoveWindow(g_edit, place.left, place.top, place.right - place.left, place.bottom - place.top,
               TRUE);
    rects("r12 multi, back to its size", g_edit);
    SendMessageW(g_single, EM_SETRECT, 0, (LPARAM)&set);
    rects("r13 single, EM_SETRECT", g_single);
    r = SendMessageW(g_single, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(5, 6));
    rects("r14 single, margins 5,6", g_single);

    section("g. EM_GETLINE");
    setText(g_single, L"text");
    getLine("g1 single", g_single, 0, 16);
    getLine("g1 single", g_single, 3, 16);
    getLine("g2 single, 2 units", g_single, 0, 2);
    getLine("g3 single, 0 units", g_single, 0, 0);
    setText(g_edit, L"one\r\ntwo\r\n\r\nthree");
    SendMessageW(g_edit, EM_SETRECT, 0, 0);
    for (int i = 0; i <= 4; ++i)
        getLine("g4 multi", g_edit, i, 16);
    getLine("g5 multi, 3 units", g_edit, 3, 3);
    getLine("g5 multi, 1 unit", g_edit, 0, 1);
    setText(g_edit, L"the quick brown fox jumps over the lazy dog and the quick brown fox jumps");
    printf("g6 lines=%ld\n", (long)SendMessageW(g_edit, EM_GETLINECOUNT, 0, 0));
    getLine("g6 multi, wrapped", g_edit, 0, 30);
    getLine("g6 multi, wrapped", g_edit, 1, 30);

    section("c. EM_POSFROMCHAR and EM_CHARFROMPOS");
    posFromChar("c1 multi", g_edit, L"ab\r\ncd");
    posFromChar("c1 multi", g_edit, L"");
    posFromChar("c2 single", g_single, L"ab");
    posFromChar("c2 single", g_single, L"");
    setText(g_edit, L"ab\r\ncd");
    LRESULT p0 = SendMessageW(g_edit, EM_POSFROMCHAR, 0, 0);
    LRESULT p1 = SendMessageW(g_edit, EM_POSFROMCHAR, 1, 0);
    LRESULT p4 = SendMessageW(g_edit, EM_POSFROMCHAR, 4, 0);
    int x0 = (short)LOWORD(p0), x1 = (short)LOWORD(p1), y0 = (short)HIWORD(p0);
    int y1 = (short)HIWORD(p4);
    charFromPos("c3 multi, on a", g_edit, x0, y0);
    charFromPos("c3 multi, between a and b", g_edit, (x0 + x1) / 2 + 1, y0);
    charFromPos("c3 multi, past the first line's end", g_edit, x1 + 60, y0);
    charFromPos("c3 multi, on c", g_edit, x0, y1);
    charFromPos("c3 multi, below the last line", g_edit, x0, y1 + 60);
    charFromPos("c3 multi, far below", g_edit, x0 + 3, 2000);
    charFromPos("c3 multi, left of the text", g_edit, 0, y0);
    charFromPos("c3 multi, above the text", g_edit, x1, -5);
    charFromPos("c3 multi, right of the box", g_edit, 3000, y0);
    setText(g_single, L"ab");
    charFromPos("c4 single, on b", g_single, x1, 2);
    charFromPos("c4 single, past the end", g_single, x1 + 60, 2);
    charFromPos("c4 single, below", g_single, x0, 200);
    setText(g_edit, L"");
    charFromPos("c5 multi, empty", g_edit, 30, 30);

    section("l. the text limit");
    printf("l1 EM_GETLIMITTEXT multi=%ld single=%ld\n",
           (long)SendMessageW(g_edit, EM_GETLIMITTEXT, 0, 0),
           (long)SendMessageW(g_single, EM_GETLIMITTEXT, 0, 0));
    for (HWND box : {g_edit, g_single}) {
        const char* kind = box == g_edit ? "multi" : "single";
        printf("-- %s\n", kind);
        setText(box, L"abcd");
        SendMessageW(box, EM_SETSEL, 4, 4);
        step("l2 EM_LIMITTEXT 5", box, EM_LIMITTEXT, 5, 0);
        printf("l2 EM_GETLIMITTEXT=%ld\n", (long)SendMessageW(box, EM_GETLIMITTEXT, 0, 0));
        step("l3 WM_CHAR x at 4", box, WM_CHAR, 'x', 1);
        step("l3 WM_CHAR y at 5", box, WM_CHAR, 'y', 1);
        SendMessageW(box, EM_SETSEL, 1, 2);
        step("l4 WM_CHAR z over 1,2", box, WM_CHAR, 'z', 1);
        SendMessageW(box, EM_SETSEL, 1, 2);
        step("l5 EM_REPLACESEL \"PQR\" over 1,2", box, EM_REPLACESEL, TRUE, (LPARAM)L"PQR");
        step("l6 WM_UNDO", box, WM_UNDO, 0, 0);
        setText(box, L"ab");
        SendMessageW(box, EM_SETSEL, 1, 1);
        clip_set_text(L"12345");
        step("l7 WM_PASTE \"12345\" at 1 of \"ab\"", box, WM_PASTE, 0, 0);
        step("l8 WM_SETTEXT of 8", box, WM_SETTEXT, 0, (LPARAM)L"12345678");
        SendMessageW(box, EM_SETSEL, 8, 8);
        step("l8 WM_CHAR x past the limit", box, WM_CHAR, 'x', 1);
        SendMessageW(box, EM_SETSEL, 0, 1);
        step("l8 WM_CHAR x over 0,1", box, WM_CHAR, 'x', 1);
        SendMessageW(box, EM_SETSEL, 0, 3);
        step("l8 WM_CHAR back over 0,3", box, WM_CHAR, VK_BACK, 1);
        if (box == g_edit) {
            setText(box, L"abcd");
            SendMessageW(box, EM_SETSEL, 4, 4);
            step("l9 WM_CHAR return at 4 of a limit 5", box, WM_CHAR, VK_RETURN, 1);
        }
        step("l10 EM_SETLIMITTEXT 0", box, EM_SETLIMITTEXT, 0, 0);
        printf("l10 EM_GETLIMITTEXT=%lu\n",
               (unsigned long)SendMessageW(box, EM_GETLIMITTEXT, 0, 0));
        SendMessageW(box, EM_SETLIMITTEXT, 30000, 0);
    }

    section("u. EN_UPDATE and EN_CHANGE");
    clip_set_text(L"CLIP");
    for (HWND box : {g_edit, g_single}) {
        printf("-- %s\n", box == g_edit ? "multi" : "single");
        setText(box, L"hello");
        SendMessageW(box, EM_SETSEL, 5, 5);
        step("u1 WM_CHAR x", box, WM_CHAR, 'x', 1);
        step("u2 WM_SETTEXT abc", box, WM_SETTEXT, 0, (LPARAM)L"abc");
        step("u3 EM_REPLACESEL z", box, EM_REPLACESEL, TRUE, (LPARAM)L"z");
        SendMessageW(box, EM_SETSEL, 0, -1);
        step("u4 WM_PASTE", box, WM_PASTE, 0, 0);
        SendMessageW(box, EM_SETSEL, 0, 2);
        step("u5 WM_CUT", box, WM_CUT, 0, 0);
        step("u6 WM_UNDO", box, WM_UNDO, 0, 0);
        step("u7 EM_SETSEL 0,1", box, EM_SETSEL, 0, 1);
        step("u8 WM_CHAR back at 0,1", box, WM_CHAR, VK_BACK, 1);
        SendMessageW(box, EM_EMPTYUNDOBUFFER, 0, 0);
        step("u9 WM_UNDO with nothing to undo", box, WM_UNDO, 0, 0);
        step("u10 WM_CLEAR with nothing selected", box, WM_CLEAR, 0, 0);
    }

    section("o. read-only");
    setText(g_edit, L"hello");
    styleBits("o1 before", g_edit);
    step("o2 EM_SETREADONLY TRUE", g_edit, EM_SETREADONLY, TRUE, 0);
    styleBits("o2 after", g_edit);
    step("o3 WM_CHAR x", g_edit, WM_CHAR, 'x', 1);
    SendMessageW(g_edit, EM_SETSEL, 0, 2);
    step("o4 EM_REPLACESEL Q", g_edit, EM_REPLACESEL, TRUE, (LPARAM)L"Q");
    SendMessageW(g_edit, EM_SETSEL, 0, 2);
    clip_set_text(L"CLIP");
    step("o5 WM_CUT 0,2", g_edit, WM_CUT, 0, 0);
    printf("o5 clip=%s\n", clip_describe().c_str());
    step("o6 WM_PASTE", g_edit, WM_PASTE, 0, 0);
    step("o7 EM_SETREADONLY FALSE", g_edit, EM_SETREADONLY, FALSE, 0);
    styleBits("o7 after", g_edit);

    section("w. password boxes");
    HWND password = addBox(ES_PASSWORD | ES_AUTOHSCROLL, 1003, 60);
    styleBits("w1 ES_PASSWORD box", password);
    setText(password, L"secret");
    clip_set_text(L"CLIP");
    SendMessageW(password, EM_SETSEL, 0, -1);
    step("w2 WM_COPY", password, WM_COPY, 0, 0);
    printf("w2 clip=%s\n", clip_describe().c_str());
    step("w3 WM_CUT", password, WM_CUT, 0, 0);
    printf("w3 clip=%s\n", clip_describe().c_str());
    step("w4 WM_CHAR ctrl+x", password, WM_CHAR, 0x18, 0);
    step("w4 WM_CHAR ctrl+c", password, WM_CHAR, 0x03, 0);
    printf("w4 clip=%s\n", clip_describe().c_str());
    step("w5 WM_CLEAR", password, WM_CLEAR, 0, 0);
    step("w6 WM_PASTE", password, WM_PASTE, 0, 0);
    step("w7 EM_SETPASSWORDCHAR #", password, EM_SETPASSWORDCHAR, '#', 0);
    styleBits("w7", password);
    step("w8 EM_SETPASSWORDCHAR 0", password, EM_SETPASSWORDCHAR, 0, 0);
    styleBits("w8", password);
    SendMessageW(password, EM_SETSEL, 0, 2);
    step("w9 WM_COPY with no password char", password, WM_COPY, 0, 0);
    printf("w9 clip=%s\n", clip_describe().c_str());
    step("w10 EM_SETPASSWORDCHAR * on a plain box", g_single, EM_SETPASSWORDCHAR, '*', 0);
    styleBits("w10", g_single);
    setText(g_single, L"plain");
    SendMessageW(g_single, EM_SETSEL, 0, 2);
    step("w10 WM_COPY", g_single, WM_COPY, 0, 0);
    printf("w10 clip=%s\n", clip_describe().c_str());
    SendMessageW(g_single, EM_SETPASSWORDCHAR, 0, 0);
    step("w11 EM_SETPASSWORDCHAR * on the multi-line box", g_edit, EM_SETPASSWORDCHAR, '*', 0);
    styleBits("w11", g_edit);
    SendMessageW(g_edit, EM_SETPASSWORDCHAR, 0, 0);
    DestroyWindow(password);

    section("k. return values");
    for (HWND box : {g_edit, g_single}) {
        printf("-- %s\n", box == g_edit ? "multi" : "single");
        setText(box, L"ab");
        SendMessageW(box, EM_SETSEL, 2, 2);
        step("k1 WM_CHAR x", box, WM_CHAR, 'x', 1);
        step("k2 WM_CHAR tab", box, WM_CHAR, VK_TAB, 1);
        step("k3 WM_CHAR escape", box, WM_CHAR, VK_ESCAPE, 1);
        step("k4 WM_CHAR ctrl+a", box, WM_CHAR, 1, 1);
        const UINT keys[] = {VK_LEFT, VK_HOME, VK_DELETE, VK_RETURN, VK_ESCAPE, VK_TAB, 'A', VK_F1};
        for (UINT vk : keys) {
            char label[40];
            snprintf(label, sizeof label, "k5 WM_KEYDOWN 0x%02X", vk);
            step(label, box, WM_KEYDOWN, vk, 1);
        }
        step("k6 WM_KEYUP VK_LEFT", box, WM_KEYUP, VK_LEFT, 0xC0000001);
    }
    setText(g_edit, L"a");
    for (int code : {SB_LINEUP, SB_LINEDOWN, SB_PAGEUP, SB_PAGEDOWN, SB_TOP, SB_BOTTOM, 99}) {
        printf("k7 one line: EM_SCROLL %d ret=0x%lx\n", code,
               (long)SendMessageW(g_edit, EM_SCROLL, (WPARAM)code, 0));
    }
    setText(g_edit, L"1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n12\r\n13\r\n14\r\n15"
                    L"\r\n16\r\n17\r\n18\r\n19\r\n20");
    for (int code :
         {SB_LINEUP, SB_LINEDOWN, SB_PAGEDOWN, SB_PAGEDOWN, SB_LINEDOWN, SB_PAGEUP, SB_LINEUP}) {
        LRESULT v = SendMessageW(g_edit, EM_SCROLL, (WPARAM)code, 0);
        printf("k8 twenty lines: EM_SCROLL %d ret=0x%lx lines=%d first=%ld\n", code, (long)v,
               (short)LOWORD(v), (long)SendMessageW(g_edit, EM_GETFIRSTVISIBLELINE, 0, 0));
    }
    printf("k9 single EM_SCROLL SB_LINEDOWN ret=0x%lx\n",
           (long)SendMessageW(g_single, EM_SCROLL, SB_LINEDOWN, 0));
    fflush(stdout);

    section("d. destroyed");
    HWND lone = CreateWindowExW(0, L"Edit", L"Test", 0, 10, 10, 50, 20, NULL, NULL,
                                GetModuleHandleW(NULL), NULL);
    SendMessageW(lone, WM_SETTEXT, 0, (LPARAM)L"gone");
    wchar_t buffer[16] = L"########";
    LRESULT got = SendMessageW(lone, WM_DESTROY, 0, 0);
    printf("d1 WM_DESTROY ret=%ld\n", (long)got);
    got = SendMessageW(lone, WM_GETTEXT, 16, (LPARAM)buffer);
    printf("d1 WM_GETTEXT ret=%ld \"%s\"\n", (long)got, esc(buffer, wcslen(buffer)).c_str());
    got = SendMessageW(lone, WM_NCDESTROY, 0, 0);
    printf("d2 WM_NCDESTROY ret=%ld\n", (long)got);
    wcscpy(buffer, L"########");
    got = SendMessageW(lone, WM_GETTEXT, 16, (LPARAM)buffer);
    printf("d2 WM_GETTEXT ret=%ld \"%s\"\n", (long)got, esc(buffer, wcslen(buffer)).c_str());
    printf("d2 WM_GETTEXTLENGTH ret=%ld\n", (long)SendMessageW(lone, WM_GETTEXTLENGTH, 0, 0));
    printf("d2 EM_GETSEL ret=%ld EM_GETLINECOUNT ret=%ld\n",
           (long)SendMessageW(lone, EM_GETSEL, 0, 0),
           (long)SendMessageW(lone, EM_GETLINECOUNT, 0, 0));
    fflush(stdout);
    DestroyWindow(lone);

    printf("probe: done\n");
    return 0;
}
