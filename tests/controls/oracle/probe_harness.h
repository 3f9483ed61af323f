// probe_harness.h - what the edit-control probes share: output helpers, a dialog template
// built in memory with one multi-line and one single-line edit box, and opening it.
// Included by each probe; scripts/run-probe.sh compiles the probe file alone.
#pragma once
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

// Opens the probe dialog and prints its header lines; 0 when it is ready.
static int openProbeDialog() {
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

    return 0;
}
