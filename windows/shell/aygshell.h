/* The handheld shell on the Win32 desktop: the declarations of its three calls, as the handheld
   has them, over the real <windows.h>. The calls are our desktop stand-ins (shell.cpp). */
#ifndef POCKET_WINDOWS_AYGSHELL_H
#define POCKET_WINDOWS_AYGSHELL_H

#include "handheld.h"

/* The records, flags and menu-bar resource words are the handheld's, as the emulated platform
   declares them. */
#include "../../platform/include/aygshell.h"

#endif /* POCKET_WINDOWS_AYGSHELL_H */
