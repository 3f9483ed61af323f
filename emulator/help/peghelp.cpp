// PegHelp.exe, the device's help viewer: started with a help file's name, it shows that page's
// text full screen until "ok" is tapped. Each start opens a viewer of its own.
// Help files live in the device's Windows folder (the programs folder of the emulator).
#include <aygshell.h>
#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>

#include "html_text.h"
#include "kernel/kernel.h"
#include "kernel/text.h"
#include "peghelp_ids.h"

namespace {

constexpr char16_t kViewerTitle[] = u"Help";

// Only the file's own name is used: a help file is always in the Windows folder.
std::filesystem::path helpFilePath(std::u16string_view commandLine) {
    std::u16string name(commandLine);
    while (!name.empty() && (name.front() == u' ' || name.front() == u'"')) {
        name.erase(name.begin());
    }
    while (!name.empty() && (name.back() == u' ' || name.back() == u'"')) {
        name.pop_back();
    }
    if (auto slash = name.find_last_of(u"\\/"); slash != std::u16string::npos) {
        name = name.substr(slash + 1);
    }
    if (name.empty() || name == u"." || name == u"..") {
        return {};
    }
    return pocket::kernel::kernel().programsDir / pocket::kernel::toUtf8(name);
}

pocket::help::PageText loadPage(std::u16string_view commandLine) {
    std::filesystem::path path = helpFilePath(commandLine);
    std::ifstream in(path, std::ios::binary);
    if (path.empty() || !in) {
        std::u16string shown(commandLine.empty() ? u"(no file)" : commandLine);
        return {u"Help", u"The help file " + shown + u" could not be found."};
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return pocket::help::pageTextFromHtml(bytes.str());
}

struct ViewerStart {
    std::u16string commandLine;
};

INT_PTR CALLBACK HelpDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        SHINITDLGINFO init{SHIDIM_FLAGS, dialog, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN};
        SHInitDialog(&init);
        auto* start = reinterpret_cast<const ViewerStart*>(lParam);
        pocket::help::PageText page = loadPage(start->commandLine);
        std::u16string title = page.title.empty() ? std::u16string(kViewerTitle) : page.title;
        SetWindowTextW(dialog, title.c_str());
        RECT client{};
        GetClientRect(dialog, &client);
        HWND text = GetDlgItem(dialog, IDC_HELPTEXT);
        MoveWindow(text, 0, 0, client.right, client.bottom, FALSE);
        SetWindowTextW(text, page.body.c_str());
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

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int) {
    HRSRC found =
        FindResourceW(instance, MAKEINTRESOURCEW(IDD_HELPVIEW), MAKEINTRESOURCEW(RT_DIALOG));
    auto tmpl = static_cast<LPCDLGTEMPLATEW>(LockResource(LoadResource(instance, found)));
    ViewerStart start{commandLine != nullptr ? commandLine : u""};
    DialogBoxIndirectParamW(instance, tmpl, nullptr, HelpDialogProc,
                            reinterpret_cast<LPARAM>(&start));
    return 0;
}
