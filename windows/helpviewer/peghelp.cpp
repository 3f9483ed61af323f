// PegHelp.exe for the desktop edition: the handheld's help viewer, which the desktop does not
// have, as a desktop program over the shell stand-in. Started with a help file's name, it shows
// that page's text full screen until it is closed (Escape). The page is looked for beside the
// viewer, as the handheld keeps help files in its Windows folder. Each start is recorded in the
// launch log, as the handheld's kernel records every start.
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "help_dialog.h"
#include "html_text.h"
#include "launch_log.h"

namespace {

constexpr wchar_t kViewerName[] = L"PegHelp.exe";

std::wstring trimmed(std::wstring s) {
    while (!s.empty() && (s.front() == L' ' || s.front() == L'"')) {
        s.erase(s.begin());
    }
    while (!s.empty() && (s.back() == L' ' || s.back() == L'"')) {
        s.pop_back();
    }
    return s;
}

// The desktop puts the program's name first unless the starter gave a command line of its own,
// as the handheld's programs do ("Stashpoint.htm"): what follows this viewer's name, or all of it.
std::wstring argumentsOf(const wchar_t* commandLine) {
    std::wstring line = commandLine != nullptr ? commandLine : L"";
    size_t end = line.empty() ? 0 : line.front() == L'"' ? line.find(L'"', 1) : line.find(L' ');
    std::wstring first = line.substr(0, end == std::wstring::npos ? end : end + 1);
    first = trimmed(first);
    size_t slash = first.find_last_of(L"\\/");
    std::wstring name = slash == std::wstring::npos ? first : first.substr(slash + 1);
    if (_wcsicmp(name.c_str(), kViewerName) == 0 || _wcsicmp(name.c_str(), L"PegHelp") == 0) {
        line = end == std::wstring::npos ? L"" : line.substr(end + 1);
        while (!line.empty() && line.front() == L' ') {
            line.erase(line.begin());
        }
    }
    return line;
}

std::wstring ownFolder() {
    wchar_t path[MAX_PATH] = L"";
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, n);
    return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

// Only the file's own name is used: a help file is always beside the viewer.
pocket::help::PageText loadPage(const std::wstring& arguments) {
    std::wstring name = trimmed(arguments);
    if (size_t slash = name.find_last_of(L"\\/"); slash != std::wstring::npos) {
        name = name.substr(slash + 1);
    }
    std::ifstream in;
    if (!name.empty() && name != L"." && name != L"..") {
        in.open(std::filesystem::path(ownFolder() + name), std::ios::binary);
    }
    if (!in) {
        std::u16string shown(arguments.begin(), arguments.end());
        return {u"Help", u"The help file " + (shown.empty() ? u"(no file)" : shown) +
                             u" could not be found."};
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return pocket::help::pageTextFromHtml(bytes.str());
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    std::wstring arguments = argumentsOf(GetCommandLineW());
    appendLaunch(launchLogOfEnvironment(), kViewerName, arguments);
    pocket::help::showHelpPage(instance, loadPage(arguments));
    return 0;
}
