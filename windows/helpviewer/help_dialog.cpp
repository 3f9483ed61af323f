// help_dialog.cpp - the help viewer's dialog. Plain Win32, so that it builds for every platform.
#include "help_dialog.h"

#include <aygshell.h>

#include "peghelp_ids.h"

namespace pocket::help {

namespace {

constexpr char16_t kViewerTitle[] = u"Help";

LPCWSTR wideText(const std::u16string& text) {
    return reinterpret_cast<LPCWSTR>(text.c_str());
}

INT_PTR CALLBACK HelpDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        SHINITDLGINFO init{SHIDIM_FLAGS, dialog, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN};
        SHInitDialog(&init);
        const auto* page = reinterpret_cast<const PageText*>(lParam);
        std::u16string title = page->title.empty() ? std::u16string(kViewerTitle) : page->title;
        SetWindowTextW(dialog, wideText(title));
        RECT client{};
        GetClientRect(dialog, &client);
        HWND text = GetDlgItem(dialog, IDC_HELPTEXT);
        MoveWindow(text, 0, 0, client.right, client.bottom, FALSE);
        SetWindowTextW(text, wideText(page->body));
        SetFocus(text);
        return FALSE;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
        case IDCANCEL:
            EndDialog(dialog, LOWORD(wParam));
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

} // namespace

void showHelpPage(HINSTANCE instance, const PageText& page) {
    HRSRC found = FindResourceW(instance, MAKEINTRESOURCEW(IDD_HELPVIEW),
                                reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(5))); // RT_DIALOG
    HGLOBAL loaded = found != nullptr ? LoadResource(instance, found) : nullptr;
    auto tmpl = static_cast<LPCDLGTEMPLATEW>(loaded != nullptr ? LockResource(loaded) : nullptr);
    if (tmpl != nullptr) {
        DialogBoxIndirectParamW(instance, tmpl, nullptr, HelpDialogProc,
                                reinterpret_cast<LPARAM>(&page));
    }
}

} // namespace pocket::help
