// edit-notify-probe.cpp - which changes of a real edit control tell its parent (EN_CHANGE), and
// what WM_PASTE does when the clipboard holds a text of length 0 (p lines), on the multi-line
// and the single-line box of the shared probe dialog.
// Run: /work/shared/oracle/run-probe.sh tests/controls/oracle/edit-notify-probe.cpp OUT
#include "probe_harness.h"

static int g_changes;
static LRESULT CALLBACK countChanges(int code, WPARAM wp, LPARAM lp) {
    const CWPSTRUCT* c = (const CWPSTRUCT*)lp;
    if (code == HC_ACTION && c->hwnd == g_dlg && c->message == WM_COMMAND &&
        HIWORD(c->wParam) == EN_CHANGE)
        ++g_changes;
    return CallNextHookEx(NULL, code, wp, lp);
}

// Sends one message to a box from a known start and prints how many EN_CHANGE notices came.
static void notices(const char* label, HWND box, const wchar_t* start, int selStart, int selEnd,
                    UINT msg, WPARAM wp, LPARAM lp) {
    SetWindowTextW(box, start);
    SendMessageW(box, EM_SETSEL, selStart, selEnd);
    pump();
    g_changes = 0;
    LRESULT r = SendMessageW(box, msg, wp, lp);
    pump();
    printf("%-52s ret=%-3ld EN_CHANGE=%d text=\"%s\"\n", label, (long)r, g_changes,
           esc(text_of(box)).c_str());
    fflush(stdout);
}

int wmain() {
    if (int failed = openProbeDialog()) {
        return failed;
    }
    SetWindowsHookExW(WH_CALLWNDPROC, countChanges, NULL, GetCurrentThreadId());
    section("n. EN_CHANGE notices");
    for (int single = 0; single < 2; ++single) {
        HWND box = single ? g_single : g_edit;
        const char* kind = single ? "single" : "multi";
        char label[80];
        auto at = [&](const char* what) {
            snprintf(label, sizeof label, "n %s: %s", kind, what);
            return label;
        };
        clip_set_text(L"CLIP");
        notices(at("WM_SETTEXT \"abc\""), box, L"hello", 0, 0, WM_SETTEXT, 0, (LPARAM)L"abc");
        notices(at("WM_SETTEXT of the same text"), box, L"hello", 0, 0, WM_SETTEXT, 0,
                (LPARAM)L"hello");
        notices(at("EM_REPLACESEL \"z\" at 5"), box, L"hello", 5, 5, EM_REPLACESEL, TRUE,
                (LPARAM)L"z");
        notices(at("EM_REPLACESEL \"\" with nothing selected"), box, L"hello", 2, 2, EM_REPLACESEL,
                TRUE, (LPARAM)L"");
        notices(at("EM_REPLACESEL \"\" over 1,3"), box, L"hello", 1, 3, EM_REPLACESEL, TRUE,
                (LPARAM)L"");
        notices(at("WM_CHAR 'x' at 5"), box, L"hello", 5, 5, WM_CHAR, 'x', 1);
        notices(at("WM_CHAR backspace at 0"), box, L"hello", 0, 0, WM_CHAR, VK_BACK, 1);
        notices(at("WM_PASTE \"CLIP\" over 0,5"), box, L"hello", 0, 5, WM_PASTE, 0, 0);
        notices(at("WM_CUT 1,3"), box, L"hello", 1, 3, WM_CUT, 0, 0);
        notices(at("WM_CLEAR with nothing selected"), box, L"hello", 2, 2, WM_CLEAR, 0, 0);
        notices(at("EM_SETSEL 1,3"), box, L"hello", 0, 0, EM_SETSEL, 1, 3);
        SetWindowTextW(box, L"hello");
        SendMessageW(box, EM_SETSEL, 5, 5);
        SendMessageW(box, WM_CHAR, 'x', 1);
        g_changes = 0;
        LRESULT r = SendMessageW(box, WM_UNDO, 0, 0);
        pump();
        printf("%-52s ret=%-3ld EN_CHANGE=%d text=\"%s\"\n", at("WM_UNDO of a typed x"), (long)r,
               g_changes, esc(text_of(box)).c_str());
    }

    section("p. WM_PASTE of a text of length 0");
    clip_set_text(L"");
    printf("p0 the clipboard: %s, formats %d\n", clip_describe().c_str(), [] {
        OpenClipboard(g_dlg);
        int n = CountClipboardFormats();
        CloseClipboard();
        return n;
    }());
    struct Case {
        const char* label;
        int selStart, selEnd;
    } cases[] = {{"p1 EM_SETSEL(0,-1) WM_PASTE", 0, -1},
                 {"p2 EM_SETSEL(2,4) WM_PASTE", 2, 4},
                 {"p3 EM_SETSEL(5,5) WM_PASTE", 5, 5}};
    for (const auto& c : cases) {
        reset(L"hello world");
        send(EM_SETSEL, c.selStart, c.selEnd);
        g_changes = 0;
        LRESULT r = send(WM_PASTE);
        char label[64];
        snprintf(label, sizeof label, "%s (EN_CHANGE=%d)", c.label, g_changes);
        state(g_edit, label, num(r));
    }
    reset(L"hello world");
    send(EM_SETSEL, 0, -1);
    send(WM_PASTE);
    LRESULT r = send(WM_UNDO);
    state(g_edit, "p4 EM_SETSEL(0,-1) WM_PASTE WM_UNDO", num(r));
    SetWindowTextW(g_single, L"hello");
    SendMessageW(g_single, EM_SETSEL, 0, -1);
    g_changes = 0;
    SendMessageW(g_single, WM_PASTE, 0, 0);
    pump();
    state(g_single, "p5 single-line EM_SETSEL(0,-1) WM_PASTE", "-");
    printf("\nedit notify probe: done\n");
    return 0;
}
