// edit-notify-probe.cpp - which changes of a real edit control tell its parent (EN_CHANGE), and
// what WM_PASTE does when the clipboard holds a text of length 0 (p lines), on the multi-line
// and the single-line box of the shared probe dialog; how many EN_CHANGE notices an undo sends
// and what text each finds (c lines); and the focus notices EN_SETFOCUS and EN_KILLFOCUS among
// the focus messages (f lines).
// Run: scripts/run-probe.sh tests/controls/oracle/edit-notify-probe.cpp OUT
#include "probe_harness.h"

static int g_changes;
static bool g_logging; // c and f lines: each message below is written to g_log
static std::string g_log;

static const char* nameOf(HWND w) {
    return w == g_dlg      ? "dlg"
           : w == g_edit   ? "multi"
           : w == g_single ? "single"
           : w             ? "other"
                           : "none";
}

static LRESULT CALLBACK countChanges(int code, WPARAM wp, LPARAM lp) {
    const CWPSTRUCT* c = (const CWPSTRUCT*)lp;
    if (code == HC_ACTION && c->hwnd == g_dlg && c->message == WM_COMMAND &&
        HIWORD(c->wParam) == EN_CHANGE)
        ++g_changes;
    if (code == HC_ACTION && g_logging) {
        char b[160];
        b[0] = 0;
        if (c->message == WM_SETFOCUS || c->message == WM_KILLFOCUS) {
            snprintf(b, sizeof b, " %s:%s(%s)", nameOf(c->hwnd),
                     c->message == WM_SETFOCUS ? "WM_SETFOCUS" : "WM_KILLFOCUS",
                     nameOf((HWND)c->wParam));
        } else if (c->hwnd == g_dlg && c->message == WM_COMMAND && c->lParam != 0) {
            WORD n = HIWORD(c->wParam);
            const char* what = n == EN_CHANGE      ? "EN_CHANGE"
                               : n == EN_UPDATE    ? "EN_UPDATE"
                               : n == EN_SETFOCUS  ? "EN_SETFOCUS"
                               : n == EN_KILLFOCUS ? "EN_KILLFOCUS"
                                                   : "other";
            HWND from = (HWND)c->lParam;
            snprintf(b, sizeof b, " dlg:WM_COMMAND(%s id=%u from %s text=\"%s\")", what,
                     (unsigned)LOWORD(c->wParam), nameOf(from), esc(text_of(from)).c_str());
        }
        g_log += b;
    }
    return CallNextHookEx(NULL, code, wp, lp);
}

// An undo on a box set up by a few steps: every EN_CHANGE and EN_UPDATE notice with the text the
// box holds when it comes.
static void undoNotices(const char* label, HWND box, const wchar_t* start, int selStart, int selEnd,
                        const wchar_t* typed, UINT before, UINT msg) {
    SetWindowTextW(box, start);
    SendMessageW(box, EM_EMPTYUNDOBUFFER, 0, 0);
    SendMessageW(box, EM_SETSEL, selStart, selEnd);
    for (const wchar_t* t = typed; *t; ++t)
        SendMessageW(box, WM_CHAR, *t, 1);
    if (before)
        SendMessageW(box, before, 0, 0);
    pump();
    g_log.clear();
    g_logging = true;
    LRESULT r = SendMessageW(box, msg, 0, 0);
    pump();
    g_logging = false;
    DWORD a = 0, b = 0;
    SendMessageW(box, EM_GETSEL, (WPARAM)&a, (LPARAM)&b);
    printf("%-44s ret=%ld text=\"%s\" sel=%lu,%lu:%s\n", label, (long)r, esc(text_of(box)).c_str(),
           a, b, g_log.c_str());
    fflush(stdout);
}

// One focus change and the focus messages and notices it brings, in order.
static void focusNotices(const char* label, void (*act)()) {
    pump();
    g_log.clear();
    g_logging = true;
    act();
    pump();
    g_logging = false;
    printf("%-40s focus after=%s:%s\n", label, nameOf(GetFocus()), g_log.c_str());
    fflush(stdout);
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

    section("c. EN_CHANGE notices of an undo: each notice with the text it finds");
    clip_set_text(L"CLIP");
    for (int single = 0; single < 2; ++single) {
        HWND box = single ? g_single : g_edit;
        char label[80];
        auto at = [&](const char* what) {
            snprintf(label, sizeof label, "c %s: %s", single ? "single" : "multi", what);
            return label;
        };
        undoNotices(at("WM_UNDO of a typed x"), box, L"hello", 5, 5, L"x", 0, WM_UNDO);
        undoNotices(at("EM_UNDO of a typed x"), box, L"hello", 5, 5, L"x", 0, EM_UNDO);
        undoNotices(at("WM_UNDO of xy typed over 1,3"), box, L"hello", 1, 3, L"xy", 0, WM_UNDO);
        undoNotices(at("WM_UNDO of a backspace at 5"), box, L"hello", 5, 5, L"\b", 0, WM_UNDO);
        undoNotices(at("WM_UNDO of WM_PASTE over 0,5"), box, L"hello", 0, 5, L"", WM_PASTE,
                    WM_UNDO);
        undoNotices(at("WM_UNDO of WM_CUT 1,3"), box, L"hello", 1, 3, L"", WM_CUT, WM_UNDO);
        undoNotices(at("WM_UNDO of an undo (typed x)"), box, L"hello", 5, 5, L"x", WM_UNDO,
                    WM_UNDO);
        undoNotices(at("WM_UNDO with nothing to undo"), box, L"hello", 5, 5, L"", 0, WM_UNDO);
        clip_set_text(L"CLIP");
    }

    section("f. focus notices: focus messages and the parent's notices, in order");
    focusNotices("f1 SetFocus(multi) from single", [] {
        SetFocus(g_single);
        pump();
        g_log.clear();
        SetFocus(g_edit);
    });
    focusNotices("f2 SetFocus(single) from multi", [] { SetFocus(g_single); });
    focusNotices("f3 SetFocus(single) again", [] { SetFocus(g_single); });
    focusNotices("f4 SetFocus(dlg) from single", [] { SetFocus(g_dlg); });
    focusNotices("f5 SetFocus(multi) from dlg", [] { SetFocus(g_edit); });
    focusNotices("f6 SetFocus(NULL) from multi", [] { SetFocus(NULL); });
    focusNotices("f7 SetFocus(multi) from none", [] { SetFocus(g_edit); });
    focusNotices("f8 read-only single from multi", [] {
        SendMessageW(g_single, EM_SETREADONLY, TRUE, 0);
        SetFocus(g_single);
    });
    focusNotices("f9 SetFocus(multi) from read-only single", [] {
        SetFocus(g_edit);
        SendMessageW(g_single, EM_SETREADONLY, FALSE, 0);
    });
    focusNotices("f10 EnableWindow(multi, FALSE) holding focus",
                 [] { EnableWindow(g_edit, FALSE); });
    EnableWindow(g_edit, TRUE);
    focusNotices("f11 DestroyWindow(multi) holding focus", [] {
        SetFocus(g_edit);
        pump();
        g_log.clear();
        DestroyWindow(g_edit);
    });
    printf("\nedit notify probe: done\n");
    return 0;
}
