/* Included before each device source for the check against the desktop Win32 headers. The
   handheld's WinMain takes the wide command line; the desktop headers declare that entry as
   wWinMain and keep WinMain for the ANSI one, so the device's entry is checked under that name. */
#include <windows.h>
#define WinMain wWinMain
