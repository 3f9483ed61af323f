// Shows whether a start begins with the statics its module file has: each start bumps an
// initialised and a zeroed global once and reports both, as its debug output and its exit code
// (4201 when they started as the file has them). Given "stay", it keeps running until ended.
#include <windows.h>

int g_initialised = 41;
int g_zeroed;

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPWSTR lpCmdLine, int) {
    ++g_initialised;
    ++g_zeroed;
    int seen = g_initialised * 100 + g_zeroed;
    WCHAR line[] = TEXT("statics 0000");
    for (int i = 11, n = seen; i >= 8; --i, n /= 10) {
        line[i] = static_cast<WCHAR>(TEXT('0') + n % 10);
    }
    OutputDebugStringW(line);
    if (lpCmdLine != nullptr && lpCmdLine[0] == TEXT('s')) {
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0)) {
        }
    }
    return seen;
}
