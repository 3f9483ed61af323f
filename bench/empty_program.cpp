// The start-up benchmark's yardstick: a device program that does nothing and ends at once, so its
// start is only what the platform does for every program (module copy, load, thread, exit).
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    return 0;
}
