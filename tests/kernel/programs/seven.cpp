// Another program, to put in place of one: it ends at once with exit code 7.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    return 7;
}
