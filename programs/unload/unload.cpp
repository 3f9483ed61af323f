// unload.exe, Remove Programs: started with a program's name it removes that program at once;
// started without one it lists the installed programs, and tapping one and then "Remove" asks
// before removing it. A program that is running is not removed: it is to be closed first, as the
// handheld asks. Exit code 0, or 1 when a program named on the command line was not removed.
#include <aygshell.h>
#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "install/installer.h"
#include "resource.h"
#include "runtime/kernel.h"
#include "registry/text.h"

namespace {

std::vector<pocket::install::InstalledProgram> Programs; // what the list shows
int Selected = -1;                                       // index into Programs, or none
HINSTANCE Instance = nullptr;

pocket::store::DeviceFolder deviceFolder() {
    return pocket::store::DeviceFolder{pocket::kernel::kernel().store.root().parent_path()};
}

LPCDLGTEMPLATEW dialogTemplate(int id) {
    HRSRC found = FindResourceW(Instance, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(RT_DIALOG));
    return static_cast<LPCDLGTEMPLATEW>(LockResource(LoadResource(Instance, found)));
}

void reportRemoval(const pocket::install::Outcome& outcome) {
    std::u16string line = u"unload: " + pocket::text::utf8ToUtf16(outcome.message).value_or(u"?");
    OutputDebugStringW(line.c_str());
}

// Shows one choice per installed program, the selected one checked.
void FillList(HWND dialog) {
    Programs = pocket::install::installedPrograms();
    if (Selected >= static_cast<int>(Programs.size())) {
        Selected = -1;
    }
    for (int i = 0; i < kProgramSlots; ++i) {
        HWND button = GetDlgItem(dialog, IDC_PROGRAM0 + i);
        bool used = i < static_cast<int>(Programs.size());
        SetWindowTextW(button, used ? Programs[i].appName.c_str() : u"");
        SendMessageW(button, BM_SETCHECK, i == Selected ? BST_CHECKED : BST_UNCHECKED, 0);
        ShowWindow(button, used ? SW_SHOW : SW_HIDE);
    }
    SetDlgItemTextW(dialog, IDC_REMOVEHEADING,
                    Programs.empty() ? u"No programs are installed."
                                     : u"Programs in storage memory:");
    EnableWindow(GetDlgItem(dialog, IDC_REMOVE), Selected >= 0);
}

INT_PTR CALLBACK ConfirmDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        SHINITDLGINFO init{SHIDIM_FLAGS, dialog, 0};
        SHInitDialog(&init);
        std::u16string text = u"The selected program, " +
                              *reinterpret_cast<const std::u16string*>(lParam) +
                              u", will be permanently removed. Remove it?";
        SetDlgItemTextW(dialog, IDC_CONFIRMTEXT, text.c_str());
        return TRUE;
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

// Whether a process runs a module from the program's folder: removing its files from under it
// would leave it running with its help and its shortcut gone.
bool IsRunning(std::u16string_view appName) {
    std::u16string installDir;
    for (const pocket::install::InstalledProgram& p : pocket::install::installedPrograms()) {
        if (p.appName == appName) {
            installDir = p.installDir;
        }
    }
    std::optional<std::filesystem::path> folder =
        installDir.empty() ? std::nullopt : pocket::kernel::kernel().store.existing(installDir);
    if (!folder) {
        return false;
    }
    std::error_code ec;
    const std::filesystem::path inside = std::filesystem::weakly_canonical(*folder, ec);
    for (const auto& process : pocket::kernel::kernel().processes) {
        if (process->running && !process->image.empty() &&
            std::filesystem::weakly_canonical(process->image.parent_path(), ec) == inside) {
            return true;
        }
    }
    return false;
}

std::u16string RunningText(std::u16string_view appName) {
    return std::u16string(appName) + u" is running. Close it first, then remove it.";
}

void RemoveSelected(HWND dialog) {
    if (Selected < 0) {
        return;
    }
    std::u16string name = Programs[Selected].appName;
    if (IsRunning(name)) {
        MessageBoxW(dialog, RunningText(name).c_str(), u"Remove Programs", MB_OK | MB_ICONWARNING);
        return;
    }
    if (DialogBoxIndirectParamW(Instance, dialogTemplate(IDD_CONFIRMREMOVE), dialog,
                                ConfirmDialogProc, reinterpret_cast<LPARAM>(&name)) != IDOK) {
        return;
    }
    reportRemoval(pocket::install::removeProgram(deviceFolder(), name));
    Selected = -1;
    FillList(dialog);
}

INT_PTR CALLBACK RemoveProgramsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: {
        SHINITDLGINFO init{SHIDIM_FLAGS, dialog, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN};
        SHInitDialog(&init);
        FillList(dialog);
        return TRUE;
    }
    case WM_COMMAND: {
        int id = LOWORD(wParam);
        switch (id) {
        case IDOK:
        case IDCANCEL:
            EndDialog(dialog, id);
            return TRUE;
        case IDC_REMOVE:
            RemoveSelected(dialog);
            return TRUE;
        }
        if (id >= IDC_PROGRAM0 && id < IDC_PROGRAM0 + kProgramSlots) {
            Selected = id - IDC_PROGRAM0;
            FillList(dialog);
            return TRUE;
        }
        return FALSE;
    }
    }
    return FALSE;
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int) {
    Instance = instance;
    std::u16string name = commandLine != nullptr ? commandLine : u"";
    while (!name.empty() && (name.front() == u' ' || name.front() == u'"')) {
        name.erase(name.begin());
    }
    while (!name.empty() && (name.back() == u' ' || name.back() == u'"')) {
        name.pop_back();
    }
    if (!name.empty()) {
        if (IsRunning(name)) {
            std::u16string line = u"unload: " + RunningText(name);
            OutputDebugStringW(line.c_str());
            return 1;
        }
        pocket::install::Outcome outcome = pocket::install::removeProgram(deviceFolder(), name);
        reportRemoval(outcome);
        return outcome.ok ? 0 : 1;
    }
    DialogBoxIndirectParamW(instance, dialogTemplate(IDD_REMOVEPROGRAMS), nullptr,
                            RemoveProgramsDialogProc, 0);
    return 0;
}
