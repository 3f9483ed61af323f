// stashpoint: program entry, the one-instance rule, the invisible host window and its menu bar.
// The slots, the button, the pad and the other dialogs live in their own files.
#include "stashpoint.h"

#include <string.h>

HINSTANCE Instance;
HWND HostWindow;
HWND HostMenuBar;

// The host's shell state for settings changes: only its size is ever set.
static SHACTIVATEINFO HostShellState = {sizeof(SHACTIVATEINFO), NULL, 0, 0, 0, 0};

// The resource type of dialog templates, as a type name whichever way the headers spell it.
#define DIALOG_RESOURCE ((LPCWSTR)(ULONG_PTR)RT_DIALOG)

// ---------------------------------------------------------------------------------------------
// Program entry: set up and run the pad, then collect the quit message it posted.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int showCommand) {
    MSG msg;
    HACCEL accelerators;

    if (!StartInstance(instance, showCommand)) {
        return 0;
    }
    accelerators = LoadAcceleratorsW(instance, MAKEINTRESOURCEW(IDR_ACCELERATORS));
    while (GetMessageW(&msg, NULL, 0, 0)) {
        if (!TranslateAcceleratorW(msg.hwnd, accelerators, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    return (int)msg.wParam;
}

// ---------------------------------------------------------------------------------------------
// Give way to a running instance, or make the host window, load the settings, arm the button and
// run the pad until it ends.
BOOL StartInstance(HINSTANCE instance, int) {
    WCHAR className[100] = {0};
    WCHAR title[100] = {0};
    HWND running;
    HWND window;
    RECT rect;

    Instance = instance;
    LoadStringW(instance, IDS_CLASSNAME, className, 100);
    LoadStringW(instance, IDS_TITLE, title, 100);

    // The running instance's host window; the low bit brings its pad along to the front.
    running = FindWindowW(className, title);
    if (running) {
        SetForegroundWindow((HWND)((ULONG_PTR)running | 1));
        UpdateWindow(running);
        return FALSE;
    }

    RegisterHostClass(instance, className);
    window = CreateWindowExW(0, className, title, 0, 10, 10, 118, 97, NULL, NULL, instance, NULL);
    if (!window) {
        return FALSE;
    }

    // Take the menu bar's strip off the height. The edges are passed as width and height.
    GetWindowRect(window, &rect);
    if (HostMenuBar) {
        MoveWindow(window, rect.left, rect.top, rect.right, rect.bottom - MENU_BAR_HEIGHT, FALSE);
    }

    HostWindow = window;
    LoadSettings();
    ArmButton(ButtonAssignment);

    // A pad that could not be made posts no quit message: post it here, or the final loop would
    // wait for ever with nothing on the screen.
    if (RunPadDialog(HostWindow) <= 0) {
        PostQuitMessage(0);
    }

    UpdateWindow(HostWindow);
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// The host window's class: icon 101, white background, no cursor and no menu.
void RegisterHostClass(HINSTANCE instance, LPCWSTR className) {
    WNDCLASSW wc;

    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = HostWindowProc;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 0;
    wc.hInstance = instance;
    wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_STASHPOINT));
    wc.hCursor = NULL;
    wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    wc.lpszMenuName = NULL;
    wc.lpszClassName = className;
    RegisterClassW(&wc);
}

// ---------------------------------------------------------------------------------------------
// The host window is never shown. It carries a menu bar, owns the pad and pops the pad up when
// the assigned hardware button is pressed.
LRESULT CALLBACK HostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    PAINTSTRUCT ps;

    switch (message) {
    case WM_CREATE:
        HostMenuBar = MakeMenuBar(window);
        return 0;

    case WM_DESTROY:
        DestroyWindow(HostMenuBar);
        PostQuitMessage(0);
        return 0;

    case WM_PAINT:
        BeginPaint(window, &ps);
        EndPaint(window, &ps);
        return 0;

    case WM_SETTINGCHANGE:
        SHHandleWMSettingChange(window, wParam, lParam, &HostShellState);
        return 0;

    // The host is never the window to work in while the pad's run lasts.
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && HandOnActivation(window)) {
            return 0;
        }
        break;

    case WM_HOTKEY:
        SetForegroundWindow(window);
        ShowWindow(PadWindow, SW_SHOW);
        UpdateWindow(window);
        return 0;

    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            SendMessageW(window, WM_ACTIVATE, WA_INACTIVE, (LPARAM)window);
            SendMessageW(window, WM_CLOSE, 0, 0);
            return 0;

        case IDM_ABOUT:
            ShowAbout(window);
            return 0;

        // The host's bar shows the same menu as the pad's, so its items do what they do there.
        case IDM_HELP:
            ShowHelp();
            return 0;

        case IDM_BUTTON1:
        case IDM_BUTTON2:
        case IDM_BUTTON3:
        case IDM_BUTTON4:
            ChooseButton(LOWORD(wParam) - IDM_BUTTON1 + 1);
            return 0;

        case IDM_DISABLEALL:
            ChooseButton(0);
            return 0;

        // Only while nothing is open over the pad, so an Edit View's unsaved text is never
        // thrown away from here.
        case IDM_EXIT:
            if (PadWindow && IsWindowEnabled(PadWindow)) {
                QuitFromPad(PadWindow, IDM_EXIT);
            }
            return 0;
        }
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// ---------------------------------------------------------------------------------------------
// The host has just been made active: by the hardware button, a second start, or the end of a
// dialog of its own. Until the pad has ended the host is never the window to work in, so the
// activation goes on to its last active popup (the pad or the dialog over it), whose focus comes
// back where it was; when that popup has gone, to the pad itself. A hidden pad is shown first,
// as the button would show it, so the screen is never an empty "Stashpoint".
// Returns whether another window took the activation.
BOOL HandOnActivation(HWND window) {
    if (!PadWindow || PadEnded || !IsWindow(PadWindow)) {
        return FALSE;
    }
    if (!IsWindowVisible(PadWindow)) {
        ShowWindow(PadWindow, SW_SHOW);
        return GetActiveWindow() != window;
    }
    // The low bit brings up the host's last active owned window, when that one can be used.
    SetForegroundWindow((HWND)((ULONG_PTR)window | 1));
    if (GetActiveWindow() == window && IsWindowEnabled(PadWindow)) {
        SetForegroundWindow(PadWindow);
    }
    return GetActiveWindow() != window;
}

// ---------------------------------------------------------------------------------------------
// Every window of the program gets menu bar 102 with its "Tools" menu.
HWND MakeMenuBar(HWND window) {
    SHMENUBARINFO mbi;

    memset(&mbi, 0, sizeof(mbi));
    mbi.cbSize = sizeof(mbi);
    mbi.hwndParent = window;
    mbi.dwFlags = 0;
    mbi.nToolBarId = IDR_MENUBAR;
    mbi.hInstRes = Instance;
    mbi.nBmpId = 0;
    mbi.cBmpImages = 0;
    if (!SHCreateMenuBar(&mbi)) {
        return NULL;
    }
    return mbi.hwndMB;
}

// ---------------------------------------------------------------------------------------------
// Run a dialog of this program modally from its template, with parameter 0. A template that
// cannot be found or loaded shows nothing and gives -1, as a dialog that could not be made.
INT_PTR RunDialog(UINT templateId, HWND owner, DLGPROC procedure) {
    HRSRC found;
    HGLOBAL loaded;
    LPCDLGTEMPLATEW dialogTemplate;

    found = FindResourceW(Instance, MAKEINTRESOURCEW(templateId), DIALOG_RESOURCE);
    if (!found) {
        return -1;
    }
    loaded = LoadResource(Instance, found);
    if (!loaded) {
        return -1;
    }
    dialogTemplate = (LPCDLGTEMPLATEW)LockResource(loaded);
    if (!dialogTemplate) {
        return -1;
    }
    return DialogBoxIndirectParamW(Instance, dialogTemplate, owner, procedure, 0);
}
