// device_view.h - what the script driver looks up in a running device: dialogs, their controls,
// top-level windows by title, programs by name, menus. Read-only; input goes through
// pocket::Device. Leaves out drawing (the renderer's) and the commands themselves (driver.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <windows.h>

#include "runtime/kernel.h"
#include "script_commands.h"
#include "script_report.h"

namespace pocket::driver {

// The visible dialogs, front first (windows made from a dialog template; menu bars and pop-up
// menus are not dialogs).
std::vector<kernel::Window*> visibleDialogs();
// The frontmost visible dialog, or the frontmost visible dialog with this title.
kernel::Window* topDialog();
kernel::Window* dialogTitled(std::u16string_view title);

// A control of a dialog by #ID or by the exact caption of a push button or static; an error
// message when there is none or more than one.
struct ControlLookup {
    kernel::Window* control = nullptr;
    std::string error;
};
ControlLookup findControl(const kernel::Window& dialog, const script::Target& target);

// Top-level windows with this title, front first.
std::vector<kernel::Window*> topLevelTitled(std::u16string_view title);

// The last process started under this name (case-insensitive, ".exe" optional), or null.
const kernel::Process* lastProcessNamed(std::u16string_view name);
bool sameProgramName(std::u16string_view a, std::u16string_view b);

// The centre of a window on screen.
POINT centreOf(const kernel::Window& window);

// The open pop-up menus, front first.
std::vector<kernel::Window*> openPopupMenus();

// A text as a script would write it, quoted, long texts shortened with their length.
using script::describeTarget;
using script::shownText;

// Whether two registry key paths name the same key ("HKLM\..." and "HKEY_LOCAL_MACHINE\...").
bool sameKeyPath(std::u16string_view a, std::u16string_view b);

} // namespace pocket::driver
