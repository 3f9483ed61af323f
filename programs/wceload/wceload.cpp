// wceload.exe, the device's cabinet installer: started with a cabinet's device path, it installs
// the cabinet (see installer.h), removes it from the device unless told /nodelete, leaves what
// became of it for the device under the installer's results key, tells the debugger's output
// and, unless told /noui, shows it. Exit code 0 installed, 1 not. With /recover (the device's
// start does this after a crash) it puts right what installs and removals that were cut off
// left, one result each ("wceload: recover: ..." in the debugger's output); exit code 0 when all
// were put right.
#include <aygshell.h>
#include <windows.h>

#include <string>

#include "install/installer.h"
#include "resource.h"
#include "runtime/kernel.h"
#include "registry/text.h"

namespace {

struct Request {
    bool ui = true;
    bool keepCabinet = false;
    bool recover = false;
    std::u16string cabinet; // device path
};

Request readCommandLine(std::u16string_view line) {
    Request r;
    size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && line[at] == u' ') {
            ++at;
        }
        if (at >= line.size()) {
            break;
        }
        std::u16string word;
        if (line[at] == u'"') {
            size_t close = line.find(u'"', at + 1);
            close = close == std::u16string_view::npos ? line.size() : close;
            word = line.substr(at + 1, close - at - 1);
            at = close + 1;
        } else {
            size_t end = line.find(u' ', at);
            end = end == std::u16string_view::npos ? line.size() : end;
            word = line.substr(at, end - at);
            at = end;
        }
        if (pocket::registry::equalsNoCase(word, u"/noui")) {
            r.ui = false;
        } else if (pocket::registry::equalsNoCase(word, u"/nodelete")) {
            r.keepCabinet = true;
        } else if (pocket::registry::equalsNoCase(word, u"/recover")) {
            r.recover = true;
        } else {
            r.cabinet = word;
        }
    }
    return r;
}

INT_PTR CALLBACK ResultDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        SHINITDLGINFO init{SHIDIM_FLAGS, dialog, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN};
        SHInitDialog(&init);
        SetDlgItemTextW(dialog, IDC_RESULTTEXT, reinterpret_cast<LPCWSTR>(lParam));
        // The text is to be read, not replaced: the focus without the whole of it selected,
        // which the dialog manager's own first focus would do.
        HWND text = GetDlgItem(dialog, IDC_RESULTTEXT);
        SetFocus(text);
        SendMessageW(text, EM_SETSEL, 0, 0);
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

// Leaves one outcome for the device to read: the results key's subkey N, with "Result" (0 done,
// 1 not), "Message" and "Cabinet" (the cabinet's device path; empty for a recovery).
void ReportResult(int n, bool ok, const std::u16string& message, const std::u16string& cabinet) {
    std::u16string key(pocket::store::kInstallResultsKey);
    key =
        key.substr(key.find(u'\\') + 1) + u"\\" + pocket::registry::ansiToUtf16(std::to_string(n));
    HKEY h = nullptr;
    DWORD disposition = 0;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, 0, nullptr, &h,
                        &disposition) != ERROR_SUCCESS) {
        return;
    }
    DWORD result = ok ? 0 : 1;
    RegSetValueExW(h, u"Result", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&result), 4);
    RegSetValueExW(h, u"Message", 0, REG_SZ, reinterpret_cast<const BYTE*>(message.c_str()),
                   static_cast<DWORD>((message.size() + 1) * 2));
    RegSetValueExW(h, u"Cabinet", 0, REG_SZ, reinterpret_cast<const BYTE*>(cabinet.c_str()),
                   static_cast<DWORD>((cabinet.size() + 1) * 2));
    RegCloseKey(h);
}

void showResult(HINSTANCE instance, const std::u16string& text) {
    HRSRC found =
        FindResourceW(instance, MAKEINTRESOURCEW(IDD_INSTALLRESULT), MAKEINTRESOURCEW(RT_DIALOG));
    auto tmpl = static_cast<LPCDLGTEMPLATEW>(LockResource(LoadResource(instance, found)));
    DialogBoxIndirectParamW(instance, tmpl, nullptr, ResultDialogProc,
                            reinterpret_cast<LPARAM>(text.c_str()));
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int) {
    using namespace pocket;
    Request request = readCommandLine(commandLine != nullptr ? commandLine : u"");
    const store::Store& store = kernel::kernel().store;
    store::DeviceFolder folder{store.root().parent_path()};
    if (request.recover) {
        bool all = true;
        int n = 0;
        for (const install::Outcome& o : install::recoverInstalls(folder)) {
            std::u16string message = text::utf8ToUtf16(o.message).value_or(u"?");
            std::u16string line =
                u"wceload: recover: " + std::u16string(o.ok ? u"" : u"failed: ") + message;
            OutputDebugStringW(line.c_str());
            ReportResult(++n, o.ok, message, u"");
            all = all && o.ok;
        }
        return all ? 0 : 1;
    }
    install::Outcome outcome;
    auto host = store.hostPath(request.cabinet);
    if (request.cabinet.empty()) {
        outcome.message = "no cabinet was named";
    } else if (auto* bad = std::get_if<store::PathError>(&host)) {
        outcome.message = bad->message;
    } else {
        outcome = install::installCabinet(folder, std::get<std::filesystem::path>(host));
        if (!request.keepCabinet) {
            std::error_code ec;
            std::filesystem::remove(std::get<std::filesystem::path>(host), ec);
        }
    }
    std::u16string name = request.cabinet.substr(request.cabinet.find_last_of(u'\\') + 1);
    std::u16string message = text::utf8ToUtf16(outcome.message).value_or(u"?");
    std::u16string line =
        u"wceload: " + name + u": " + (outcome.ok ? u"" : u"not installed: ") + message;
    OutputDebugStringW(line.c_str());
    ReportResult(1, outcome.ok, message, request.cabinet);
    if (request.ui) {
        showResult(instance, outcome.ok
                                 ? text::utf8ToUtf16(outcome.message).value_or(u"")
                                 : u"Installation of " + name + u" was unsuccessful.\r\n\r\n" +
                                       text::utf8ToUtf16(outcome.message).value_or(u""));
    }
    return outcome.ok ? 0 : 1;
}
