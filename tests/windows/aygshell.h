/* The handheld shell's three calls, their records and constants, for checking the device program
   against a desktop Win32 SDK, which has no handheld shell of its own. Declarations only. */
#ifndef STASHPOINT_TEST_AYGSHELL_H
#define STASHPOINT_TEST_AYGSHELL_H

/* The handheld's entry takes a wide command line; a desktop SDK declares an ANSI one under the
   same name, which is moved aside here so the program's own entry can be checked. The device
   program includes this header before <windows.h>. */
#define WinMain DesktopAnsiWinMain
#include <windows.h>
#undef WinMain

/* SHInitDialog */
#define SHIDIM_FLAGS 0x0001
#define SHIDIF_DONEBUTTON 0x0001
#define SHIDIF_SIZEDLG 0x0002
#define SHIDIF_SIZEDLGFULLSCREEN 0x0004
#define SHIDIF_SIPDOWN 0x0008
#define SHIDIF_FULLSCREENNOMENUBAR 0x0010

/* The handheld's core constants that a desktop SDK lacks. */
#ifndef SPI_APPBUTTONCHANGE
#define SPI_APPBUTTONCHANGE 228
#endif
#ifndef VK_APP1
#define VK_APP1 0xC1
#define VK_APP2 0xC2
#define VK_APP3 0xC3
#define VK_APP4 0xC4
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct tagSHINITDLGINFO {
    DWORD dwMask;
    HWND hDlg;
    DWORD dwFlags;
} SHINITDLGINFO, *PSHINITDLGINFO;

typedef struct tagSHMENUBARINFO {
    DWORD cbSize;
    HWND hwndParent;
    DWORD dwFlags;
    UINT nToolBarId;
    HINSTANCE hInstRes;
    int nBmpId;
    int cBmpImages;
    HWND hwndMB;
} SHMENUBARINFO, *PSHMENUBARINFO;

typedef struct {
    DWORD cbSize;
    HWND hwndLastFocus;
    UINT fSipUp : 1;
    UINT fSipOnDeactivation : 1;
    UINT fActive : 1;
    UINT fReserved : 29;
} SHACTIVATEINFO, *PSHACTIVATEINFO;

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nShowCmd);

BOOL WINAPI SHInitDialog(PSHINITDLGINFO pshidi);
BOOL WINAPI SHCreateMenuBar(SHMENUBARINFO* pmbi);
BOOL WINAPI SHHandleWMSettingChange(HWND hwnd, WPARAM wParam, LPARAM lParam, SHACTIVATEINFO* psai);

#ifdef __cplusplus
}
#endif

/* The record sizes this SDK build must agree on with the device build. */
#ifdef __cplusplus
static_assert(sizeof(SHMENUBARINFO) == 48, "SHMENUBARINFO is 48 bytes on x86-64");
#endif

#endif
