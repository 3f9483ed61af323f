// What SetWindowPos does with the desktop window and with a window to go after that is no sibling,
// and what a static does with STM_SETIMAGE of its own and of another picture kind.
#define OEMRESOURCE
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
static int colours;
static LRESULT CALLBACK parentProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_CTLCOLORSTATIC) {
        colours++;
        return (LRESULT)(COLOR_WINDOW + 1);
    }
    return DefWindowProcW(h, m, w, l);
}
static void rectLine(const char* tag, HWND h) {
    RECT r;
    GetWindowRect(h, &r);
    printf("%s rect %ld,%ld-%ld,%ld\n", tag, r.left, r.top, r.right, r.bottom);
}
int wmain() {
    _setmode(_fileno(stdout), _O_BINARY);
    WNDCLASSW wc = {};
    wc.lpfnWndProc = parentProc;
    wc.lpszClassName = L"probe_parent";
    wc.hInstance = GetModuleHandleW(NULL);
    RegisterClassW(&wc);
    HWND top = CreateWindowExW(0, L"probe_parent", L"a", WS_POPUP | WS_VISIBLE, 10, 10, 200, 200, 0,
                               0, 0, 0);
    HWND top2 = CreateWindowExW(0, L"probe_parent", L"b", WS_POPUP | WS_VISIBLE, 30, 30, 100, 100,
                                0, 0, 0, 0);
    HWND child = CreateWindowExW(0, L"probe_parent", L"c", WS_CHILD | WS_VISIBLE, 5, 5, 50, 50, top,
                                 0, 0, 0);
    HWND grand = CreateWindowExW(0, L"probe_parent", L"g", WS_CHILD | WS_VISIBLE, 1, 1, 20, 20,
                                 child, 0, 0, 0);
    HWND child2 = CreateWindowExW(0, L"probe_parent", L"d", WS_CHILD | WS_VISIBLE, 60, 60, 50, 50,
                                  top, 0, 0, 0);
    HWND desk = GetDesktopWindow();
    BOOL r;
    SetLastError(0xdead);
    r = SetWindowPos(desk, top, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    printf("c1 desktop moved under top: %d err %lu\n", r, GetLastError());
    SetLastError(0xdead);
    r = SetWindowPos(desk, 0, 1, 2, 3, 4, SWP_NOZORDER);
    printf("c2 desktop sized, no z-order: %d err %lu\n", r, GetLastError());
    SetLastError(0xdead);
    r = SetWindowPos(top, desk, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    printf("c3 top after desktop: %d err %lu\n", r, GetLastError());
    SetLastError(0xdead);
    r = SetWindowPos(child, desk, 1, 2, 3, 4, 0);
    printf("c4 child after desktop, sized: %d err %lu\n", r, GetLastError());
    rectLine("c4 child", child);
    SetLastError(0xdead);
    r = SetWindowPos(top, desk, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    printf("c5 top after desktop with SWP_NOZORDER: %d err %lu\n", r, GetLastError());
    SetLastError(0xdead);
    r = SetWindowPos(child, top2, 1, 2, 3, 4, 0);
    printf("c6 child after another's top-level: %d err %lu\n", r, GetLastError());
    rectLine("c6 child", child);
    SetLastError(0xdead);
    r = SetWindowPos(grand, child2, 1, 2, 3, 4, 0);
    printf("c7 grandchild after its parent's sibling: %d err %lu\n", r, GetLastError());
    rectLine("c7 grand", grand);
    SetLastError(0xdead);
    r = SetWindowPos(grand, child2, 1, 2, 3, 4, SWP_NOZORDER);
    printf("c8 same with SWP_NOZORDER: %d err %lu\n", r, GetLastError());
    rectLine("c8 grand", grand);
    SetLastError(0xdead);
    r = SetWindowPos(child, grand, 7, 8, 9, 10, 0);
    printf("c9 child after its own child: %d err %lu\n", r, GetLastError());
    rectLine("c9 child", child);
    SetLastError(0xdead);
    r = SetWindowPos(child, child2, 7, 8, 9, 10, 0);
    printf("c10 child after its sibling: %d err %lu\n", r, GetLastError());
    rectLine("c10 child", child);
    SetLastError(0xdead);
    r = SetWindowPos(child, top2, 11, 12, 13, 14, SWP_NOMOVE | SWP_NOSIZE);
    printf("c11 child after another top-level, z-order alone: %d err %lu\n", r, GetLastError());
    rectLine("c11 child", child);
    SetLastError(0xdead);
    r = SetWindowPos(child, HWND_BOTTOM, 15, 16, 17, 18, 0);
    printf("c12 child to the bottom: %d\n", r);
    rectLine("c12 child", child);
    UpdateWindow(top);
    // statics and images
    HICON icon = LoadIconW(0, (LPCWSTR)IDI_APPLICATION);
    HBITMAP bmp = LoadBitmapW(0, (LPCWSTR)OBM_CLOSE);
    const DWORD types[] = {SS_LEFT, SS_ICON, SS_BITMAP};
    for (DWORD t : types) {
        for (int visible = 0; visible < 2; visible++) {
            HWND s = CreateWindowExW(0, L"static", L"x", WS_CHILD | (visible ? WS_VISIBLE : 0) | t,
                                     5, 5, 40, 40, top, 0, 0, 0);
            UpdateWindow(s);
            colours = 0;
            LRESULT o1 = SendMessageW(s, STM_SETIMAGE, IMAGE_ICON, (LPARAM)icon);
            int c1 = colours;
            colours = 0;
            LRESULT o2 = SendMessageW(s, STM_SETIMAGE, IMAGE_ICON, (LPARAM)icon);
            int c2 = colours;
            LRESULT g1 = SendMessageW(s, STM_GETIMAGE, IMAGE_ICON, 0);
            colours = 0;
            LRESULT o3 = SendMessageW(s, STM_SETIMAGE, IMAGE_BITMAP, (LPARAM)bmp);
            int c3 = colours;
            colours = 0;
            LRESULT o4 = SendMessageW(s, STM_SETIMAGE, IMAGE_BITMAP, (LPARAM)bmp);
            int c4 = colours;
            LRESULT g2 = SendMessageW(s, STM_GETIMAGE, IMAGE_BITMAP, 0);
            colours = 0;
            LRESULT o5 = SendMessageW(s, STM_SETICON, (WPARAM)icon, 0);
            int c5 = colours;
            colours = 0;
            LRESULT o6 = SendMessageW(s, STM_SETIMAGE, IMAGE_ICON, 0);
            int c6 = colours;
            colours = 0;
            SendMessageW(s, WM_PAINT, 0, 0);
            int c7 = colours;
            MSG msg;
            int pending = PeekMessageW(&msg, s, WM_PAINT, WM_PAINT, PM_NOREMOVE);
            RECT rr;
            GetWindowRect(s, &rr);
            printf(
                "s type %lu visible %d: icon set old %d colours %d, again old %s colours %d, get "
                "%s; bitmap set old %d colours %d, again old %s colours %d, get %s; seticon old %s "
                "colours %d; null icon old %s colours %d; paint pending %d; size %ldx%ld\n",
                t, visible, o1 != 0, c1,
                o2 == (LRESULT)icon ? "same"
                : o2                ? "other"
                                    : "none",
                c2,
                g1 == (LRESULT)icon ? "icon"
                : g1                ? "other"
                                    : "none",
                o3 != 0, c3,
                o4 == (LRESULT)bmp ? "same"
                : o4               ? "other"
                                   : "none",
                c4,
                g2 == (LRESULT)bmp ? "bmp"
                : g2               ? "other"
                                   : "none",
                o5 == (LRESULT)icon ? "same"
                : o5                ? "other"
                                    : "none",
                c5,
                o6 == (LRESULT)icon ? "same"
                : o6                ? "other"
                                    : "none",
                c6, pending, rr.right - rr.left, rr.bottom - rr.top);
            (void)c7;
            DestroyWindow(s);
        }
    }
    printf("probe: done\n");
    return 0;
}
