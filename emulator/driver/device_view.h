// device_view.h - what the script driver looks up in a running device: dialogs, their controls,
// top-level windows by title, programs by name. Read-only, through pocket/inspect.h; input goes
// through pocket::Device. Leaves out drawing (the renderer's) and the commands themselves
// (driver.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <windows.h>

#include "pocket/device.h"
#include "pocket/inspect.h"
#include "script_commands.h"
#include "script_report.h"

namespace pocket::driver {

using inspect::WindowView;

// The visible dialogs, front first (windows made from a dialog template; menu bars and pop-up
// menus are not dialogs).
std::vector<WindowView> visibleDialogs();
// The frontmost visible dialog, or the frontmost visible dialog with this title.
std::optional<WindowView> topDialog();
std::optional<WindowView> dialogTitled(std::u16string_view title);

// A control of a dialog by #ID or by the exact caption of a push button or static; an error
// message when there is none or more than one.
struct ControlLookup {
    std::optional<WindowView> control;
    std::string error;
};
ControlLookup findControl(HWND dialog, const script::Target& target);

// Top-level windows with this title, front first.
std::vector<WindowView> topLevelTitled(std::u16string_view title);

// The last process started under this name (case-insensitive, ".exe" optional), or none.
std::optional<ProcessInfo> lastProcessNamed(const Device& device, std::u16string_view name);
bool sameProgramName(std::u16string_view a, std::u16string_view b);

// The centre of a window on screen.
POINT centreOf(const WindowView& window);

// A text as a script would write it, quoted, long texts shortened with their length.
using script::describeTarget;
using script::shownText;

// Whether two registry key paths name the same key ("HKLM\..." and "HKEY_LOCAL_MACHINE\...").
bool sameKeyPath(std::u16string_view a, std::u16string_view b);

} // namespace pocket::driver
