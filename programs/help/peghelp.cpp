// PegHelp.exe, the device's help viewer: started with a help page's name it shows that page full
// screen as a page, its links leading on to the device's other pages, until "ok" is tapped;
// started with none, the index of the device's help pages. Its menu bar's "Contents" shows the
// index from any page, and "Back" the page shown before. Each start opens a viewer of its own.
// Pages live in the device's Windows folder (help_pages.h).
#include <aygshell.h>
#include <windows.h>

#include <string>
#include <vector>

#include "help_pages.h"
#include "runtime/text.h"
#include "controls/page_view.h"
#include "peghelp_ids.h"
#include "text/utf.h"

namespace {

constexpr char16_t kViewerTitle[] = u"Help";

HINSTANCE Instance;                 // the viewer's module, for its menu bar
std::u16string ShownPage;           // the page shown: its name, empty for the index
std::vector<std::u16string> Before; // the pages shown before it, the latest last, for "Back"

// A page that says a help page is not on the device.
std::string missingPage(std::u16string_view name) {
    std::string shown;
    for (char c : pocket::text::utf16ToUtf8(name)) {
        shown += c == '<'   ? std::string("&lt;")
                 : c == '&' ? std::string("&amp;")
                            : std::string(1, c);
    }
    return "<html><head><title>Help</title></head><body><p>The help file " + shown +
           " could not be found.</p><p>Tap <b>Start</b>, then <b>Help</b>, for the help pages "
           "on this device.</p></body></html>";
}

void showPage(HWND dialog, const std::string& html) {
    const std::u16string text = pocket::text::utf8ToUtf16Replacing(html);
    SetDlgItemTextW(dialog, IDC_HELPPAGE, text.c_str());
    WCHAR title[128] = {};
    SendDlgItemMessageW(dialog, IDC_HELPPAGE, pocket::help::HPM_GETTITLE, 128,
                        reinterpret_cast<LPARAM>(title));
    SetWindowTextW(dialog, title[0] != 0 ? title : kViewerTitle);
}

// The command line names the page: quotes and blanks around it are not part of the name.
std::u16string pageName(std::u16string_view commandLine) {
    std::u16string name(commandLine);
    while (!name.empty() && (name.front() == u' ' || name.front() == u'"')) {
        name.erase(name.begin());
    }
    while (!name.empty() && (name.back() == u' ' || name.back() == u'"')) {
        name.pop_back();
    }
    return name;
}

void showNamedPage(HWND dialog, std::u16string_view name) {
    ShownPage = name;
    if (name.empty()) {
        showPage(dialog, pocket::help::indexPage(pocket::help::devicePages()));
        return;
    }
    std::optional<std::string> html = pocket::help::readPage(name);
    showPage(dialog, html ? *html : missingPage(name));
}

// Another page: the one shown goes on the way back.
void openPage(HWND dialog, std::u16string_view name) {
    Before.push_back(ShownPage);
    showNamedPage(dialog, name);
}

void goBack(HWND dialog) {
    if (Before.empty()) {
        return;
    }
    std::u16string previous = std::move(Before.back());
    Before.pop_back();
    showNamedPage(dialog, previous);
}

HWND MakeMenuBar(HWND dialog) {
    SHMENUBARINFO mbi{};
    mbi.cbSize = sizeof mbi;
    mbi.hwndParent = dialog;
    mbi.nToolBarId = IDR_HELPMENUBAR;
    mbi.hInstRes = Instance;
    return SHCreateMenuBar(&mbi) ? mbi.hwndMB : nullptr;
}

// A link: another page of the device ("Other.htm", "file:\Windows\Other.htm"), a place on it
// ("Other.htm#part") or on this page ("#part"). Links out of the device (http:, mailto:) lead
// nowhere: the handheld's viewer has no browser behind it.
void followLink(HWND dialog, std::u16string target) {
    if (target.rfind(u"file:", 0) == 0) {
        target.erase(0, 5);
    }
    const std::size_t hash = target.find(u'#');
    const std::u16string place = hash == std::u16string::npos ? u"" : target.substr(hash + 1);
    const std::u16string page = target.substr(0, hash);
    const std::size_t colon = page.find(u':');
    if (colon != std::u16string::npos && page.find_first_of(u"\\/") > colon) {
        return;
    }
    if (!page.empty()) {
        openPage(dialog, page);
    }
    if (!place.empty()) {
        SendDlgItemMessageW(dialog, IDC_HELPPAGE, pocket::help::HPM_SCROLLTOANCHOR, 0,
                            reinterpret_cast<LPARAM>(place.c_str()));
    }
}

void onLink(HWND dialog) {
    WCHAR target[512] = {};
    SendDlgItemMessageW(dialog, IDC_HELPPAGE, pocket::help::HPM_GETLINK, 512,
                        reinterpret_cast<LPARAM>(target));
    followLink(dialog, target);
}

INT_PTR CALLBACK HelpPageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        SHINITDLGINFO init{SHIDIM_FLAGS, dialog, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN};
        SHInitDialog(&init);
        RECT client{};
        GetClientRect(dialog, &client);
        HWND page = GetDlgItem(dialog, IDC_HELPPAGE);
        MoveWindow(page, 0, 0, client.right, client.bottom, FALSE);
        MakeMenuBar(dialog);
        showNamedPage(dialog, pageName(reinterpret_cast<LPCWSTR>(lParam)));
        SetFocus(page);
        return FALSE;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
        case IDCANCEL:
            EndDialog(dialog, LOWORD(wParam));
            return TRUE;
        case IDC_HELPPAGE:
            if (HIWORD(wParam) == pocket::help::HPN_LINK) {
                onLink(dialog);
            }
            return TRUE;
        case IDM_CONTENTS:
            if (!ShownPage.empty()) {
                openPage(dialog, u"");
            }
            return TRUE;
        case IDM_BACK:
            goBack(dialog);
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int) {
    Instance = instance;
    HRSRC found =
        FindResourceW(instance, MAKEINTRESOURCEW(IDD_HELPPAGE), MAKEINTRESOURCEW(RT_DIALOG));
    auto tmpl = static_cast<LPCDLGTEMPLATEW>(LockResource(LoadResource(instance, found)));
    DialogBoxIndirectParamW(instance, tmpl, nullptr, HelpPageProc,
                            reinterpret_cast<LPARAM>(commandLine != nullptr ? commandLine : u""));
    return 0;
}
