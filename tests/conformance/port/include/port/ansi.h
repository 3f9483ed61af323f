/* The ANSI side the fetched files are written in. The handheld has no ANSI window calls: these are
   the port layer's own, each a wrapper over the platform's wide call (port/ansi.c), with text
   converted through the desktop's usual ANSI code page (1252) and window procedures thunked so an
   ANSI procedure sees ANSI text. The generic names mean the ANSI calls here, as in the files'
   own build. */
#ifndef PORT_ANSI_H
#define PORT_ANSI_H

#ifdef __cplusplus
extern "C" {
#endif

#ifndef PORT_HAVE_WNDCLASSA
typedef struct tagWNDCLASSA {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
} WNDCLASSA, *PWNDCLASSA, *LPWNDCLASSA;
#endif
#ifndef PORT_HAVE_WNDCLASSEXA
typedef struct tagWNDCLASSEXA {
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
    HICON hIconSm;
} WNDCLASSEXA, *PWNDCLASSEXA, *LPWNDCLASSEXA;
#endif
#ifndef PORT_HAVE_CREATESTRUCTA
typedef struct tagCREATESTRUCTA {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
} CREATESTRUCTA, *LPCREATESTRUCTA;
#endif
#ifndef PORT_HAVE_MENUITEMINFOA
typedef struct tagMENUITEMINFOA {
    UINT cbSize;
    UINT fMask;
    UINT fType;
    UINT fState;
    UINT wID;
    HMENU hSubMenu;
    HBITMAP hbmpChecked;
    HBITMAP hbmpUnchecked;
    ULONG_PTR dwItemData;
    LPSTR dwTypeData;
    UINT cch;
    HBITMAP hbmpItem;
} MENUITEMINFOA, *LPMENUITEMINFOA;
typedef const MENUITEMINFOA* LPCMENUITEMINFOA;
#endif
#ifndef PORT_HAVE_MDICREATESTRUCTA
typedef struct tagMDICREATESTRUCTA {
    LPCSTR szClass;
    LPCSTR szTitle;
    HANDLE hOwner;
    int x;
    int y;
    int cx;
    int cy;
    DWORD style;
    LPARAM lParam;
} MDICREATESTRUCTA, *LPMDICREATESTRUCTA;
#endif
#ifndef PORT_HAVE_CBT_CREATEWNDA
typedef struct tagCBT_CREATEWNDA {
    CREATESTRUCTA* lpcs;
    HWND hwndInsertAfter;
} CBT_CREATEWNDA, *LPCBT_CREATEWNDA;
#endif
#ifndef PORT_HAVE_STARTUPINFOA
typedef struct _STARTUPINFOA {
    DWORD cb;
    LPSTR lpReserved;
    LPSTR lpDesktop;
    LPSTR lpTitle;
    DWORD dwX;
    DWORD dwY;
    DWORD dwXSize;
    DWORD dwYSize;
    DWORD dwXCountChars;
    DWORD dwYCountChars;
    DWORD dwFillAttribute;
    DWORD dwFlags;
    WORD wShowWindow;
    WORD cbReserved2;
    LPBYTE lpReserved2;
    HANDLE hStdInput;
    HANDLE hStdOutput;
    HANDLE hStdError;
} STARTUPINFOA, *LPSTARTUPINFOA;
#endif
#ifndef PORT_HAVE_NONCLIENTMETRICSA
typedef struct tagNONCLIENTMETRICSA {
    UINT cbSize;
    int iBorderWidth;
    int iScrollWidth;
    int iScrollHeight;
    int iCaptionWidth;
    int iCaptionHeight;
    LOGFONTA lfCaptionFont;
    int iSmCaptionWidth;
    int iSmCaptionHeight;
    LOGFONTA lfSmCaptionFont;
    int iMenuWidth;
    int iMenuHeight;
    LOGFONTA lfMenuFont;
    LOGFONTA lfStatusFont;
    LOGFONTA lfMessageFont;
    int iPaddedBorderWidth;
} NONCLIENTMETRICSA, *PNONCLIENTMETRICSA, *LPNONCLIENTMETRICSA;
#endif
#ifndef PORT_HAVE_MSGBOXPARAMSA
typedef struct tagMSGBOXPARAMSA {
    UINT cbSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCSTR lpszText;
    LPCSTR lpszCaption;
    DWORD dwStyle;
    LPCSTR lpszIcon;
    DWORD_PTR dwContextHelpId;
    MSGBOXCALLBACK lpfnMsgBoxCallback;
    DWORD dwLanguageId;
} MSGBOXPARAMSA, *PMSGBOXPARAMSA, *LPMSGBOXPARAMSA;
#endif
#ifndef PORT_HAVE_CPINFOEXA
typedef struct _cpinfoexA {
    UINT MaxCharSize;
    BYTE DefaultChar[2];
    BYTE LeadByte[12];
    WCHAR UnicodeDefaultChar;
    UINT CodePage;
    CHAR CodePageName[260];
} CPINFOEXA, *LPCPINFOEXA;
#endif
#ifndef PORT_HAVE_EDITWORDBREAKPROCA
typedef int(CALLBACK* EDITWORDBREAKPROCA)(LPSTR, int, int, int);
#endif
#ifndef PORT_HAVE_ACTCTXA
typedef struct tagACTCTXA {
    ULONG cbSize;
    DWORD dwFlags;
    LPCSTR lpSource;
    USHORT wProcessorArchitecture;
    LANGID wLangId;
    LPCSTR lpAssemblyDirectory;
    LPCSTR lpResourceName;
    LPCSTR lpApplicationName;
    HMODULE hModule;
} ACTCTXA, *PACTCTXA;
#endif

/* ---- Windows and classes ---- */
ATOM WINAPI RegisterClassA(const WNDCLASSA* wc);
ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* wc);
BOOL WINAPI UnregisterClassA(LPCSTR className, HINSTANCE instance);
BOOL WINAPI GetClassInfoA(HINSTANCE instance, LPCSTR className, WNDCLASSA* wc);
BOOL WINAPI GetClassInfoExA(HINSTANCE instance, LPCSTR className, WNDCLASSEXA* wc);
int WINAPI GetClassNameA(HWND hwnd, LPSTR name, int count);
DWORD WINAPI GetClassLongA(HWND hwnd, int index);
DWORD WINAPI SetClassLongA(HWND hwnd, int index, LONG value);
ULONG_PTR WINAPI GetClassLongPtrA(HWND hwnd, int index);
ULONG_PTR WINAPI SetClassLongPtrA(HWND hwnd, int index, LONG_PTR value);
HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x,
                            int y, int cx, int cy, HWND parent, HMENU menu, HINSTANCE instance,
                            LPVOID param);
LONG WINAPI GetWindowLongA(HWND hwnd, int index);
LONG WINAPI SetWindowLongA(HWND hwnd, int index, LONG value);
LONG_PTR WINAPI GetWindowLongPtrA(HWND hwnd, int index);
LONG_PTR WINAPI SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value);
int WINAPI GetWindowTextA(HWND hwnd, LPSTR text, int count);
int WINAPI GetWindowTextLengthA(HWND hwnd);
BOOL WINAPI SetWindowTextA(HWND hwnd, LPCSTR text);
HWND WINAPI FindWindowA(LPCSTR className, LPCSTR title);
HWND WINAPI FindWindowExA(HWND parent, HWND after, LPCSTR className, LPCSTR title);
BOOL WINAPI SetPropA(HWND hwnd, LPCSTR name, HANDLE data);
HANDLE WINAPI GetPropA(HWND hwnd, LPCSTR name);
HANDLE WINAPI RemovePropA(HWND hwnd, LPCSTR name);
LRESULT WINAPI DefWindowProcA(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
LRESULT WINAPI CallWindowProcA(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
HWND WINAPI CreateMDIWindowA(LPCSTR className, LPCSTR title, DWORD style, int x, int y, int cx,
                             int cy, HWND parent, HINSTANCE instance, LPARAM lparam);
LRESULT WINAPI DefFrameProcA(HWND hwnd, HWND client, UINT msg, WPARAM wparam, LPARAM lparam);
LRESULT WINAPI DefMDIChildProcA(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
UINT WINAPI RealGetWindowClassA(HWND hwnd, LPSTR name, UINT count);

/* ---- Messages ---- */
LRESULT WINAPI SendMessageA(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
BOOL WINAPI PostMessageA(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
BOOL WINAPI PostThreadMessageA(DWORD thread, UINT msg, WPARAM wparam, LPARAM lparam);
BOOL WINAPI SendNotifyMessageA(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
LRESULT WINAPI SendMessageTimeoutA(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam, UINT flags,
                                   UINT timeout, PDWORD_PTR result);
BOOL WINAPI SendMessageCallbackA(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam,
                                 SENDASYNCPROC callback, ULONG_PTR data);
BOOL WINAPI GetMessageA(LPMSG msg, HWND hwnd, UINT first, UINT last);
BOOL WINAPI PeekMessageA(LPMSG msg, HWND hwnd, UINT first, UINT last, UINT remove);
LRESULT WINAPI DispatchMessageA(const MSG* msg);
BOOL WINAPI IsDialogMessageA(HWND dlg, LPMSG msg);
int WINAPI TranslateAcceleratorA(HWND hwnd, HACCEL table, LPMSG msg);
UINT WINAPI RegisterWindowMessageA(LPCSTR name);
long WINAPI BroadcastSystemMessageA(DWORD flags, LPDWORD recipients, UINT msg, WPARAM wparam,
                                    LPARAM lparam);
HHOOK WINAPI SetWindowsHookExA(int id, HOOKPROC proc, HINSTANCE instance, DWORD thread);
UINT WINAPI MapVirtualKeyA(UINT code, UINT type);
SHORT WINAPI VkKeyScanA(CHAR c);
HKL WINAPI LoadKeyboardLayoutA(LPCSTR name, UINT flags);

/* ---- Dialogs ---- */
INT_PTR WINAPI DialogBoxParamA(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc,
                               LPARAM param);
INT_PTR WINAPI DialogBoxIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA tmpl, HWND owner,
                                       DLGPROC proc, LPARAM param);
HWND WINAPI CreateDialogParamA(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc,
                               LPARAM param);
HWND WINAPI CreateDialogIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA tmpl, HWND owner,
                                       DLGPROC proc, LPARAM param);
LRESULT WINAPI DefDlgProcA(HWND dlg, UINT msg, WPARAM wparam, LPARAM lparam);
UINT WINAPI GetDlgItemTextA(HWND dlg, int id, LPSTR text, int count);
BOOL WINAPI SetDlgItemTextA(HWND dlg, int id, LPCSTR text);
LRESULT WINAPI SendDlgItemMessageA(HWND dlg, int id, UINT msg, WPARAM wparam, LPARAM lparam);
int WINAPI MessageBoxExA(HWND hwnd, LPCSTR text, LPCSTR caption, UINT type, WORD language);
int WINAPI MessageBoxIndirectA(const MSGBOXPARAMSA* params);

/* ---- Menus ---- */
HMENU WINAPI LoadMenuA(HINSTANCE instance, LPCSTR name);
HMENU WINAPI LoadMenuIndirectA(const MENUTEMPLATEA* tmpl);
BOOL WINAPI AppendMenuA(HMENU menu, UINT flags, UINT_PTR id, LPCSTR item);
BOOL WINAPI InsertMenuA(HMENU menu, UINT pos, UINT flags, UINT_PTR id, LPCSTR item);
BOOL WINAPI ModifyMenuA(HMENU menu, UINT pos, UINT flags, UINT_PTR id, LPCSTR item);
int WINAPI GetMenuStringA(HMENU menu, UINT id, LPSTR text, int count, UINT flags);
BOOL WINAPI GetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, LPMENUITEMINFOA info);
BOOL WINAPI SetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFOA info);
BOOL WINAPI InsertMenuItemA(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFOA info);

/* ---- Resources ---- */
HRSRC WINAPI FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
int WINAPI LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int size);
HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name);
HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name);
HBITMAP WINAPI LoadBitmapA(HINSTANCE instance, LPCSTR name);
HANDLE WINAPI LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int cx, int cy, UINT flags);
HACCEL WINAPI LoadAcceleratorsA(HINSTANCE instance, LPCSTR name);
HACCEL WINAPI CreateAcceleratorTableA(LPACCEL accels, int count);

/* ---- Clipboard ---- */
UINT WINAPI RegisterClipboardFormatA(LPCSTR name);
int WINAPI GetClipboardFormatNameA(UINT format, LPSTR name, int count);

/* ---- System ---- */
BOOL WINAPI SystemParametersInfoA(UINT action, UINT param, PVOID value, UINT winIni);
BOOL WINAPI GetMonitorInfoA(HMONITOR monitor, LPMONITORINFO info);
int WINAPI DrawTextA(HDC dc, LPCSTR text, int count, LPRECT rect, UINT format);
HFONT WINAPI CreateFontIndirectA(const LOGFONTA* font);
int WINAPI GetObjectA(HANDLE object, int size, LPVOID buffer);
BOOL WINAPI GetTextMetricsA(HDC dc, LPTEXTMETRICA metrics);
BOOL WINAPI GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, LPSIZE size);
BOOL WINAPI GetTextExtentPointA(HDC dc, LPCSTR text, int count, LPSIZE size);
BOOL WINAPI GetCharABCWidthsA(HDC dc, UINT first, UINT last, LPABC abc);
BOOL WINAPI ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text,
                        UINT count, const INT* dx);
BOOL WINAPI TextOutA(HDC dc, int x, int y, LPCSTR text, int count);
int WINAPI EnumFontFamiliesA(HDC dc, LPCSTR family, FONTENUMPROCA proc, LPARAM lparam);
HDC WINAPI CreateMetaFileA(LPCSTR file);
HDC WINAPI CreateEnhMetaFileA(HDC dc, LPCSTR file, const RECT* rect, LPCSTR description);

/* ---- Kernel ---- */
ATOM WINAPI GlobalAddAtomA(LPCSTR name);
ATOM WINAPI GlobalFindAtomA(LPCSTR name);
UINT WINAPI GlobalGetAtomNameA(ATOM atom, LPSTR name, int size);
ATOM WINAPI AddAtomA(LPCSTR name);
ATOM WINAPI FindAtomA(LPCSTR name);
UINT WINAPI GetAtomNameA(ATOM atom, LPSTR name, int size);
HANDLE WINAPI CreateEventA(LPSECURITY_ATTRIBUTES security, BOOL manual, BOOL initial, LPCSTR name);
HANDLE WINAPI OpenEventA(DWORD access, BOOL inherit, LPCSTR name);
HANDLE WINAPI CreateSemaphoreA(LPSECURITY_ATTRIBUTES security, LONG initial, LONG max, LPCSTR name);
HANDLE WINAPI CreateMutexA(LPSECURITY_ATTRIBUTES security, BOOL owner, LPCSTR name);
BOOL WINAPI CreateProcessA(LPCSTR application, LPSTR commandLine, LPSECURITY_ATTRIBUTES process,
                           LPSECURITY_ATTRIBUTES thread, BOOL inherit, DWORD flags,
                           LPVOID environment, LPCSTR directory, LPSTARTUPINFOA startup,
                           LPPROCESS_INFORMATION info);
HMODULE WINAPI LoadLibraryA(LPCSTR name);
HMODULE WINAPI LoadLibraryExA(LPCSTR name, HANDLE file, DWORD flags);
DWORD WINAPI GetModuleFileNameA(HMODULE module, LPSTR name, DWORD size);
DWORD WINAPI GetTempPathA(DWORD size, LPSTR path);
UINT WINAPI GetTempFileNameA(LPCSTR path, LPCSTR prefix, UINT unique, LPSTR name);
HANDLE WINAPI CreateFileA(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                          DWORD creation, DWORD flags, HANDLE templateFile);
BOOL WINAPI DeleteFileA(LPCSTR name);
DWORD WINAPI GetFileAttributesA(LPCSTR name);
HANDLE WINAPI CreateActCtxA(const ACTCTXA* context);
HDESK WINAPI CreateDesktopA(LPCSTR name, LPCSTR device, void* mode, DWORD flags, DWORD access,
                            LPSECURITY_ATTRIBUTES security);
int WINAPI GetLocaleInfoA(LCID locale, LCTYPE type, LPSTR data, int size);
BOOL WINAPI GetCPInfoExA(UINT codePage, DWORD flags, LPCPINFOEXA info);
int WINAPI lstrlenA(LPCSTR text);
int WINAPI lstrcmpA(LPCSTR a, LPCSTR b);
int WINAPI lstrcmpiA(LPCSTR a, LPCSTR b);
LPSTR WINAPI lstrcpyA(LPSTR dst, LPCSTR src);
LPSTR WINAPI lstrcpynA(LPSTR dst, LPCSTR src, int count);
LPSTR WINAPI lstrcatA(LPSTR dst, LPCSTR src);
int wsprintfA(LPSTR out, LPCSTR format, ...);
int WINAPI wvsprintfA(LPSTR out, LPCSTR format, va_list args);
LPSTR WINAPI CharNextA(LPCSTR text);
LPSTR WINAPI CharPrevA(LPCSTR start, LPCSTR text);
LPSTR WINAPI CharUpperA(LPSTR text);
LPSTR WINAPI CharLowerA(LPSTR text);
BOOL WINAPI IsCharAlphaA(CHAR c);
VOID WINAPI OutputDebugStringA(LPCSTR text);

/* The generic names, as the files' own ANSI build has them. */
#undef CreateWindow
#define CreateWindow CreateWindowA
#define CreateWindowA(c, t, s, x, y, w, h, p, m, i, l)                                             \
    CreateWindowExA(0, c, t, s, x, y, w, h, p, m, i, l)
#define CreateWindowW(c, t, s, x, y, w, h, p, m, i, l)                                             \
    CreateWindowExW(0, c, t, s, x, y, w, h, p, m, i, l)
#undef CreateWindowEx
#define CreateWindowEx CreateWindowExA
#undef SendMessage
#define SendMessage SendMessageA
#undef PostMessage
#define PostMessage PostMessageA
#undef GetMessage
#define GetMessage GetMessageA
#undef PeekMessage
#define PeekMessage PeekMessageA
#undef DispatchMessage
#define DispatchMessage DispatchMessageA
#undef IsDialogMessage
#define IsDialogMessage IsDialogMessageA
#undef DefWindowProc
#define DefWindowProc DefWindowProcA
#undef DefDlgProc
#define DefDlgProc DefDlgProcA
#undef CallWindowProc
#define CallWindowProc CallWindowProcA
#undef RegisterClass
#define RegisterClass RegisterClassA
#undef RegisterClassEx
#define RegisterClassEx RegisterClassExA
#undef UnregisterClass
#define UnregisterClass UnregisterClassA
#undef GetClassInfo
#define GetClassInfo GetClassInfoA
#undef GetClassInfoEx
#define GetClassInfoEx GetClassInfoExA
#undef GetClassLong
#define GetClassLong GetClassLongA
#undef SetClassLong
#define SetClassLong SetClassLongA
#undef GetWindowLong
#define GetWindowLong GetWindowLongA
#undef SetWindowLong
#define SetWindowLong SetWindowLongA
#undef GetWindowLongPtr
#define GetWindowLongPtr GetWindowLongPtrA
#undef SetWindowLongPtr
#define SetWindowLongPtr SetWindowLongPtrA
#undef GetDlgItemText
#define GetDlgItemText GetDlgItemTextA
#undef SetDlgItemText
#define SetDlgItemText SetDlgItemTextA
#undef GetWindowText
#define GetWindowText GetWindowTextA
#undef SetWindowText
#define SetWindowText SetWindowTextA
#undef GetMenuItemInfo
#define GetMenuItemInfo GetMenuItemInfoA
#undef SetMenuItemInfo
#define SetMenuItemInfo SetMenuItemInfoA
#undef InsertMenuItem
#define InsertMenuItem InsertMenuItemA
#undef AppendMenu
#define AppendMenu AppendMenuA
#undef InsertMenu
#define InsertMenu InsertMenuA
#undef ModifyMenu
#define ModifyMenu ModifyMenuA
#undef GetMenuString
#define GetMenuString GetMenuStringA
#undef SystemParametersInfo
#define SystemParametersInfo SystemParametersInfoA
#undef LoadMenu
#define LoadMenu LoadMenuA
#undef LoadString
#define LoadString LoadStringA
#undef LoadIcon
#define LoadIcon LoadIconA
#undef LoadCursor
#define LoadCursor LoadCursorA
#undef MessageBox
#define MessageBox MessageBoxA
#undef FindWindow
#define FindWindow FindWindowA
#undef FindResource
#define FindResource FindResourceA
#undef GetModuleHandle
#define GetModuleHandle GetModuleHandleA
#undef DialogBoxParam
#define DialogBoxParam DialogBoxParamA
#undef CreateDialogParam
#define CreateDialogParam CreateDialogParamA
#undef SendDlgItemMessage
#define SendDlgItemMessage SendDlgItemMessageA
#undef MAKEINTRESOURCE
#define MAKEINTRESOURCE MAKEINTRESOURCEA
#undef WNDCLASS
#define WNDCLASS WNDCLASSA
#undef WNDCLASSEX
#define WNDCLASSEX WNDCLASSEXA
#undef MENUITEMINFO
#define MENUITEMINFO MENUITEMINFOA
#undef CREATESTRUCT
#define CREATESTRUCT CREATESTRUCTA
#define DialogBoxA(i, n, o, p) DialogBoxParamA(i, n, o, p, 0)
#define DialogBoxW(i, n, o, p) DialogBoxParamW(i, n, o, p, 0)
#define DialogBox DialogBoxA
#define CreateDialogA(i, n, o, p) CreateDialogParamA(i, n, o, p, 0)
#define CreateDialogW(i, n, o, p) CreateDialogParamW(i, n, o, p, 0)
#define CreateDialog CreateDialogA
#define DialogBoxIndirectA(i, t, o, p) DialogBoxIndirectParamA(i, t, o, p, 0)
#define DialogBoxIndirectW(i, t, o, p) DialogBoxIndirectParamW(i, t, o, p, 0)
#define CreateDialogIndirectA(i, t, o, p) CreateDialogIndirectParamA(i, t, o, p, 0)
#define CreateDialogIndirectW(i, t, o, p) CreateDialogIndirectParamW(i, t, o, p, 0)

#ifdef __cplusplus
}
#endif

#endif /* PORT_ANSI_H */
