// dialog-rules-probe.cpp - the dialog manager's rules a program leans on: the keys through
// IsDialogMessageW (k), WM_NEXTDLGCTL (n), DM_GETDEFID and DM_SETDEFID (d), WM_CLOSE (c), the
// focus kept over a deactivation (f), the first focus (i), a modal dialog's showing and the
// capture (m), GetNextDlgTabItem (g), the styles a template's controls get (s) and the errors of
// DialogBoxIndirectParamW (e).
// Run: /work/shared/oracle/run-probe.sh tests/dialog/oracle/dialog-rules-probe.cpp OUT
#include "probe_log.h"

static const MessageName kMore[] = {
    {WM_NEXTDLGCTL, "WM_NEXTDLGCTL", false, false}, {DM_GETDEFID, "DM_GETDEFID", false, false},
    {DM_SETDEFID, "DM_SETDEFID", false, false},     {WM_CLOSE, "WM_CLOSE", false, false},
    {BM_SETSTYLE, "BM_SETSTYLE", false, false},     {BM_CLICK, "BM_CLICK", false, false},
    {WM_KEYUP, "WM_KEYUP", false, false},
};

enum : WORD { kMulti = 1001, kSingle = 1002, kOne = 1003, kPlain = 1004 };

static INT_PTR CALLBACK rulesProc(HWND d, UINT m, WPARAM wp, LPARAM lp) {
    (void)d;
    (void)lp;
    if (m == WM_INITDIALOG)
        return TRUE;
    if (m == WM_COMMAND && HIWORD(wp) == BN_CLICKED && lp != 0) {
        printf("   (the procedure saw WM_COMMAND %u)\n", LOWORD(wp));
        return TRUE;
    }
    return FALSE;
}

static std::string selOf(WORD id) {
    DWORD a = 0, b = 0;
    SendDlgItemMessageW(g_dlg, id, EM_GETSEL, (WPARAM)&a, (LPARAM)&b);
    return std::to_string(a) + "," + std::to_string(b);
}
static int defStyle(WORD id) {
    return (GetWindowLongW(GetDlgItem(g_dlg, id), GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
}
static void show(const char* label) {
    LRESULT def = SendMessageW(g_dlg, DM_GETDEFID, 0, 0);
    printf("%s: focus=%s sel 1001=%s 1002=%s 1004=%s | def one=%d ok=%d | DM_GETDEFID=%u,%s\n",
           label, nameOf(GetFocus()).c_str(), selOf(kMulti).c_str(), selOf(kSingle).c_str(),
           selOf(kPlain).c_str(), defStyle(kOne), defStyle(IDOK), (unsigned)LOWORD(def),
           HIWORD(def) == DC_HASDEFID ? "DC_HASDEFID" : std::to_string(HIWORD(def)).c_str());
    fflush(stdout);
}

// Pumps the way a modeless dialog's loop does.
static void loop() {
    MSG m;
    while (PeekMessageW(&m, NULL, 0, 0, PM_REMOVE)) {
        if (!IsDialogMessageW(g_dlg, &m)) {
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
    }
}

// A key pressed in the focus control, as the keyboard would queue it.
static void key(const char* prefix, UINT vk, UINT ch) {
    HWND focus = GetFocus();
    PostMessageW(focus, WM_KEYDOWN, vk, 1);
    if (ch)
        PostMessageW(focus, WM_CHAR, ch, 1);
    PostMessageW(focus, WM_KEYUP, vk, 0xC0000001);
    logOn(prefix);
    loop();
    logOff();
}

static void focusOn(WORD id) {
    SetFocus(GetDlgItem(g_dlg, id));
    loop();
}

static std::vector<WORD> g_t;
static HWND makeRules(DLGPROC proc = rulesProc) {
    g_t = dialogTemplate(
        WS_POPUP | WS_CAPTION | WS_VISIBLE, L"rules",
        {{WS_TABSTOP | WS_BORDER | ES_MULTILINE | ES_WANTRETURN, 0x0081, kMulti, L"abc"},
         {WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0x0081, kSingle, L"hello"},
         {WS_TABSTOP | BS_PUSHBUTTON, 0x0080, kOne, L"one"},
         {WS_TABSTOP | BS_DEFPUSHBUTTON, 0x0080, IDOK, L"OK"},
         {WS_TABSTOP | BS_PUSHBUTTON, 0x0080, IDCANCEL, L"Cancel"},
         {WS_TABSTOP | WS_BORDER | ES_MULTILINE, 0x0081, kPlain, L"plain"}});
    HWND d = CreateDialogIndirectParamW(GetModuleHandleW(NULL), (LPCDLGTEMPLATEW)g_t.data(), NULL,
                                        proc, 0);
    nameWindow(d, "dlg");
    return d;
}

// ---------- i: the first focus ----------
static int g_initCase;
static INT_PTR CALLBACK initProc(HWND d, UINT m, WPARAM wp, LPARAM) {
    if (m != WM_INITDIALOG)
        return FALSE;
    nameWindow(d, "init");
    printf("i%d WM_INITDIALOG wParam=%s\n", g_initCase, nameOf((HWND)wp).c_str());
    if (g_initCase == 1 || g_initCase == 2)
        SetFocus(GetDlgItem(d, kSingle));
    return g_initCase == 1 ? FALSE : TRUE;
}

// ---------- m: a modal dialog's showing and the capture ----------
static HWND g_child;
static INT_PTR CALLBACK modalProc(HWND d, UINT m, WPARAM, LPARAM) {
    if (m == WM_INITDIALOG) {
        printf("m1 WM_INITDIALOG: visible=%d capture=%s\n", IsWindowVisible(d),
               GetCapture() == g_child ? "child" : nameOf(GetCapture()).c_str());
        PostMessageW(d, WM_APP, 0, 0);
        return TRUE;
    }
    if (m == WM_APP) {
        printf("m2 first posted message: visible=%d capture=%s\n", IsWindowVisible(d),
               GetCapture() == g_child ? "child" : nameOf(GetCapture()).c_str());
        PostMessageW(d, WM_APP + 1, 0, 0);
        return TRUE;
    }
    if (m == WM_APP + 1) {
        printf("m3 second posted message: visible=%d\n", IsWindowVisible(d));
        SetCapture(g_child);
        EndDialog(d, 5);
        printf("m4 after EndDialog: capture=%s\n",
               GetCapture() == g_child ? "child" : nameOf(GetCapture()).c_str());
        return TRUE;
    }
    return FALSE;
}
static INT_PTR CALLBACK destroyProc(HWND d, UINT m, WPARAM, LPARAM) {
    if (m == WM_INITDIALOG)
        DestroyWindow(d);
    return FALSE;
}

static HWND g_other;
static void activateOther(bool other) {
    SetActiveWindow(other ? g_other : g_dlg);
    loop();
}

int wmain() {
    probeStart();
    g_extraLogged = kMore;
    g_extraLoggedCount = sizeof kMore / sizeof kMore[0];

    section("k. keys through IsDialogMessageW");
    g_dlg = makeRules();
    loop();
    show("k0 made");
    focusOn(kMulti);
    key("k1 tab from 1001: ", VK_TAB, '\t');
    show("k1");
    key("k2 tab from 1002: ", VK_TAB, '\t');
    show("k2");
    focusOn(kPlain);
    key("k3 tab from 1004 (multi-line, no ES_WANTRETURN): ", VK_TAB, '\t');
    show("k3");
    focusOn(kPlain);
    key("k4 enter in 1004: ", VK_RETURN, '\r');
    show("k4");
    focusOn(kOne);
    key("k5 enter on one: ", VK_RETURN, '\r');
    show("k5");
    focusOn(kOne);
    key("k6 space on one: ", VK_SPACE, ' ');
    show("k6");
    focusOn(kSingle);
    key("k7 enter in 1002: ", VK_RETURN, '\r');
    show("k7");
    EnableWindow(GetDlgItem(g_dlg, IDOK), FALSE);
    focusOn(kSingle);
    key("k8 enter in 1002, OK disabled: ", VK_RETURN, '\r');
    show("k8");
    EnableWindow(GetDlgItem(g_dlg, IDOK), TRUE);
    focusOn(kMulti);
    key("k9 escape in 1001: ", VK_ESCAPE, 27);
    show("k9");
    focusOn(kSingle);
    key("k10 escape in 1002: ", VK_ESCAPE, 27);
    focusOn(kMulti);
    key("k11 enter in 1001 (ES_WANTRETURN): ", VK_RETURN, '\r');
    show("k11");
    SetDlgItemTextW(g_dlg, kMulti, L"abc");
    focusOn(kOne);
    PostMessageW(g_dlg, WM_KEYDOWN, VK_RETURN, 1);
    logOn("k12 enter posted to the dialog itself, focus on one: ");
    loop();
    logOff();
    focusOn(kSingle);
    logOn("k13 a tap on one: ");
    SendDlgItemMessageW(g_dlg, kOne, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    SendDlgItemMessageW(g_dlg, kOne, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    loop();
    logOff();
    show("k13");
    key("k14 enter on one after the tap: ", VK_RETURN, '\r');
    focusOn(kSingle);
    key("k15 tab to one: ", VK_TAB, '\t');
    key("k15 enter on one after the tab: ", VK_RETURN, '\r');
    show("k15");
    SendMessageW(g_dlg, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(g_dlg, kMulti), TRUE);
    loop();

    section("n. WM_NEXTDLGCTL");
    focusOn(kMulti);
    SendDlgItemMessageW(g_dlg, kSingle, EM_SETSEL, 1, 2);
    logOn("n1 (0, 0) from 1001: ");
    LRESULT r = SendMessageW(g_dlg, WM_NEXTDLGCTL, 0, 0);
    logOff();
    printf("n1 returned %ld\n", (long)r);
    show("n1");
    logOn("n2 (0, 0) from 1002: ");
    SendMessageW(g_dlg, WM_NEXTDLGCTL, 0, 0);
    logOff();
    show("n2");
    logOn("n3 (1, 0) from one: ");
    SendMessageW(g_dlg, WM_NEXTDLGCTL, 1, 0);
    logOff();
    show("n3");
    logOn("n4 (cancel, TRUE): ");
    SendMessageW(g_dlg, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(g_dlg, IDCANCEL), TRUE);
    logOff();
    show("n4");
    SendDlgItemMessageW(g_dlg, kPlain, EM_SETSEL, 1, 2);
    logOn("n5 (1004, TRUE): ");
    SendMessageW(g_dlg, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(g_dlg, kPlain), TRUE);
    logOff();
    show("n5");
    logOn("n6 (one, FALSE): ");
    SendMessageW(g_dlg, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(g_dlg, kOne), FALSE);
    logOff();
    show("n6");

    section("d. DM_GETDEFID and DM_SETDEFID");
    r = SendMessageW(g_dlg, DM_SETDEFID, kOne, 0);
    printf("d1 DM_SETDEFID(one) returned %ld\n", (long)r);
    show("d1");
    r = SendMessageW(g_dlg, DM_SETDEFID, 999, 0);
    printf("d2 DM_SETDEFID(999) returned %ld\n", (long)r);
    show("d2");
    focusOn(kSingle);
    key("d3 enter in 1002 with 999 the default: ", VK_RETURN, '\r');
    SendMessageW(g_dlg, DM_SETDEFID, IDOK, 0);
    show("d4 OK the default again");
    std::vector<WORD> bare = dialogTemplate(WS_POPUP | WS_CAPTION, L"bare",
                                            {{WS_TABSTOP | WS_BORDER, 0x0081, kSingle, L"x"}});
    HWND b = CreateDialogIndirectParamW(GetModuleHandleW(NULL), (LPCDLGTEMPLATEW)bare.data(), NULL,
                                        rulesProc, 0);
    r = SendMessageW(b, DM_GETDEFID, 0, 0);
    printf("d5 a dialog with no default button: DM_GETDEFID=%u,%s\n", (unsigned)LOWORD(r),
           HIWORD(r) == DC_HASDEFID ? "DC_HASDEFID" : std::to_string(HIWORD(r)).c_str());
    DestroyWindow(b);

    section("c. WM_CLOSE");
    SetActiveWindow(g_dlg);
    printf("c1 SendMessageW(dlg, WM_CLOSE) ...\n");
    logOn("c1 ");
    SendMessageW(g_dlg, WM_CLOSE, 0, 0);
    printf("c1 ... returned; now the loop\n");
    loop();
    logOff();

    section("f. the focus over a deactivation");
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = L"ProbeOther";
    RegisterClassW(&wc);
    g_other = CreateWindowExW(0, L"ProbeOther", L"other", WS_POPUP | WS_VISIBLE, 300, 300, 100, 100,
                              NULL, NULL, NULL, NULL);
    nameWindow(g_other, "other");
    SetActiveWindow(g_dlg);
    focusOn(kSingle);
    SendDlgItemMessageW(g_dlg, kSingle, EM_SETSEL, 1, 2);
    logOn("f1 another window activated: ");
    activateOther(true);
    logOff();
    show("f1");
    logOn("f2 the dialog activated again: ");
    activateOther(false);
    logOff();
    show("f2");
    focusOn(kOne);
    activateOther(true);
    logOn("f3 deactivated on one, SetFocus(dlg): ");
    SetFocus(g_dlg);
    loop();
    logOff();
    show("f3");
    focusOn(kOne);
    SetFocus(NULL);
    logOn("f4 SetFocus(NULL) on the active dialog, then SetFocus(dlg): ");
    SetFocus(g_dlg);
    loop();
    logOff();
    show("f4");
    focusOn(kOne);
    logOn("f5 WM_SETFOCUS sent to the dialog while one has the focus: ");
    SendMessageW(g_dlg, WM_SETFOCUS, 0, 0);
    loop();
    logOff();
    show("f5");
    focusOn(kSingle);
    activateOther(true);
    logOn("f6 WM_ACTIVATE sent while another window is active: ");
    SendMessageW(g_dlg, WM_ACTIVATE, WA_ACTIVE, 0);
    logOff();
    show("f6");
    focusOn(kSingle);
    HWND viewer = CreateWindowExW(0, L"ProbeOther", L"viewer", WS_POPUP | WS_VISIBLE, 300, 300, 100,
                                  100, NULL, NULL, NULL, NULL);
    nameWindow(viewer, "viewer");
    loop();
    show("f7 another program's window shown");
    logOn("f7 and closed: ");
    DestroyWindow(viewer);
    loop();
    logOff();
    show("f7");
    DestroyWindow(g_dlg);

    section("i. the first focus");
    for (g_initCase = 1; g_initCase <= 3; ++g_initCase) {
        g_dlg = makeRules(initProc);
        printf("i%d focus=%s sel 1002=%s\n", g_initCase, nameOf(GetFocus()).c_str(),
               selOf(kSingle).c_str());
        DestroyWindow(g_dlg);
    }
    g_initCase = 3;
    g_t = dialogTemplate(WS_POPUP | WS_CAPTION | WS_VISIBLE, L"init",
                         {{WS_BORDER | ES_AUTOHSCROLL, 0x0081, kSingle, L"hello"},
                          {SS_LEFT, 0x0082, 0xFFFF, L"label"}});
    g_dlg = CreateDialogIndirectParamW(GetModuleHandleW(NULL), (LPCDLGTEMPLATEW)g_t.data(), NULL,
                                       initProc, 0);
    printf("i4 no tab stops: focus=%s\n", nameOf(GetFocus()).c_str());
    DestroyWindow(g_dlg);

    section("m. a modal dialog: shown, and the capture");
    g_child = CreateWindowExW(0, L"ProbeOther", L"child", WS_CHILD, 0, 0, 10, 10, g_other, NULL,
                              NULL, NULL);
    SetCapture(g_child);
    std::vector<WORD> hidden = dialogTemplate(WS_POPUP | WS_CAPTION, L"modal",
                                              {{WS_TABSTOP | BS_PUSHBUTTON, 0x0080, kOne, L"x"}});
    r = DialogBoxIndirectParamW(GetModuleHandleW(NULL), (LPCDLGTEMPLATEW)hidden.data(), NULL,
                                modalProc, 0);
    printf("m5 returned %ld, capture=%s\n", (long)r,
           GetCapture() == g_child ? "child" : nameOf(GetCapture()).c_str());
    SetCapture(g_child);
    std::vector<WORD> shown = dialogTemplate(WS_POPUP | WS_CAPTION | WS_VISIBLE, L"modal",
                                             {{WS_TABSTOP | BS_PUSHBUTTON, 0x0080, kOne, L"x"}});
    printf("-- with WS_VISIBLE\n");
    r = DialogBoxIndirectParamW(GetModuleHandleW(NULL), (LPCDLGTEMPLATEW)shown.data(), NULL,
                                modalProc, 0);
    printf("m5 returned %ld, capture=%s\n", (long)r,
           GetCapture() == g_child ? "child" : nameOf(GetCapture()).c_str());
    ReleaseCapture();

    section("g. GetNextDlgTabItem");
    g_dlg = makeRules();
    SetLastError(1234);
    HWND next = GetNextDlgTabItem(g_dlg, g_other, FALSE);
    printf("g1 from a window outside the dialog: %s error=%lu\n", nameOf(next).c_str(),
           GetLastError());
    SetLastError(1234);
    next = GetNextDlgTabItem(g_dlg, g_other, TRUE);
    printf("g1 backwards: %s error=%lu\n", nameOf(next).c_str(), GetLastError());
    printf("g2 from none: %s; backwards: %s\n",
           nameOf(GetNextDlgTabItem(g_dlg, NULL, FALSE)).c_str(),
           nameOf(GetNextDlgTabItem(g_dlg, NULL, TRUE)).c_str());
    printf("g3 from the dialog itself: %s\n",
           nameOf(GetNextDlgTabItem(g_dlg, g_dlg, FALSE)).c_str());
    SetLastError(1234);
    next = GetNextDlgTabItem(NULL, NULL, FALSE);
    printf("g4 no dialog: %s error=%lu\n", nameOf(next).c_str(), GetLastError());
    printf("g5 the group after 1001: %s\n",
           nameOf(GetNextDlgGroupItem(g_dlg, GetDlgItem(g_dlg, kMulti), FALSE)).c_str());
    DestroyWindow(g_dlg);

    section("s. a template's controls");
    std::vector<WORD> styles =
        dialogTemplate(WS_POPUP | WS_CAPTION, L"styles",
                       {{WS_POPUP, 0x0082, 7, L"popup"}, {WS_BORDER, 0x0082, 8, L"border"}});
    g_dlg = CreateDialogIndirectParamW(GetModuleHandleW(NULL), (LPCDLGTEMPLATEW)styles.data(), NULL,
                                       rulesProc, 0);
    for (int id : {7, 8}) {
        HWND c = GetDlgItem(g_dlg, id);
        printf("s1 control %d: style=0x%08lX exstyle=0x%08lX\n", id,
               (unsigned long)GetWindowLongW(c, GWL_STYLE),
               (unsigned long)GetWindowLongW(c, GWL_EXSTYLE));
    }
    DestroyWindow(g_dlg);

    section("e. DialogBoxIndirectParamW's errors");
    SetLastError(1234);
    r = DialogBoxIndirectParamW(GetModuleHandleW(NULL), (LPCDLGTEMPLATEW)shown.data(),
                                (HWND)(ULONG_PTR)0x4444, modalProc, 0);
    printf("e1 an owner that is no window: %ld error=%lu\n", (long)r, GetLastError());
    SetLastError(1234);
    r = DialogBoxIndirectParamW(GetModuleHandleW(NULL), (LPCDLGTEMPLATEW)shown.data(), NULL,
                                destroyProc, 0);
    printf("e2 destroyed in WM_INITDIALOG: %ld error=%lu\n", (long)r, GetLastError());
    std::vector<WORD> badClass = dialogTemplate(WS_POPUP | WS_CAPTION, L"bad", {});
    badClass[4] = 1; // one item, of a class that does not exist
    align4(badClass);
    put_d(badClass, WS_CHILD);
    put_d(badClass, 0);
    for (int i = 0; i < 4; ++i)
        put_w(badClass, 5);
    put_w(badClass, 1);
    put_s(badClass, L"NoSuchClass");
    put_w(badClass, 0);
    put_w(badClass, 0);
    SetLastError(1234);
    r = DialogBoxIndirectParamW(GetModuleHandleW(NULL), (LPCDLGTEMPLATEW)badClass.data(), NULL,
                                destroyProc, 0);
    printf("e3 a control of no class: %ld error=%lu\n", (long)r, GetLastError());
    SetLastError(1234);
    r = DialogBoxIndirectParamW(GetModuleHandleW(NULL), NULL, NULL, modalProc, 0);
    printf("e4 no template: %ld error=%lu\n", (long)r, GetLastError());

    printf("probe: done\n");
    return 0;
}
