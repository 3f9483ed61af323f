// edit-border-probe: a WS_BORDER multi-line edit box of a dialog template, 150 x 98 dialog units
// at 6 x 13 base units (MS Sans Serif 8): its extended style, its window and client sizes, and how
// many rows of 13 pixels it shows (EM_GETRECT's height over the row height).
#include <windows.h>
#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <string>
#include <vector>

static std::vector<WORD> tmpl;
static void w(WORD v) {
    tmpl.push_back(v);
}
static void str(const wchar_t* s) {
    while (*s)
        w(*s++);
    w(0);
}
static void align() {
    if (tmpl.size() % 2)
        w(0);
}

INT_PTR CALLBACK proc(HWND d, UINT m, WPARAM, LPARAM) {
    if (m != WM_INITDIALOG)
        return FALSE;
    HWND e = GetDlgItem(d, 1001);
    std::wstring text;
    for (int i = 0; i < 40; ++i)
        text += L"line\r\n";
    SetWindowTextW(e, text.c_str());
    RECT wr, cr, fr;
    GetWindowRect(e, &wr);
    GetClientRect(e, &cr);
    SendMessageW(e, EM_GETRECT, 0, (LPARAM)&fr);
    long row = HIWORD(SendMessageW(e, EM_POSFROMCHAR, 6, 0)) -
               HIWORD(SendMessageW(e, EM_POSFROMCHAR, 0, 0));
    LONG ex = GetWindowLongW(e, GWL_EXSTYLE);
    printf("b1 client edge %d, border %d\n", (ex & WS_EX_CLIENTEDGE) != 0,
           (GetWindowLongW(e, GWL_STYLE) & WS_BORDER) != 0);
    printf("b2 window %ld x %ld, client %ld x %ld\n", wr.right - wr.left, wr.bottom - wr.top,
           cr.right, cr.bottom);
    printf("b3 format rect %ld,%ld-%ld,%ld, row height %ld, rows shown %ld\n", fr.left, fr.top,
           fr.right, fr.bottom, row, (fr.bottom - fr.top) / row);
    SendMessageW(e, EM_SETSEL, 0, 0);
    SendMessageW(e, WM_VSCROLL, SB_PAGEDOWN, 0);
    printf("b4 first row after a page down %ld\n",
           (long)SendMessageW(e, EM_GETFIRSTVISIBLELINE, 0, 0));
    EndDialog(d, 0);
    return TRUE;
}

int wmain() {
    _setmode(_fileno(stdout), _O_BINARY);
    // DLGTEMPLATE: DS_SETFONT popup, one EDITTEXT as the Edit View's.
    w(LOWORD(WS_POPUP | WS_CAPTION | DS_SETFONT));
    w(HIWORD(WS_POPUP | WS_CAPTION | DS_SETFONT));
    w(0);
    w(0);
    w(1);
    w(0);
    w(0);
    w(160);
    w(162);
    w(0);
    w(0);
    str(L"probe");
    w(8);
    str(L"MS Sans Serif");
    align();
    align();
    DWORD style = WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL | WS_BORDER;
    if (tmpl.size() % 2)
        w(0);
    w(LOWORD(style));
    w(HIWORD(style));
    w(0);
    w(0);
    w(5);
    w(16);
    w(150);
    w(98);
    w(1001);
    w(0xFFFF);
    w(0x0081);
    w(0);
    w(0);
    DialogBoxIndirectParamW(GetModuleHandleW(nullptr), (LPCDLGTEMPLATEW)tmpl.data(), nullptr, proc,
                            0);
    printf("probe: done\n");
    return 0;
}
