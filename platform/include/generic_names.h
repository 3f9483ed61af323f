/* The generic names a Unicode program of the handheld writes (CreateWindow, SendMessage,
   LoadString ...), each the platform's wide call, as the handheld's headers define them when
   UNICODE is defined (device programs are built so). Without UNICODE none is defined: the
   platform has no ANSI window calls. Included by <windows.h>; grouped as the calls are. */
#ifndef POCKET_GENERIC_NAMES_H
#define POCKET_GENERIC_NAMES_H

#ifdef UNICODE

/* Records */
#define WNDCLASS WNDCLASSW
#define LPWNDCLASS LPWNDCLASSW
#define CREATESTRUCT CREATESTRUCTW
#define LPCREATESTRUCT LPCREATESTRUCTW
#define STARTUPINFO STARTUPINFOW
#define LPSTARTUPINFO LPSTARTUPINFOW

/* Windows and classes */
#define RegisterClass RegisterClassW
#define UnregisterClass UnregisterClassW
#define GetClassInfo GetClassInfoW
#define GetClassLong GetClassLongW
#define SetClassLong SetClassLongW
#define CreateWindowEx CreateWindowExW
#define CreateWindowW(className, windowName, style, x, y, width, height, parent, menu, instance,   \
                      param)                                                                       \
    CreateWindowExW(0L, className, windowName, style, x, y, width, height, parent, menu, instance, \
                    param)
#define CreateWindow CreateWindowW
#define FindWindow FindWindowW
#define SetWindowText SetWindowTextW
#define GetWindowText GetWindowTextW
#define GetWindowTextLength GetWindowTextLengthW
#define DefWindowProc DefWindowProcW
#define CallWindowProc CallWindowProcW
#define GetWindowLong GetWindowLongW
#define SetWindowLong SetWindowLongW
#define GetClassName GetClassNameW

/* Messages */
#define GetMessage GetMessageW
#define PeekMessage PeekMessageW
#define DispatchMessage DispatchMessageW
#define PostMessage PostMessageW
#define PostThreadMessage PostThreadMessageW
#define SendMessage SendMessageW
#define OutputDebugString OutputDebugStringW

/* Dialogs and message boxes */
#define DialogBoxIndirectParam DialogBoxIndirectParamW
#define DialogBoxIndirectW(instance, dialogTemplate, parent, procedure)                            \
    DialogBoxIndirectParamW(instance, dialogTemplate, parent, procedure, 0L)
#define DialogBoxIndirect DialogBoxIndirectW
#define CreateDialogIndirectParam CreateDialogIndirectParamW
#define CreateDialogIndirectW(instance, dialogTemplate, parent, procedure)                         \
    CreateDialogIndirectParamW(instance, dialogTemplate, parent, procedure, 0L)
#define CreateDialogIndirect CreateDialogIndirectW
#define DialogBoxParam DialogBoxParamW
#define DialogBoxW(instance, templateName, parent, procedure)                                      \
    DialogBoxParamW(instance, templateName, parent, procedure, 0L)
#define DialogBox DialogBoxW
#define CreateDialogParam CreateDialogParamW
#define CreateDialogW(instance, templateName, parent, procedure)                                   \
    CreateDialogParamW(instance, templateName, parent, procedure, 0L)
#define CreateDialog CreateDialogW
#define IsDialogMessage IsDialogMessageW
#define SetDlgItemText SetDlgItemTextW
#define GetDlgItemText GetDlgItemTextW
#define SendDlgItemMessage SendDlgItemMessageW
#define MessageBox MessageBoxW

/* Resources */
#define FindResource FindResourceW
#define LoadString LoadStringW
#define LoadIcon LoadIconW
#define LoadCursor LoadCursorW
#define LoadBitmap LoadBitmapW
#define LoadAccelerators LoadAcceleratorsW
#define TranslateAccelerator TranslateAcceleratorW
#define LoadMenu LoadMenuW

/* Processes, threads and events */
#define CreateProcess CreateProcessW
#define GetModuleHandle GetModuleHandleW
#define CreateEvent CreateEventW

/* Strings */
#define wsprintf wsprintfW
#define wvsprintf wvsprintfW
#define lstrlen lstrlenW
#define lstrcmp lstrcmpW
#define lstrcmpi lstrcmpiW
#define lstrcpy lstrcpyW
#define lstrcpyn lstrcpynW
#define lstrcat lstrcatW

/* Clipboard */
#define RegisterClipboardFormat RegisterClipboardFormatW
#define GetClipboardFormatName GetClipboardFormatNameW

/* Registry */
#define RegCreateKeyEx RegCreateKeyExW
#define RegOpenKeyEx RegOpenKeyExW
#define RegQueryValueEx RegQueryValueExW
#define RegSetValueEx RegSetValueExW
#define RegDeleteValue RegDeleteValueW
#define RegDeleteKey RegDeleteKeyW

#endif /* UNICODE */

#endif /* POCKET_GENERIC_NAMES_H */
