/* Included before each device source for the check against the desktop Win32 headers: what the
   handheld's headers have beyond the desktop's. The handheld's WinMain takes the wide command
   line; the desktop headers declare that entry as wWinMain and keep WinMain for the ANSI one, so
   the device's entry is checked under that name. */
#include <windows.h>
#define WinMain wWinMain

/* The hardware application buttons and the notice that their assignment changed. */
#ifndef VK_APP1
#define VK_APP1 0xC1
#define VK_APP2 0xC2
#define VK_APP3 0xC3
#define VK_APP4 0xC4
#define VK_APP5 0xC5
#define VK_APP6 0xC6
#endif
#ifndef SPI_APPBUTTONCHANGE
#define SPI_APPBUTTONCHANGE 228
#endif
