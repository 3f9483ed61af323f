// errors-probe.cpp - what a real Win32 user interface answers, and which error it sets, when a
// control id is missing (g), a window handle is not one (h) and an out-parameter is null (n).
// Every null-pointer call runs in a child process of its own, so a call that faults is reported
// as such instead of ending the probe.
// Run: scripts/run-probe.sh tests/kernel/oracle/errors-probe.cpp OUT
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <wchar.h>

static HWND g_parent, g_child;

static LRESULT CALLBACK probeProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return DefWindowProcW(w, m, wp, lp);
}

static void makeWindows() {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = probeProc;
    wc.hInstance = GetModuleHandleW(NULL);
    wc.lpszClassName = L"ErrorsProbe";
    RegisterClassW(&wc);
    g_parent = CreateWindowExW(0, L"ErrorsProbe", L"parent", WS_OVERLAPPEDWINDOW | WS_VSCROLL, 0, 0,
                               200, 150, NULL, NULL, GetModuleHandleW(NULL), NULL);
    g_child = CreateWindowExW(0, L"BUTTON", L"child", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, g_parent,
                              (HMENU)1, GetModuleHandleW(NULL), NULL);
}

static void line(const char* label, long long result) {
    printf("%s: result=%lld error=%lu\n", label, result, GetLastError());
    fflush(stdout);
}

#define CALL(label, expr)                                                                          \
    do {                                                                                           \
        SetLastError(0xDEAD);                                                                      \
        long long got = (long long)(expr);                                                         \
        line(label, got);                                                                          \
    } while (0)

static HWND bogus() {
    return (HWND)(ULONG_PTR)0x7FFE0;
}

// The calls that may fault, by number; each runs alone in a child.
static void nullCase(int n) {
    MSG msg;
    switch (n) {
    case 1:
        CALL("n1 GetWindowRect(window, NULL)", GetWindowRect(g_parent, NULL));
        break;
    case 2:
        CALL("n2 GetClientRect(window, NULL)", GetClientRect(g_parent, NULL));
        break;
    case 3:
        CALL("n3 BeginPaint(window, NULL)", BeginPaint(g_parent, NULL));
        break;
    case 4:
        CALL("n4 GetWindowTextW(window, NULL, 10)", GetWindowTextW(g_parent, NULL, 10));
        break;
    case 5:
        CALL("n5 GetScrollInfo(window, SB_VERT, NULL)", GetScrollInfo(g_parent, SB_VERT, NULL));
        break;
    case 6:
        CALL("n6 SetScrollInfo(window, SB_VERT, NULL, TRUE)",
             SetScrollInfo(g_parent, SB_VERT, NULL, TRUE));
        break;
    case 7:
        CALL("n7 GetMessageW(NULL, NULL, 0, 0)", GetMessageW(NULL, NULL, 0, 0));
        break;
    case 8:
        CALL("n8 PeekMessageW(NULL, NULL, 0, 0, PM_REMOVE)",
             PeekMessageW(NULL, NULL, 0, 0, PM_REMOVE));
        break;
    case 9:
        CALL("n9 RegisterClassW(NULL)", RegisterClassW(NULL));
        break;
    case 10:
        CALL("n10 GetDlgItemTextW(parent, 1, NULL, 10)", GetDlgItemTextW(g_parent, 1, NULL, 10));
        break;
    case 11:
        CALL("n11 lstrlenW(NULL)", lstrlenW(NULL));
        break;
    case 12:
        CALL("n12 TranslateMessage(NULL)", TranslateMessage(NULL));
        break;
    case 13:
        CALL("n13 DispatchMessageW(NULL)", DispatchMessageW(NULL));
        break;
    case 14: {
        DWORD disposition;
        CALL("n14 RegCreateKeyExW(HKCU, probe, ..., NULL, &disposition)",
             RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\ErrorsProbe", 0, NULL, 0,
                             KEY_ALL_ACCESS, NULL, NULL, &disposition));
        break;
    }
    case 15: {
        HKEY key;
        RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\ErrorsProbe", 0, NULL, 0, KEY_ALL_ACCESS,
                        NULL, &key, NULL);
        DWORD v = 1;
        RegSetValueExW(key, L"v", 0, REG_DWORD, (const BYTE*)&v, 4);
        BYTE data[4];
        CALL("n15 RegQueryValueExW(key, v, NULL, NULL, data, NULL)",
             RegQueryValueExW(key, L"v", NULL, NULL, data, NULL));
        RegCloseKey(key);
        break;
    }
    }
    (void)msg;
}
static const int kNullCases = 15;

// A child that faults ends with the fault's code, without a debugger being started.
static LONG WINAPI endOnFault(EXCEPTION_POINTERS* e) {
    ExitProcess(e->ExceptionRecord->ExceptionCode);
}

int wmain(int argc, wchar_t** argv) {
    _setmode(_fileno(stdout), _O_BINARY); // plain "\n" line ends, as the other probes print
    makeWindows();
    if (argc == 3 && wcscmp(argv[1], L"null") == 0) {
        SetUnhandledExceptionFilter(endOnFault);
        nullCase(_wtoi(argv[2]));
        return 0;
    }

    CALL("g1 GetDlgItem(parent, 1)", GetDlgItem(g_parent, 1) == g_child);
    CALL("g2 GetDlgItem(parent, 9999)", GetDlgItem(g_parent, 9999));
    CALL("g3 GetDlgItem(child, 9999)", GetDlgItem(g_child, 9999));
    WCHAR text[16] = L"unchanged";
    CALL("g4 GetDlgItemTextW(parent, 9999, text, 16)", GetDlgItemTextW(g_parent, 9999, text, 16));
    printf("g4 text after: %s\n", text[0] == 0 ? "empty" : "unchanged");
    CALL("g5 SetDlgItemTextW(parent, 9999, x)", SetDlgItemTextW(g_parent, 9999, L"x"));
    CALL("g6 SendDlgItemMessageW(parent, 9999, WM_GETTEXTLENGTH)",
         SendDlgItemMessageW(g_parent, 9999, WM_GETTEXTLENGTH, 0, 0));

    CALL("h1 GetDlgItem(bogus, 1)", GetDlgItem(bogus(), 1));
    CALL("h2 SendMessageW(bogus, WM_GETTEXTLENGTH)", SendMessageW(bogus(), WM_GETTEXTLENGTH, 0, 0));
    RECT r;
    CALL("h3 GetWindowRect(bogus, &r)", GetWindowRect(bogus(), &r));
    CALL("h4 IsWindowVisible(bogus)", IsWindowVisible(bogus()));
    CALL("h5 GetWindowTextLengthW(bogus)", GetWindowTextLengthW(bogus()));

    WCHAR self[MAX_PATH];
    GetModuleFileNameW(NULL, self, MAX_PATH);
    for (int n = 1; n <= kNullCases; ++n) {
        WCHAR command[MAX_PATH + 32];
        swprintf(command, MAX_PATH + 32, L"\"%ls\" null %d", self, n);
        STARTUPINFOW si = {};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi;
        if (!CreateProcessW(NULL, command, NULL, NULL, TRUE, 0, NULL, NULL, &si, &pi)) {
            printf("n%d: could not start the child (%lu)\n", n, GetLastError());
            continue;
        }
        WaitForSingleObject(pi.hProcess, 30000);
        DWORD code = 0;
        GetExitCodeProcess(pi.hProcess, &code);
        if (code != 0) {
            printf("n%d: the call faulted (exit code 0x%08lX)\n", n, code);
        }
        fflush(stdout);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    printf("errors probe: done\n");
    return 0;
}
