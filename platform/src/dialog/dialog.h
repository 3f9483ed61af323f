// Dialogs made from templates: the state the dialog manager keeps with a dialog window, and the
// geometry the renderer and the shell share with it. Leaves out property sheets.
#pragma once

#include <windows.h>

#include "resources/dialog_template.h"
#include "windowing/window.h"

namespace pocket::dialog {

// Dialog units to pixels, with the fixed base units of the device (6 x 13).
inline constexpr int kBaseUnitX = 6;
inline int dluToPixelsX(int dlu) {
    return MulDiv(dlu, kBaseUnitX, 4);
}
inline int dluToPixelsY(int dlu) {
    return MulDiv(dlu, 13, 8);
}

inline constexpr int kCloseBoxSize = 14;

// What the dialog manager keeps with a dialog; its procedure is in the window's DWLP_DLGPROC.
struct DialogState final : kernel::WindowExtension {
    bool modal = false;
    bool fromTemplate = false; // made from a template (not a window of a DefDlgProc class)
    bool ended = false;        // EndDialog was called
    INT_PTR result = 0;        // what EndDialog gave
    HWND savedFocus = nullptr; // the focus control while the dialog is inactive
    int defaultId = IDOK;      // DM_GETDEFID: the BS_DEFPUSHBUTTON found at creation, or the one
                               // DM_SETDEFID named, else IDOK
    bool hasDefault = false;   // defaultId was found or named, not IDOK by default
    bool doneButton = false;   // asked the shell for the navigation bar's "ok" button
};

// Runs a dialog modally from its parsed template, as DialogBoxIndirectParamW runs a program's:
// the dialogs the platform makes itself (the message box) come this way.
INT_PTR runModalDialog(HINSTANCE instance, const resources::DialogTemplate& tmpl, HWND owner,
                       DLGPROC proc, LPARAM param);

// The dialog state of a window, or nullptr when it is not a dialog.
DialogState* dialogOf(HWND hwnd);
bool isDialog(const kernel::Window& window);

// The close box of a dialog with a caption and WS_SYSMENU, in screen pixels; empty otherwise.
RECT closeBoxRect(const kernel::Window& window);

} // namespace pocket::dialog
