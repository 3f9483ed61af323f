// edit-undo-probe.cpp - records how a real Win32 multi-line EDIT control (as
// implemented by the user32 this runs on) reacts to clipboard, undo, selection
// and text get/set messages. Unicode (W) functions only. Console subsystem so
// that stdout can be redirected; every line is plain ASCII.
//
// Build: x86_64-w64-mingw32-g++ -municode -O1 -static -o edit-probe.exe edit-probe.cpp
// Run: scripts/run-probe.sh tests/controls/oracle/edit-undo-probe.cpp OUT
//
// Exit code 0 when every step ran; non-zero if the dialog or control could not
// be created (so a harness can fail loudly).
#include "probe_harness.h"

int wmain() {
    if (int failed = openProbeDialog()) {
        return failed;
    }
    auto ch = [&](wchar_t c) { return send(WM_CHAR, c, 1); };
    LRESULT r;
    section("u. undo-run boundaries");
    clip_set_text(L"CLIP");
    reset(L"hello world");
    send(EM_SETSEL, 11, 11);
    ch(L'a');
    send(WM_PASTE);
    ch(L'b');
    state(g_edit, "u1 (11) a PASTE b", "-");
    r = send(WM_UNDO);
    state(g_edit, "u2 WM_UNDO", num(r));
    reset(L"");
    ch(L'x');
    send(WM_UNDO);
    ch(L'y');
    state(g_edit, "u3 empty x UNDO y", "-");
    r = send(WM_UNDO);
    state(g_edit, "u4 WM_UNDO", num(r));
    reset(L"hello world");
    send(EM_SETSEL, 5, 5);
    send(WM_PASTE);
    send(WM_PASTE);
    state(g_edit, "u5 (5) PASTE PASTE", "-");
    r = send(WM_UNDO);
    state(g_edit, "u6 WM_UNDO", num(r));
    reset(L"hello world");
    send(EM_SETSEL, 11, 11);
    ch(L'a');
    ch(L'b');
    ch(VK_BACK);
    ch(L'c');
    state(g_edit, "u7 (11) a b BS c", "-");
    r = send(WM_UNDO);
    state(g_edit, "u8 WM_UNDO", num(r));
    reset(L"hello world");
    send(EM_SETSEL, 0, 5);
    send(WM_CUT);
    send(WM_PASTE);
    state(g_edit, "u9 (0,5) CUT PASTE", "-");
    r = send(WM_UNDO);
    state(g_edit, "u10 WM_UNDO", num(r));
    reset(L"hello world");
    send(EM_SETSEL, 11, 11);
    ch(L'a');
    send(WM_UNDO);
    send(WM_UNDO);
    ch(L'b');
    state(g_edit, "u11 (11) a UNDO UNDO b", "-");
    r = send(WM_UNDO);
    state(g_edit, "u12 WM_UNDO", num(r));
    reset(L"hello world");
    send(EM_SETSEL, 11, 11);
    ch(L'a');
    send(WM_SETTEXT, 0, (LPARAM)L"hello world");
    send(EM_SETSEL, 11, 11);
    ch(L'b');
    state(g_edit, "u13 a SETTEXT b", "-");
    r = send(WM_UNDO);
    state(g_edit, "u14 WM_UNDO", num(r));

    printf("\nedit probe: done\n");
    fflush(stdout);
    DestroyWindow(g_dlg);
    return 0;
}
