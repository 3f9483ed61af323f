// edit-tabstops-probe.cpp - EM_SETTABSTOPS on a real edit control: what it answers and where the
// text after each tab starts (EM_POSFROMCHAR) for one stop, several, none, and past the last of
// several, on the multi-line box of the shared probe dialog; and what the single-line box answers.
// Run: scripts/run-probe.sh tests/controls/oracle/edit-tabstops-probe.cpp OUT
#include "probe_harness.h"

// The x of each position of a text in the multi-line box, -1 past the last character.
static void positions(const char* label, const wchar_t* text) {
    reset(text);
    std::string line = std::string(label) + " \"" + esc(text, wcslen(text)) + "\" x:";
    for (size_t i = 0; i <= wcslen(text); ++i) {
        LRESULT p = SendMessageW(g_edit, EM_POSFROMCHAR, (WPARAM)i, 0);
        char b[32];
        snprintf(b, sizeof b, " %zu=%d", i, p == -1 ? -1 : (int)(short)LOWORD(p));
        line += b;
    }
    printf("%s\n", line.c_str());
    fflush(stdout);
}

static void setStops(const char* label, HWND box, int count, const INT* stops) {
    SetLastError(1234);
    LRESULT r = SendMessageW(box, EM_SETTABSTOPS, (WPARAM)count, (LPARAM)stops);
    printf("%s: EM_SETTABSTOPS(%d, {", label, count);
    for (int i = 0; stops && i < count; ++i)
        printf("%s%d", i ? "," : "", stops[i]);
    printf("}) ret=%ld error=%lu\n", (long)r, GetLastError());
    fflush(stdout);
}

int wmain() {
    if (int failed = openProbeDialog()) {
        return failed;
    }
    section("s. EM_SETTABSTOPS");
    RECT dlu{0, 0, 4, 8};
    MapDialogRect(g_dlg, &dlu);
    reset(L"xxa");
    int xWidth = (short)LOWORD(SendMessageW(g_edit, EM_POSFROMCHAR, 1, 0)) -
                 (short)LOWORD(SendMessageW(g_edit, EM_POSFROMCHAR, 0, 0));
    printf("font: width of x=%d; 4x8 dialog units = %ldx%ld px\n", xWidth, dlu.right, dlu.bottom);
    const wchar_t* tabs = L"\tx\tx\tx\tx\tx";
    const wchar_t* words = L"abc\tx\tabcdefghij\tx";
    positions("s1 default", tabs);
    positions("s1 default", words);

    INT sixteen = 16;
    setStops("s2", g_edit, 1, &sixteen);
    positions("s2 every 16", tabs);
    positions("s2 every 16", words);

    INT ten = 10;
    setStops("s3", g_edit, 1, &ten);
    positions("s3 every 10", tabs);

    INT eleven = 11;
    setStops("s4", g_edit, 1, &eleven);
    positions("s4 every 11", tabs);

    INT several[] = {8, 20, 40};
    setStops("s5", g_edit, 3, several);
    positions("s5 at 8,20,40", tabs);
    positions("s5 at 8,20,40", words);

    INT unsorted[] = {20, 8};
    setStops("s6", g_edit, 2, unsorted);
    positions("s6 at 20,8", tabs);

    setStops("s7", g_edit, 0, NULL);
    positions("s7 none given", tabs);

    INT zero = 0;
    setStops("s8", g_edit, 1, &zero);
    positions("s8 every 0", tabs);

    INT thirtyTwo = 32;
    setStops("s9", g_edit, 1, &thirtyTwo);
    positions("s9 every 32", tabs);

    INT negative = -8;
    setStops("s10", g_edit, 1, &negative);
    positions("s10 every -8", tabs);

    setStops("s11", g_edit, 1, &sixteen);
    reset(L"\tx\r\n\tx");
    printf("s11 every 16, a second line: x of 4=%d\n",
           (int)(short)LOWORD(SendMessageW(g_edit, EM_POSFROMCHAR, 4, 0)));
    // The stops stay through a new text.
    SetWindowTextW(g_edit, L"\tx");
    printf("s12 after WM_SETTEXT: x of 1=%d\n",
           (int)(short)LOWORD(SendMessageW(g_edit, EM_POSFROMCHAR, 1, 0)));

    setStops("s13 single-line", g_single, 1, &sixteen);
    setStops("s14 single-line", g_single, 0, NULL);

    printf("\nedit tabstops probe: done\n");
    return 0;
}
