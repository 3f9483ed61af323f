// message-box-probe.cpp - records what the desktop's MessageBoxW answers to the keys a person
// presses on it (Escape, Enter), which button has the focus when it opens, whether its owner is
// disabled while it shows, its caption when none is given, and an owner that is no window.
// Build/run: shared/oracle/run-probe.sh tests/dialog/oracle/message-box-probe.cpp
//            tests/dialog/oracle/message-box-probe.out
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <windows.h>

static HWND g_owner;
static UINT g_keys[2]; // pressed in turn on the box, one each tick
static int g_pressed;
static int g_focusId;
static int g_ownerEnabled;
static wchar_t g_caption[64];

static HWND findBox() {
    HWND w = GetForegroundWindow();
    return w != g_owner ? w : nullptr;
}

static void CALLBACK tick(HWND, UINT, UINT_PTR id, DWORD) {
    HWND box = findBox();
    if (box == nullptr) {
        return;
    }
    if (g_pressed == 0) {
        g_focusId = GetDlgCtrlID(GetFocus());
        g_ownerEnabled = IsWindowEnabled(g_owner);
        GetWindowTextW(box, g_caption, 64);
    }
    if (g_pressed < 2 && g_keys[g_pressed] != 0) {
        HWND focus = GetFocus();
        PostMessageW(focus, WM_KEYDOWN, g_keys[g_pressed], 0);
        PostMessageW(focus, WM_KEYUP, g_keys[g_pressed], 0xC0000000);
        ++g_pressed;
    } else {
        KillTimer(nullptr, id);
    }
}

static void row(const char* name, UINT type, UINT first, UINT second, LPCWSTR caption) {
    g_keys[0] = first;
    g_keys[1] = second;
    g_pressed = 0;
    g_focusId = -1;
    g_caption[0] = 0;
    SetTimer(nullptr, 0, 100, tick);
    int answer = MessageBoxW(g_owner, L"Probe text", caption, type);
    printf(
        "%s: answer=%d focus=%d owner-enabled-while-shown=%d caption=%ls owner-enabled-after=%d\n",
        name, answer, g_focusId, g_ownerEnabled, g_caption, IsWindowEnabled(g_owner));
    fflush(stdout);
}

int wmain() {
    _setmode(_fileno(stdout), _O_BINARY);
    g_owner = CreateWindowExW(0, L"STATIC", L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200,
                              200, nullptr, nullptr, nullptr, nullptr);
    SetForegroundWindow(g_owner);
    row("m1 MB_OK, Escape", MB_OK, VK_ESCAPE, 0, L"Box");
    row("m2 MB_OK, Enter", MB_OK, VK_RETURN, 0, L"Box");
    row("m3 MB_OKCANCEL, Escape", MB_OKCANCEL, VK_ESCAPE, 0, L"Box");
    row("m4 MB_YESNO, Escape then Enter", MB_YESNO, VK_ESCAPE, VK_RETURN, L"Box");
    row("m5 MB_YESNO|MB_DEFBUTTON2, Enter", MB_YESNO | MB_DEFBUTTON2, VK_RETURN, 0, L"Box");
    row("m6 MB_YESNOCANCEL, Escape", MB_YESNOCANCEL, VK_ESCAPE, 0, L"Box");
    row("m7 MB_YESNOCANCEL|MB_DEFBUTTON3, Enter", MB_YESNOCANCEL | MB_DEFBUTTON3, VK_RETURN, 0,
        L"Box");
    row("m8 no caption, Enter", MB_OK, VK_RETURN, 0, nullptr);
    SetLastError(0xdead);
    int bad = MessageBoxW(reinterpret_cast<HWND>(0x7FFE0), L"x", L"x", MB_OK);
    printf("m9 an owner that is no window: answer=%d error=%lu\n", bad, GetLastError());
    printf("message box probe: done\n");
    return 0;
}
