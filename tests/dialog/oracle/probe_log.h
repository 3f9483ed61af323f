// probe_log.h - what the dialog, activation and menu probes share: windows known by name, a log
// of the messages they receive (sent ones through a WH_CALLWNDPROC hook, posted ones through a
// WH_GETMESSAGE hook) limited to the messages a test compares, a state line, and a dialog template
// built in memory with the edit probes' writers. Included by each probe; scripts/run-probe.sh
// compiles the probe file alone.
#pragma once
#pragma GCC diagnostic ignored "-Wunused-function" // the edit probes' helpers a probe leaves
#include "../../controls/oracle/probe_harness.h"

struct NamedWindow {
    HWND hwnd;
    std::string name;
};
static std::vector<NamedWindow> g_names;

static void nameWindow(HWND w, const char* name) {
    for (auto& n : g_names)
        if (n.hwnd == w) {
            n.name = name;
            return;
        }
    g_names.push_back({w, name});
}

// A known window's name; a control of a known dialog is "dialog-ID".
static std::string nameOf(HWND w) {
    if (!w)
        return "none";
    for (auto& n : g_names)
        if (n.hwnd == w)
            return n.name;
    HWND parent = (GetWindowLongW(w, GWL_STYLE) & WS_CHILD) ? GetParent(w) : NULL;
    if (parent) {
        for (auto& n : g_names)
            if (n.hwnd == parent)
                return n.name + "-" + std::to_string(GetDlgCtrlID(w));
    }
    return "other";
}
static bool known(HWND w) {
    return nameOf(w) != "other" && w != NULL;
}

// ---------- the message log ----------
struct MessageName {
    UINT id;
    const char* name;
    bool wIsWindow, lIsWindow;
};
static const MessageName kLogged[] = {
    {WM_SETFONT, "WM_SETFONT", false, false},         {WM_INITDIALOG, "WM_INITDIALOG", true, false},
    {WM_SHOWWINDOW, "WM_SHOWWINDOW", false, false},   {WM_ACTIVATE, "WM_ACTIVATE", false, true},
    {WM_SETFOCUS, "WM_SETFOCUS", true, false},        {WM_KILLFOCUS, "WM_KILLFOCUS", true, false},
    {WM_ENABLE, "WM_ENABLE", false, false},           {EM_SETSEL, "EM_SETSEL", false, false},
    {WM_DESTROY, "WM_DESTROY", false, false},         {WM_COMMAND, "WM_COMMAND", false, true},
    {WM_KEYDOWN, "WM_KEYDOWN", false, false},         {WM_CHAR, "WM_CHAR", false, false},
    {WM_LBUTTONDOWN, "WM_LBUTTONDOWN", false, false}, {WM_LBUTTONUP, "WM_LBUTTONUP", false, false},
    {WM_GETDLGCODE, "WM_GETDLGCODE", false, false},
};
static const MessageName* g_extraLogged; // a probe's own messages to log, beside kLogged
static size_t g_extraLoggedCount;
static bool g_logging;
static std::string g_logPrefix;
static int g_logCount;

static const MessageName* logged(UINT m) {
    for (const auto& n : kLogged)
        if (n.id == m)
            return &n;
    for (size_t i = 0; i < g_extraLoggedCount; ++i)
        if (g_extraLogged[i].id == m)
            return &g_extraLogged[i];
    return NULL;
}
static std::string argText(WPARAM v, bool isWindow, UINT m, bool isW) {
    if (isWindow)
        return nameOf((HWND)v);
    if (m == WM_SETFONT && isW)
        return v ? "font" : "0";
    if (m == WM_ACTIVATE && isW)
        return std::to_string(LOWORD(v));
    char b[32];
    snprintf(b, sizeof b, "%lld", (long long)(LONG_PTR)v);
    return b;
}
static void logMessage(const char* how, HWND w, UINT m, WPARAM wp, LPARAM lp) {
    const MessageName* n = logged(m);
    if (!g_logging || !n || !known(w))
        return;
    printf("%s%d %s %s %s w=%s l=%s\n", g_logPrefix.c_str(), ++g_logCount, how, nameOf(w).c_str(),
           n->name, argText(wp, n->wIsWindow, m, true).c_str(),
           argText((WPARAM)lp, n->lIsWindow, m, false).c_str());
    fflush(stdout);
}
static LRESULT CALLBACK sentHook(int code, WPARAM wp, LPARAM lp) {
    if (code == HC_ACTION) {
        const CWPSTRUCT* c = (const CWPSTRUCT*)lp;
        logMessage("sent", c->hwnd, c->message, c->wParam, c->lParam);
    }
    return CallNextHookEx(NULL, code, wp, lp);
}
static LRESULT CALLBACK postedHook(int code, WPARAM wp, LPARAM lp) {
    if (code == HC_ACTION && wp == PM_REMOVE) {
        const MSG* m = (const MSG*)lp;
        logMessage("posted", m->hwnd, m->message, m->wParam, m->lParam);
    }
    return CallNextHookEx(NULL, code, wp, lp);
}
static void installLog() {
    SetWindowsHookExW(WH_CALLWNDPROC, sentHook, NULL, GetCurrentThreadId());
    SetWindowsHookExW(WH_GETMESSAGE, postedHook, NULL, GetCurrentThreadId());
}
// Lines logged from here on are "PREFIXn ..." with n counting from 1.
static void logOn(const char* prefix) {
    g_logPrefix = prefix;
    g_logCount = 0;
    g_logging = true;
}
static void logOff() {
    g_logging = false;
}

static void probeStart() {
    _setmode(_fileno(stdout), _O_BINARY);
    installLog();
}

// ---------- a dialog template in memory (the edit probes' writers) ----------
struct ProbeItem {
    DWORD style;
    WORD cls; // 0x0080 button, 0x0081 edit, 0x0082 static
    WORD id;
    const wchar_t* text;
};
// A popup dialog of the given style (DS_SETFONT added) with its items stacked from the top.
static std::vector<WORD> dialogTemplate(DWORD style, const wchar_t* caption,
                                        const std::vector<ProbeItem>& items) {
    std::vector<WORD> t;
    put_d(t, style | DS_SETFONT);
    put_d(t, 0);
    put_w(t, (WORD)items.size());
    put_w(t, 10);
    put_w(t, 10);
    put_w(t, 120);
    put_w(t, 20 + 20 * (WORD)items.size());
    put_w(t, 0);
    put_w(t, 0);
    put_s(t, caption);
    put_w(t, 8);
    put_s(t, L"MS Sans Serif");
    short y = 4;
    for (const auto& it : items) {
        align4(t);
        put_d(t, WS_CHILD | WS_VISIBLE | it.style);
        put_d(t, 0);
        put_w(t, 4);
        put_w(t, y);
        put_w(t, 100);
        put_w(t, 16);
        put_w(t, it.id);
        put_w(t, 0xFFFF);
        put_w(t, it.cls);
        put_s(t, it.text);
        put_w(t, 0);
        y += 20;
    }
    return t;
}
