// The navigation bar's "ok" on the desktop: a dialog that asks the shell for it gets a close box
// on its caption (the caption stands for the navigation bar), which sends the dialog IDOK as the
// handheld's "ok" does. The window keeps kDoneButtonProperty while it has one, so that the
// scenario runner can tell this box from a close box of the dialog's own.
#pragma once

inline constexpr wchar_t kDoneButtonProperty[] = L"pocket_desktop_done_button";
