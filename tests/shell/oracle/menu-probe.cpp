// menu-probe.cpp - what a real Win32 pop-up menu does with the keys and taps that reach it while
// it is open: arrows move the highlight (over a separator, onto a grayed item or not), Enter picks,
// Escape closes, Right and Left open and close a submenu, other keys and a tap outside it reach
// no window, and a tap on an item picks it. Each case (k, t) opens the menu with TrackPopupMenu
// and sends real input (SendInput) from a timer while the menu's own loop runs.
// Run: scripts/run-probe.sh tests/shell/oracle/menu-probe.cpp OUT
#include "../../dialog/oracle/probe_log.h"

static HWND g_owner; // g_edit, the owner's edit box, is the harness's
static HMENU g_menu, g_sub;

struct Action {
    enum Kind { Key, Char, Tap, TapItem, End } kind;
    WORD key; // Key: a virtual key; Char: a character
    int x, y; // Tap: a screen point; TapItem: x is the item's position
};
static const Action* g_script;
static int g_next;

static void sendKey(WORD vk) {
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_KEYBOARD;
    in[0].ki.wVk = in[1].ki.wVk = vk;
    in[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, in, sizeof(INPUT));
}
static void sendChar(WORD ch) {
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_KEYBOARD;
    in[0].ki.wScan = in[1].ki.wScan = ch;
    in[0].ki.dwFlags = KEYEVENTF_UNICODE;
    in[1].ki.dwFlags = KEYEVENTF_UNICODE | KEYEVENTF_KEYUP;
    SendInput(2, in, sizeof(INPUT));
}
static void sendTap(int x, int y) {
    SetCursorPos(x, y);
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_MOUSE;
    in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, in, sizeof(INPUT));
}

// What reaches the edit box's own procedure, as against what a menu's loop only looked at.
static WNDPROC g_editProc;
static LRESULT CALLBACK editSpy(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (g_logging && (m == WM_KEYDOWN || m == WM_CHAR || m == WM_LBUTTONDOWN))
        printf("%s  the edit box's procedure gets %s %u\n", g_logPrefix.c_str(),
               m == WM_KEYDOWN ? "WM_KEYDOWN"
               : m == WM_CHAR  ? "WM_CHAR"
                               : "WM_LBUTTONDOWN",
               (unsigned)wp);
    return CallWindowProcW(g_editProc, w, m, wp, lp);
}

static LRESULT CALLBACK ownerProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    switch (m) {
    case WM_TIMER: {
        const Action& a = g_script[g_next];
        if (a.kind == Action::End) {
            KillTimer(w, 1);
            return 0;
        }
        ++g_next;
        if (a.kind == Action::Key)
            sendKey(a.key);
        else if (a.kind == Action::Char)
            sendChar(a.key);
        else if (a.kind == Action::Tap)
            sendTap(a.x, a.y);
        else {
            RECT r;
            GetMenuItemRect(NULL, g_menu, a.x, &r);
            sendTap((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        }
        return 0;
    }
    case WM_MENUSELECT:
        if (g_logging) {
            if (HIWORD(wp) == 0xFFFF && lp == 0)
                printf("%s  menu closes\n", g_logPrefix.c_str());
            else
                printf("%s  highlight %s%s\n", g_logPrefix.c_str(),
                       (HIWORD(wp) & MF_POPUP) ? "popup at " : "item ",
                       std::to_string(LOWORD(wp)).c_str());
        }
        return 0;
    }
    return DefWindowProcW(w, m, wp, lp);
}

// Opens the menu with the script running and prints what TrackPopupMenu returned.
static void track(const char* prefix, const char* what, const Action* script) {
    printf("%s: %s\n", prefix, what);
    g_script = script;
    g_next = 0;
    SetForegroundWindow(g_owner);
    SetFocus(g_edit);
    pump();
    SetTimer(g_owner, 1, 60, NULL);
    logOn(prefix);
    UINT r = TrackPopupMenu(g_menu, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN, 60, 60, 0,
                            g_owner, NULL);
    // What the menu let through reaches the windows now.
    for (int i = 0; i < 10; ++i) {
        pump();
        Sleep(20);
    }
    logOff();
    KillTimer(g_owner, 1);
    printf("%s: returned %u, focus=%s, edit text=\"%s\"\n", prefix, r, nameOf(GetFocus()).c_str(),
           esc(text_of(g_edit)).c_str());
    SetWindowTextW(g_edit, L"");
    fflush(stdout);
}

int wmain() {
    probeStart();
    WNDCLASSW wc = {0};
    wc.lpfnWndProc = ownerProc;
    wc.hInstance = GetModuleHandleW(NULL);
    wc.lpszClassName = L"ProbeOwner";
    RegisterClassW(&wc);
    g_owner = CreateWindowExW(0, L"ProbeOwner", L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                              400, 400, NULL, NULL, wc.hInstance, NULL);
    nameWindow(g_owner, "owner");
    g_edit = CreateWindowExW(0, L"Edit", L"", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE, 250,
                             250, 120, 100, g_owner, (HMENU)1001, wc.hInstance, NULL);
    g_editProc = (WNDPROC)SetWindowLongPtrW(g_edit, GWLP_WNDPROC, (LONG_PTR)editSpy);

    // One, Two (grayed), a separator, Three, More > Deep
    g_menu = CreatePopupMenu();
    g_sub = CreatePopupMenu();
    AppendMenuW(g_sub, MF_STRING, 201, L"Deep");
    AppendMenuW(g_menu, MF_STRING, 101, L"One");
    AppendMenuW(g_menu, MF_STRING | MF_GRAYED, 102, L"Two");
    AppendMenuW(g_menu, MF_SEPARATOR, 0, NULL);
    AppendMenuW(g_menu, MF_STRING, 103, L"Three");
    AppendMenuW(g_menu, MF_POPUP, (UINT_PTR)g_sub, L"More");
    printf("menu: 0 One (101), 1 Two (102, grayed), 2 separator, 3 Three (103), 4 More > Deep "
           "(201)\n");

    using A = Action;
    static const A k1[] = {{A::Key, VK_DOWN}, {A::Key, VK_RETURN}, {A::End}};
    track("k1", "Down, Enter", k1);
    static const A k2[] = {{A::Key, VK_DOWN}, {A::Key, VK_DOWN}, {A::Key, VK_RETURN}, {A::End}};
    track("k2", "Down, Down, Enter (Enter on the grayed item)", k2);
    static const A k3[] = {
        {A::Key, VK_DOWN}, {A::Key, VK_DOWN}, {A::Key, VK_DOWN}, {A::Key, VK_RETURN}, {A::End}};
    track("k3", "Down three times (over the separator), Enter", k3);
    static const A k4[] = {{A::Key, VK_UP}, {A::Key, VK_RETURN}, {A::Key, VK_RETURN}, {A::End}};
    track("k4", "Up (from nothing), Enter, Enter", k4);
    static const A k5[] = {{A::Key, VK_DOWN}, {A::Key, VK_DOWN}, {A::Key, VK_DOWN},
                           {A::Key, VK_DOWN}, {A::Key, VK_DOWN}, {A::Key, VK_RETURN},
                           {A::End}};
    track("k5", "Down five times (past the end), Enter", k5);
    static const A k6[] = {{A::Key, VK_UP}, {A::Key, VK_RIGHT},  {A::Key, VK_LEFT},
                           {A::Key, VK_UP}, {A::Key, VK_RETURN}, {A::End}};
    track("k6", "Up, Right (opens More), Left (closes it), Up, Enter", k6);
    static const A k7[] = {{A::Key, VK_ESCAPE}, {A::End}};
    track("k7", "Escape", k7);
    static const A k8[] = {
        {A::Char, 'a'}, {A::Key, 'B'}, {A::Key, VK_BACK}, {A::Key, VK_ESCAPE}, {A::End}};
    track("k8", "the character a, the key B, Backspace, then Escape", k8);
    static const A k9[] = {
        {A::Key, VK_UP}, {A::Key, VK_RIGHT}, {A::Key, VK_ESCAPE}, {A::Key, VK_ESCAPE}, {A::End}};
    track("k9", "Up, Right (opens More), Escape, Escape", k9);
    static const A ke[] = {{A::Key, VK_RETURN}, {A::End}};
    track("ke", "Enter at once, nothing highlighted", ke);
    static const A t1[] = {{A::Tap, 0, 300, 300}, {A::End}};
    track("t1", "a tap on the edit box, outside the menu", t1);
    static const A t2[] = {{A::TapItem, 0, 3}, {A::End}};
    track("t2", "a tap on Three", t2);
    static const A t3[] = {{A::TapItem, 0, 1}, {A::Key, VK_ESCAPE}, {A::End}};
    track("t3", "a tap on the grayed Two, then Escape", t3);
    static const A t4[] = {{A::TapItem, 0, 2}, {A::Key, VK_ESCAPE}, {A::End}};
    track("t4", "a tap on the separator, then Escape", t4);
    printf("menu probe: done\n");
    return 0;
}
