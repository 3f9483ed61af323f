// help_dialog.h - the help viewer's one dialog, shared by the device's viewer and the desktop
// edition's: a page's text in a read-only box filling the screen, titled with the page's title,
// until "ok" or Escape. Finding and reading the page is each viewer's own.
#pragma once

#include <windows.h>

#include "html_text.h"

namespace pocket::help {

// Runs dialog IDD_HELPVIEW of `instance` modally on the page.
void showHelpPage(HINSTANCE instance, const PageText& page);

} // namespace pocket::help
