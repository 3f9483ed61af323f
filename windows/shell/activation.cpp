// activation.cpp - which window of a program's own was last active under each of its top-level
// owners, for the handheld's SetForegroundWindow with the handle's low bit (handheld.h): the
// desktop's GetLastActivePopup names the owner itself once the owner has been activated, which
// the handheld does not count. Kept by a hook on the program's thread, set before WinMain.
#include "handheld.h"

#include <map>

namespace {

std::map<HWND, HWND> lastActiveOwned; // root owner -> its last active owned window
HHOOK hook = nullptr;

LRESULT CALLBACK RecordActivation(int code, WPARAM wParam, LPARAM lParam) {
    const auto* sent = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (code == HC_ACTION && sent->message == WM_ACTIVATE && LOWORD(sent->wParam) != WA_INACTIVE) {
        HWND root = GetAncestor(sent->hwnd, GA_ROOTOWNER);
        if (root != nullptr && root != sent->hwnd) {
            lastActiveOwned[root] = sent->hwnd;
        }
    }
    return CallNextHookEx(hook, code, wParam, lParam);
}

// The program's one user-interface thread is the one that starts it.
const bool installed = [] {
    hook = SetWindowsHookExW(WH_CALLWNDPROCRET, RecordActivation, nullptr, GetCurrentThreadId());
    return hook != nullptr;
}();

} // namespace

extern "C" HWND WINAPI pocket_handheld_LastActiveOwnedWindow(HWND owner) {
    auto found = lastActiveOwned.find(owner);
    if (found == lastActiveOwned.end() || !IsWindow(found->second) ||
        GetAncestor(found->second, GA_ROOTOWNER) != owner) {
        return nullptr;
    }
    return found->second;
}
