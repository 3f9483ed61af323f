// MessageBoxW on the device: a small modal dialog of the platform's own, its text wrapped above a
// row of the buttons uType asks for, centred in the work area and captioned in the navigation
// bar. Leaves out icons, help buttons and the system-modal and service flags.
#pragma once

#include <windows.h>

#include <string>

#include "resources/dialog_template.h"

namespace pocket::dialog {

// The message box's dialog for the text, caption and buttons: a pure function, so that a test
// can look at what it lays out. The buttons' ids are what MessageBoxW answers.
resources::DialogTemplate messageBoxTemplate(std::u16string_view text, std::u16string_view caption,
                                             UINT type);

} // namespace pocket::dialog
