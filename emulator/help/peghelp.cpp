// PegHelp.exe, the device's help viewer: started with a help file's name, it shows that page's
// text full screen until "ok" is tapped. Each start opens a viewer of its own.
// Help files live in the device's Windows folder: the store's, where installs put theirs, or
// the platform's own.
#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>

#include "help_dialog.h"
#include "html_text.h"
#include "kernel/kernel.h"
#include "kernel/text.h"

namespace {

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
    return pocket::kernel::kernel().findWindowsFile(name).value_or(std::filesystem::path());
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

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int) {
    pocket::help::showHelpPage(instance, loadPage(commandLine != nullptr ? commandLine : u""));
    return 0;
}
