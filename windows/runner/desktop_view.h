// desktop_view.h - what the scenario runner reads off a real Win32 desktop from outside the
// programs: top-level windows by title, the topmost dialog, its controls by id or caption, their
// text, selection and focus, as a person (or an accessibility tool) sees them. Changes nothing.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "script_commands.h"
#include "script_report.h"

namespace pocket::winrunner {

std::wstring wide(std::u16string_view text);
std::u16string utf16(std::wstring_view text);
// A text for messages, as pocketsim shows it.
std::string shown(std::wstring_view text);
inline std::string shown(std::u16string_view text) {
    return script::shownText(text);
}
using script::describeTarget;

std::wstring className(HWND window);
// The window's own text as the window manager holds it (a caption, a button's text).
std::wstring windowText(HWND window);
// A control's text as the control gives it (WM_GETTEXT), which an edit box keeps for itself.
std::wstring controlText(HWND control);

// Top-level windows, topmost first.
std::vector<HWND> topLevelWindows();
std::vector<HWND> topLevelTitled(std::wstring_view title);
// Windows made from a dialog template, shown, topmost first.
std::vector<HWND> visibleDialogs();
HWND dialogTitled(std::wstring_view title);

struct ControlLookup {
    HWND control = nullptr;
    std::string error; // when control is null
};
// By id among every descendant; by caption among push buttons and static texts.
ControlLookup findControl(HWND dialog, const script::Target& target);

// The focus window of the thread that runs `window`.
HWND focusOfThread(HWND window);
// "#1001 \"text\"" or "a window \"title\"" or "nothing".
std::string windowName(HWND window);

POINT centreOf(HWND window);

// Where on its frame a window answers WM_NCHITTEST with `part` (HTCLOSE, HTCAPTION), found across
// its caption as the window itself says: its own code draws it. Empty when it has no such part.
RECT framePart(HWND window, LRESULT part);

} // namespace pocket::winrunner
