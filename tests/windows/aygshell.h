/* For compiling the device program against the desktop Win32 headers, which lack the handheld
   shell: the platform's declarations of its three calls, over the real <windows.h>. */
#ifndef POCKET_WINDOWS_CHECK_AYGSHELL_H
#define POCKET_WINDOWS_CHECK_AYGSHELL_H
#include "../../platform/include/aygshell.h"
#endif
