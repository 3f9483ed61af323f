// buttonholder: a test program for the scenarios. It claims hardware application button N (its
// command line, 1 to 4) as a hotkey on an invisible window titled "Button Holder" and then just
// waits, so another program's claim of the same button fails. Exit code 2 if its claim failed.
#include <windows.h>

// ---------------------------------------------------------------------------------------------
// The holder's window does nothing of its own.
static LRESULT CALLBACK HolderWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// ---------------------------------------------------------------------------------------------
// Claim the button, then wait until the device ends this program.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int) {
    WNDCLASSW wc = {0};
    HWND window;
    MSG msg;
    int button;

    if (commandLine == NULL || commandLine[0] < '1' || commandLine[0] > '4' ||
        commandLine[1] != 0) {
        return 1;
    }
    button = commandLine[0] - '0';

    wc.lpfnWndProc = HolderWindowProc;
    wc.hInstance = instance;
    wc.lpszClassName = TEXT("ButtonHolder");
    RegisterClassW(&wc);
    window = CreateWindowExW(0, TEXT("ButtonHolder"), TEXT("Button Holder"), 0, 0, 0, 10, 10, NULL,
                             NULL, instance, NULL);
    if (!window) {
        return 1;
    }
    if (!RegisterHotKey(window, button, MOD_WIN, VK_APP1 + button - 1)) {
        return 2;
    }
    while (GetMessageW(&msg, NULL, 0, 0)) {
        DispatchMessageW(&msg);
    }
    return (int)msg.wParam;
}
