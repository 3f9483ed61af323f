/* Wide and neutral calls the fetched files make that the platform's headers do not declare (yet),
   with the platform's documented signatures. A declaration here only lets a file compile: whether
   the call exists is decided when the test is linked (a call the platform does not export ends
   its test function as "could not run"). When the platform declares one of these, the two
   declarations must agree; if they do not, the compiler says so here: delete the line. */
#ifndef PORT_CALLS_H
#define PORT_CALLS_H

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Windows, classes and their longs ---- */
ATOM WINAPI RegisterClassExW(const WNDCLASSEXW* wc);
BOOL WINAPI UnregisterClassW(LPCWSTR className, HINSTANCE instance);
BOOL WINAPI GetClassInfoW(HINSTANCE instance, LPCWSTR className, WNDCLASSW* wc);
BOOL WINAPI GetClassInfoExW(HINSTANCE instance, LPCWSTR className, WNDCLASSEXW* wc);
int WINAPI GetClassNameW(HWND hwnd, LPWSTR name, int count);
DWORD WINAPI GetClassLongW(HWND hwnd, int index);
DWORD WINAPI SetClassLongW(HWND hwnd, int index, LONG value);
ULONG_PTR WINAPI GetClassLongPtrW(HWND hwnd, int index);
ULONG_PTR WINAPI SetClassLongPtrW(HWND hwnd, int index, LONG_PTR value);
WORD WINAPI GetClassWord(HWND hwnd, int index);
WORD WINAPI SetClassWord(HWND hwnd, int index, WORD value);
LONG WINAPI SetWindowLongW(HWND hwnd, int index, LONG value);
LONG_PTR WINAPI GetWindowLongPtrW(HWND hwnd, int index);
LONG_PTR WINAPI SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value);
WORD WINAPI GetWindowWord(HWND hwnd, int index);
WORD WINAPI SetWindowWord(HWND hwnd, int index, WORD value);
BOOL WINAPI IsWindowUnicode(HWND hwnd);
HWND WINAPI GetWindow(HWND hwnd, UINT cmd);
HWND WINAPI GetTopWindow(HWND hwnd);
HWND WINAPI GetAncestor(HWND hwnd, UINT flags);
HWND WINAPI SetParent(HWND child, HWND parent);
BOOL WINAPI IsChild(HWND parent, HWND child);
BOOL WINAPI IsIconic(HWND hwnd);
BOOL WINAPI IsZoomed(HWND hwnd);
HWND WINAPI GetDesktopWindow(void);
HWND WINAPI GetShellWindow(void);
BOOL WINAPI SetShellWindow(HWND hwnd);
HWND WINAPI GetLastActivePopup(HWND hwnd);
HWND WINAPI FindWindowExW(HWND parent, HWND after, LPCWSTR className, LPCWSTR title);
BOOL WINAPI EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lparam);
BOOL WINAPI EnumThreadWindows(DWORD thread, WNDENUMPROC proc, LPARAM lparam);
BOOL WINAPI EnumWindows(WNDENUMPROC proc, LPARAM lparam);
DWORD WINAPI GetWindowThreadProcessId(HWND hwnd, LPDWORD process);
BOOL WINAPI SetWindowPos(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags);
HDWP WINAPI BeginDeferWindowPos(int count);
HDWP WINAPI DeferWindowPos(HDWP dwp, HWND hwnd, HWND after, int x, int y, int cx, int cy,
                           UINT flags);
BOOL WINAPI EndDeferWindowPos(HDWP dwp);
BOOL WINAPI GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement);
BOOL WINAPI SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement);
BOOL WINAPI GetWindowInfo(HWND hwnd, PWINDOWINFO info);
BOOL WINAPI AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu);
BOOL WINAPI AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle);
BOOL WINAPI ClientToScreen(HWND hwnd, LPPOINT point);
BOOL WINAPI ScreenToClient(HWND hwnd, LPPOINT point);
int WINAPI MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count);
HWND WINAPI WindowFromPoint(POINT point);
HWND WINAPI ChildWindowFromPoint(HWND parent, POINT point);
HWND WINAPI ChildWindowFromPointEx(HWND parent, POINT point, UINT flags);
HWND WINAPI RealChildWindowFromPoint(HWND parent, POINT point);
BOOL WINAPI BringWindowToTop(HWND hwnd);
BOOL WINAPI CloseWindow(HWND hwnd);
BOOL WINAPI OpenIcon(HWND hwnd);
BOOL WINAPI ShowWindowAsync(HWND hwnd, int cmd);
BOOL WINAPI ShowOwnedPopups(HWND hwnd, BOOL show);
UINT WINAPI ArrangeIconicWindows(HWND hwnd);
BOOL WINAPI FlashWindow(HWND hwnd, BOOL invert);
BOOL WINAPI FlashWindowEx(PFLASHWINFO info);
int WINAPI SetWindowRgn(HWND hwnd, HRGN rgn, BOOL redraw);
int WINAPI GetWindowRgn(HWND hwnd, HRGN rgn);
BOOL WINAPI LockWindowUpdate(HWND hwnd);
UINT WINAPI InternalGetWindowText(HWND hwnd, LPWSTR text, int count);
BOOL WINAPI SetPropW(HWND hwnd, LPCWSTR name, HANDLE data);
HANDLE WINAPI GetPropW(HWND hwnd, LPCWSTR name);
HANDLE WINAPI RemovePropW(HWND hwnd, LPCWSTR name);
BOOL WINAPI DragDetect(HWND hwnd, POINT point);
BOOL WINAPI GetTitleBarInfo(HWND hwnd, void* info);
BOOL WINAPI SetLayeredWindowAttributes(HWND hwnd, COLORREF key, BYTE alpha, DWORD flags);
BOOL WINAPI GetLayeredWindowAttributes(HWND hwnd, COLORREF* key, BYTE* alpha, DWORD* flags);
BOOL WINAPI UpdateLayeredWindow(HWND hwnd, HDC dst, POINT* dstPoint, SIZE* size, HDC src,
                                POINT* srcPoint, COLORREF key, BLENDFUNCTION* blend, DWORD flags);
BOOL WINAPI UpdateLayeredWindowIndirect(HWND hwnd, const UPDATELAYEREDWINDOWINFO* info);
BOOL WINAPI GetGUIThreadInfo(DWORD thread, GUITHREADINFO* info);
BOOL WINAPI AnimateWindow(HWND hwnd, DWORD time, DWORD flags);
BOOL WINAPI IsHungAppWindow(HWND hwnd);
HWND WINAPI CreateMDIWindowW(LPCWSTR className, LPCWSTR title, DWORD style, int x, int y, int cx,
                             int cy, HWND parent, HINSTANCE instance, LPARAM lparam);
LRESULT WINAPI DefFrameProcW(HWND hwnd, HWND client, UINT msg, WPARAM wparam, LPARAM lparam);
LRESULT WINAPI DefMDIChildProcW(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
BOOL WINAPI TranslateMDISysAccel(HWND client, LPMSG msg);
UINT_PTR WINAPI SetSystemTimer(HWND hwnd, UINT_PTR id, UINT timeout, void* proc);
BOOL WINAPI KillSystemTimer(HWND hwnd, UINT_PTR id);
DWORD WINAPI GetWindowContextHelpId(HWND hwnd);

/* ---- Messages, queues and input ---- */
LRESULT WINAPI SendMessageTimeoutW(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam, UINT flags,
                                   UINT timeout, PDWORD_PTR result);
BOOL WINAPI SendNotifyMessageW(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
BOOL WINAPI SendMessageCallbackW(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam,
                                 SENDASYNCPROC callback, ULONG_PTR data);
BOOL WINAPI PostThreadMessageW(DWORD thread, UINT msg, WPARAM wparam, LPARAM lparam);
BOOL WINAPI ReplyMessage(LRESULT result);
DWORD WINAPI InSendMessageEx(LPVOID reserved);
DWORD WINAPI GetMessagePos(void);
LONG WINAPI GetMessageTime(void);
LPARAM WINAPI GetMessageExtraInfo(void);
DWORD WINAPI GetQueueStatus(UINT flags);
BOOL WINAPI GetInputState(void);
BOOL WINAPI WaitMessage(void);
DWORD WINAPI MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL all, DWORD timeout,
                                       DWORD mask);
DWORD WINAPI MsgWaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, DWORD timeout,
                                         DWORD mask, DWORD flags);
UINT WINAPI RegisterWindowMessageW(LPCWSTR name);
long WINAPI BroadcastSystemMessageW(DWORD flags, LPDWORD recipients, UINT msg, WPARAM wparam,
                                    LPARAM lparam);
UINT_PTR WINAPI SetTimer(HWND hwnd, UINT_PTR id, UINT timeout, TIMERPROC proc);
BOOL WINAPI KillTimer(HWND hwnd, UINT_PTR id);
HHOOK WINAPI SetWindowsHookExW(int id, HOOKPROC proc, HINSTANCE instance, DWORD thread);
BOOL WINAPI UnhookWindowsHookEx(HHOOK hook);
LRESULT WINAPI CallNextHookEx(HHOOK hook, int code, WPARAM wparam, LPARAM lparam);
HWINEVENTHOOK WINAPI SetWinEventHook(DWORD min, DWORD max, HMODULE module, WINEVENTPROC proc,
                                     DWORD process, DWORD thread, DWORD flags);
BOOL WINAPI UnhookWinEvent(HWINEVENTHOOK hook);
BOOL WINAPI IsWinEventHookInstalled(DWORD event);
VOID WINAPI NotifyWinEvent(DWORD event, HWND hwnd, LONG object, LONG child);
SHORT WINAPI GetKeyState(int key);
SHORT WINAPI GetAsyncKeyState(int key);
BOOL WINAPI GetKeyboardState(PBYTE state);
BOOL WINAPI SetKeyboardState(LPBYTE state);
UINT WINAPI SendInput(UINT count, LPINPUT inputs, int size);
VOID WINAPI keybd_event(BYTE vk, BYTE scan, DWORD flags, ULONG_PTR extra);
VOID WINAPI mouse_event(DWORD flags, DWORD dx, DWORD dy, DWORD data, ULONG_PTR extra);
UINT WINAPI MapVirtualKeyW(UINT code, UINT type);
HKL WINAPI GetKeyboardLayout(DWORD thread);
HKL WINAPI ActivateKeyboardLayout(HKL layout, UINT flags);
BOOL WINAPI UnloadKeyboardLayout(HKL layout);
BOOL WINAPI GetCursorPos(LPPOINT point);
BOOL WINAPI SetCursorPos(int x, int y);
HCURSOR WINAPI SetCursor(HCURSOR cursor);
HCURSOR WINAPI GetCursor(void);
int WINAPI ShowCursor(BOOL show);
BOOL WINAPI ClipCursor(const RECT* rect);
BOOL WINAPI GetClipCursor(LPRECT rect);
BOOL WINAPI TrackMouseEvent(LPTRACKMOUSEEVENT event);
BOOL WINAPI AttachThreadInput(DWORD from, DWORD to, BOOL attach);
BOOL WINAPI LockSetForegroundWindow(UINT code);
BOOL WINAPI AllowSetForegroundWindow(DWORD process);
BOOL WINAPI SetCaretPos(int x, int y);
BOOL WINAPI GetCaretPos(LPPOINT point);
BOOL WINAPI CreateCaret(HWND hwnd, HBITMAP bitmap, int width, int height);
BOOL WINAPI DestroyCaret(void);
BOOL WINAPI ShowCaret(HWND hwnd);
BOOL WINAPI HideCaret(HWND hwnd);
UINT WINAPI GetCaretBlinkTime(void);
BOOL WINAPI SetCaretBlinkTime(UINT time);
BOOL WINAPI MessageBeep(UINT type);
BOOL WINAPI EnableScrollBar(HWND hwnd, UINT bar, UINT arrows);
BOOL WINAPI ShowScrollBar(HWND hwnd, int bar, BOOL show);
BOOL WINAPI GetScrollRange(HWND hwnd, int bar, LPINT min, LPINT max);
BOOL WINAPI GetScrollBarInfo(HWND hwnd, LONG object, PSCROLLBARINFO info);
BOOL WINAPI ScrollWindow(HWND hwnd, int dx, int dy, const RECT* rect, const RECT* clip);
int WINAPI ScrollWindowEx(HWND hwnd, int dx, int dy, const RECT* rect, const RECT* clip,
                          HRGN update, LPRECT updateRect, UINT flags);
BOOL WINAPI ScrollDC(HDC dc, int dx, int dy, const RECT* rect, const RECT* clip, HRGN update,
                     LPRECT updateRect);
BOOL WINAPI GetComboBoxInfo(HWND hwnd, PCOMBOBOXINFO info);

/* ---- Painting ---- */
BOOL WINAPI ValidateRect(HWND hwnd, const RECT* rect);
BOOL WINAPI InvalidateRgn(HWND hwnd, HRGN rgn, BOOL erase);
BOOL WINAPI ValidateRgn(HWND hwnd, HRGN rgn);
BOOL WINAPI RedrawWindow(HWND hwnd, const RECT* rect, HRGN rgn, UINT flags);
BOOL WINAPI GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase);
int WINAPI GetUpdateRgn(HWND hwnd, HRGN rgn, BOOL erase);
HDC WINAPI GetDC(HWND hwnd);
HDC WINAPI GetDCEx(HWND hwnd, HRGN clip, DWORD flags);
HDC WINAPI GetWindowDC(HWND hwnd);
int WINAPI ReleaseDC(HWND hwnd, HDC dc);
HWND WINAPI WindowFromDC(HDC dc);
BOOL WINAPI GdiFlush(void);
int WINAPI FillRect(HDC dc, const RECT* rect, HBRUSH brush);
int WINAPI FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL WINAPI DrawFocusRect(HDC dc, const RECT* rect);
BOOL WINAPI DrawEdge(HDC dc, LPRECT rect, UINT edge, UINT flags);
BOOL WINAPI DrawFrameControl(HDC dc, LPRECT rect, UINT type, UINT state);
BOOL WINAPI DrawIcon(HDC dc, int x, int y, HICON icon);
BOOL WINAPI DrawIconEx(HDC dc, int x, int y, HICON icon, int cx, int cy, UINT step, HBRUSH brush,
                       UINT flags);
int WINAPI DrawTextW(HDC dc, LPCWSTR text, int count, LPRECT rect, UINT format);
DWORD WINAPI GetSysColor(int index);
HBRUSH WINAPI GetSysColorBrush(int index);
BOOL WINAPI SetSysColors(int count, const INT* elements, const COLORREF* colors);
int WINAPI GetSystemMetrics(int index);
BOOL WINAPI SystemParametersInfoW(UINT action, UINT param, PVOID value, UINT winIni);
LONG WINAPI GetDialogBaseUnits(void);
BOOL WINAPI MapDialogRect(HWND dlg, LPRECT rect);
HMONITOR WINAPI MonitorFromPoint(POINT point, DWORD flags);
HMONITOR WINAPI MonitorFromWindow(HWND hwnd, DWORD flags);
HMONITOR WINAPI MonitorFromRect(LPCRECT rect, DWORD flags);
BOOL WINAPI GetMonitorInfoW(HMONITOR monitor, LPMONITORINFO info);

/* ---- Rectangles ---- */
BOOL WINAPI SetRect(LPRECT rect, int left, int top, int right, int bottom);
BOOL WINAPI SetRectEmpty(LPRECT rect);
BOOL WINAPI CopyRect(LPRECT dst, const RECT* src);
BOOL WINAPI EqualRect(const RECT* a, const RECT* b);
BOOL WINAPI IsRectEmpty(const RECT* rect);
BOOL WINAPI InflateRect(LPRECT rect, int dx, int dy);
BOOL WINAPI OffsetRect(LPRECT rect, int dx, int dy);
BOOL WINAPI IntersectRect(LPRECT dst, const RECT* a, const RECT* b);
BOOL WINAPI UnionRect(LPRECT dst, const RECT* a, const RECT* b);
BOOL WINAPI SubtractRect(LPRECT dst, const RECT* a, const RECT* b);
BOOL WINAPI PtInRect(const RECT* rect, POINT point);

/* ---- Dialogs and message boxes ---- */
INT_PTR WINAPI DialogBoxParamW(HINSTANCE instance, LPCWSTR name, HWND owner, DLGPROC proc,
                               LPARAM param);
HWND WINAPI CreateDialogParamW(HINSTANCE instance, LPCWSTR name, HWND owner, DLGPROC proc,
                               LPARAM param);
LRESULT WINAPI DefDlgProcW(HWND dlg, UINT msg, WPARAM wparam, LPARAM lparam);
HWND WINAPI GetNextDlgGroupItem(HWND dlg, HWND ctl, BOOL previous);
UINT WINAPI GetDlgItemInt(HWND dlg, int id, BOOL* translated, BOOL isSigned);
BOOL WINAPI SetDlgItemInt(HWND dlg, int id, UINT value, BOOL isSigned);
BOOL WINAPI CheckDlgButton(HWND dlg, int id, UINT check);
UINT WINAPI IsDlgButtonChecked(HWND dlg, int id);
BOOL WINAPI CheckRadioButton(HWND dlg, int first, int last, int check);
int WINAPI MessageBoxW(HWND hwnd, LPCWSTR text, LPCWSTR caption, UINT type);
int WINAPI MessageBoxExW(HWND hwnd, LPCWSTR text, LPCWSTR caption, UINT type, WORD language);

/* ---- Menus ---- */
HMENU WINAPI CreateMenu(void);
HMENU WINAPI CreatePopupMenu(void);
BOOL WINAPI IsMenu(HMENU menu);
HMENU WINAPI GetMenu(HWND hwnd);
BOOL WINAPI SetMenu(HWND hwnd, HMENU menu);
HMENU WINAPI GetSubMenu(HMENU menu, int pos);
HMENU WINAPI GetSystemMenu(HWND hwnd, BOOL revert);
BOOL WINAPI DrawMenuBar(HWND hwnd);
int WINAPI GetMenuItemCount(HMENU menu);
UINT WINAPI GetMenuItemID(HMENU menu, int pos);
UINT WINAPI GetMenuState(HMENU menu, UINT id, UINT flags);
int WINAPI GetMenuStringW(HMENU menu, UINT id, LPWSTR text, int count, UINT flags);
BOOL WINAPI AppendMenuW(HMENU menu, UINT flags, UINT_PTR id, LPCWSTR item);
BOOL WINAPI InsertMenuW(HMENU menu, UINT pos, UINT flags, UINT_PTR id, LPCWSTR item);
BOOL WINAPI ModifyMenuW(HMENU menu, UINT pos, UINT flags, UINT_PTR id, LPCWSTR item);
BOOL WINAPI RemoveMenu(HMENU menu, UINT pos, UINT flags);
BOOL WINAPI DeleteMenu(HMENU menu, UINT pos, UINT flags);
DWORD WINAPI CheckMenuItem(HMENU menu, UINT id, UINT flags);
BOOL WINAPI EnableMenuItem(HMENU menu, UINT id, UINT flags);
BOOL WINAPI CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags);
BOOL WINAPI HiliteMenuItem(HWND hwnd, HMENU menu, UINT id, UINT flags);
BOOL WINAPI GetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, LPMENUITEMINFOW info);
BOOL WINAPI SetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFOW info);
BOOL WINAPI InsertMenuItemW(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFOW info);
BOOL WINAPI GetMenuInfo(HMENU menu, LPMENUINFO info);
BOOL WINAPI SetMenuInfo(HMENU menu, LPCMENUINFO info);
BOOL WINAPI GetMenuItemRect(HWND hwnd, HMENU menu, UINT item, LPRECT rect);
BOOL WINAPI GetMenuBarInfo(HWND hwnd, LONG object, LONG item, PMENUBARINFO info);
UINT WINAPI GetMenuDefaultItem(HMENU menu, UINT byPosition, UINT flags);
BOOL WINAPI SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition);
DWORD WINAPI GetMenuCheckMarkDimensions(void);
int WINAPI MenuItemFromPoint(HWND hwnd, HMENU menu, POINT point);
BOOL WINAPI TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND hwnd,
                           const RECT* rect);
BOOL WINAPI TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND hwnd, LPTPMPARAMS params);
BOOL WINAPI EndMenu(void);
HMENU WINAPI LoadMenuIndirectW(const MENUTEMPLATEW* tmpl);

/* ---- Resources, icons and cursors ---- */
HCURSOR WINAPI LoadCursorW(HINSTANCE instance, LPCWSTR name);
HANDLE WINAPI LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int cx, int cy, UINT flags);
HANDLE WINAPI CopyImage(HANDLE image, UINT type, int cx, int cy, UINT flags);
HICON WINAPI CreateIcon(HINSTANCE instance, int width, int height, BYTE planes, BYTE bitsPixel,
                        const BYTE* andBits, const BYTE* xorBits);
HICON WINAPI CreateIconIndirect(PICONINFO info);
HICON WINAPI CopyIcon(HICON icon);
BOOL WINAPI DestroyIcon(HICON icon);
BOOL WINAPI DestroyCursor(HCURSOR cursor);
BOOL WINAPI GetIconInfo(HICON icon, PICONINFO info);
BOOL WINAPI DestroyAcceleratorTable(HACCEL table);
HACCEL WINAPI CreateAcceleratorTableW(LPACCEL accels, int count);

/* ---- Clipboard ---- */
BOOL WINAPI OpenClipboard(HWND owner);
BOOL WINAPI CloseClipboard(void);
BOOL WINAPI EmptyClipboard(void);
HANDLE WINAPI GetClipboardData(UINT format);
HANDLE WINAPI SetClipboardData(UINT format, HANDLE data);
BOOL WINAPI IsClipboardFormatAvailable(UINT format);
int WINAPI CountClipboardFormats(void);
UINT WINAPI EnumClipboardFormats(UINT format);
UINT WINAPI RegisterClipboardFormatW(LPCWSTR name);
int WINAPI GetClipboardFormatNameW(UINT format, LPWSTR name, int count);
HWND WINAPI GetClipboardOwner(void);
HWND WINAPI GetOpenClipboardWindow(void);
HWND WINAPI GetClipboardViewer(void);
HWND WINAPI SetClipboardViewer(HWND hwnd);
BOOL WINAPI ChangeClipboardChain(HWND remove, HWND next);
DWORD WINAPI GetClipboardSequenceNumber(void);
int WINAPI GetPriorityClipboardFormat(UINT* formats, int count);

/* ---- GDI ---- */
HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object);
BOOL WINAPI DeleteObject(HGDIOBJ object);
int WINAPI GetObjectW(HANDLE object, int size, LPVOID buffer);
DWORD WINAPI GetObjectType(HGDIOBJ object);
HGDIOBJ WINAPI GetCurrentObject(HDC dc, UINT type);
HDC WINAPI CreateCompatibleDC(HDC dc);
BOOL WINAPI DeleteDC(HDC dc);
int WINAPI GetDeviceCaps(HDC dc, int index);
HBITMAP WINAPI CreateBitmap(int width, int height, UINT planes, UINT bitCount, const void* bits);
HBITMAP WINAPI CreateCompatibleBitmap(HDC dc, int width, int height);
HBITMAP WINAPI CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits,
                                HANDLE section, DWORD offset);
int WINAPI GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO info,
                     UINT usage);
BOOL WINAPI BitBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int sx, int sy, DWORD rop);
COLORREF WINAPI GetPixel(HDC dc, int x, int y);
COLORREF WINAPI SetPixel(HDC dc, int x, int y, COLORREF color);
HBRUSH WINAPI CreateSolidBrush(COLORREF color);
HPEN WINAPI CreatePen(int style, int width, COLORREF color);
HFONT WINAPI CreateFontIndirectW(const LOGFONTW* font);
BOOL WINAPI GetTextMetricsW(HDC dc, LPTEXTMETRICW metrics);
BOOL WINAPI GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, LPSIZE size);
BOOL WINAPI GetCharABCWidthsW(HDC dc, UINT first, UINT last, LPABC abc);
BOOL WINAPI ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text,
                        UINT count, const INT* dx);
BOOL WINAPI TextOutW(HDC dc, int x, int y, LPCWSTR text, int count);
int WINAPI SetBkMode(HDC dc, int mode);
COLORREF WINAPI SetBkColor(HDC dc, COLORREF color);
COLORREF WINAPI SetTextColor(HDC dc, COLORREF color);
int WINAPI GetTextCharsetInfo(HDC dc, LPFONTSIGNATURE signature, DWORD flags);
LONG WINAPI GdiGetCharDimensions(HDC dc, LPTEXTMETRICW metrics, LONG* height);
DWORD WINAPI GdiGetCodePage(HDC dc);
BOOL WINAPI Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL WINAPI MoveToEx(HDC dc, int x, int y, LPPOINT old);
BOOL WINAPI LineTo(HDC dc, int x, int y);
BOOL WINAPI SetViewportOrgEx(HDC dc, int x, int y, LPPOINT old);
BOOL WINAPI GetViewportOrgEx(HDC dc, LPPOINT point);
BOOL WINAPI SetWindowOrgEx(HDC dc, int x, int y, LPPOINT old);
BOOL WINAPI GetWindowOrgEx(HDC dc, LPPOINT point);
int WINAPI SetMapMode(HDC dc, int mode);
BOOL WINAPI LPtoDP(HDC dc, LPPOINT points, int count);
BOOL WINAPI DPtoLP(HDC dc, LPPOINT points, int count);
DWORD WINAPI SetLayout(HDC dc, DWORD layout);
DWORD WINAPI GetLayout(HDC dc);
int WINAPI SaveDC(HDC dc);
BOOL WINAPI RestoreDC(HDC dc, int saved);
HRGN WINAPI CreateRectRgn(int left, int top, int right, int bottom);
HRGN WINAPI CreateRectRgnIndirect(const RECT* rect);
BOOL WINAPI SetRectRgn(HRGN rgn, int left, int top, int right, int bottom);
int WINAPI CombineRgn(HRGN dst, HRGN a, HRGN b, int mode);
BOOL WINAPI EqualRgn(HRGN a, HRGN b);
int WINAPI OffsetRgn(HRGN rgn, int dx, int dy);
int WINAPI GetRgnBox(HRGN rgn, LPRECT rect);
BOOL WINAPI PtInRegion(HRGN rgn, int x, int y);
BOOL WINAPI FillRgn(HDC dc, HRGN rgn, HBRUSH brush);
BOOL WINAPI PaintRgn(HDC dc, HRGN rgn);
DWORD WINAPI GetRegionData(HRGN rgn, DWORD size, LPRGNDATA data);
int WINAPI GetClipBox(HDC dc, LPRECT rect);
int WINAPI GetClipRgn(HDC dc, HRGN rgn);
int WINAPI SelectClipRgn(HDC dc, HRGN rgn);
int WINAPI IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int WINAPI ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
int WINAPI GetRandomRgn(HDC dc, HRGN rgn, INT code);
HPALETTE WINAPI SelectPalette(HDC dc, HPALETTE palette, BOOL background);
UINT WINAPI RealizePalette(HDC dc);
HDC WINAPI CreateMetaFileW(LPCWSTR file);
HMETAFILE WINAPI CloseMetaFile(HDC dc);
BOOL WINAPI DeleteMetaFile(HMETAFILE metafile);
HENHMETAFILE WINAPI CloseEnhMetaFile(HDC dc);
BOOL WINAPI DeleteEnhMetaFile(HENHMETAFILE metafile);
HDC WINAPI CreateEnhMetaFileW(HDC dc, LPCWSTR file, const RECT* rect, LPCWSTR description);
UINT WINAPI GetEnhMetaFileBits(HENHMETAFILE metafile, UINT size, LPBYTE buffer);
UINT WINAPI GetEnhMetaFileHeader(HENHMETAFILE metafile, UINT size, LPENHMETAHEADER header);
BOOL WINAPI PatBlt(HDC dc, int x, int y, int cx, int cy, DWORD rop);

/* ---- Kernel: memory, atoms, synchronisation, threads, processes, modules ---- */
UINT WINAPI GlobalFlags(HGLOBAL mem);
HLOCAL WINAPI LocalFree(HLOCAL mem);
LPVOID WINAPI LocalLock(HLOCAL mem);
BOOL WINAPI LocalUnlock(HLOCAL mem);
UINT WINAPI LocalFlags(HLOCAL mem);
HLOCAL WINAPI LocalHandle(LPCVOID pointer);
HANDLE WINAPI GetProcessHeap(void);
BOOL WINAPI HeapFree(HANDLE heap, DWORD flags, LPVOID mem);
LPVOID WINAPI VirtualAlloc(LPVOID address, SIZE_T size, DWORD type, DWORD protect);
BOOL WINAPI VirtualFree(LPVOID address, SIZE_T size, DWORD type);
SIZE_T WINAPI VirtualQuery(LPCVOID address, PMEMORY_BASIC_INFORMATION info, SIZE_T size);
BOOL WINAPI IsBadReadPtr(LPCVOID pointer, UINT_PTR size);
BOOL WINAPI IsBadWritePtr(LPVOID pointer, UINT_PTR size);
ATOM WINAPI GlobalAddAtomW(LPCWSTR name);
ATOM WINAPI GlobalDeleteAtom(ATOM atom);
ATOM WINAPI GlobalFindAtomW(LPCWSTR name);
UINT WINAPI GlobalGetAtomNameW(ATOM atom, LPWSTR name, int size);
ATOM WINAPI AddAtomW(LPCWSTR name);
ATOM WINAPI DeleteAtom(ATOM atom);
ATOM WINAPI FindAtomW(LPCWSTR name);
UINT WINAPI GetAtomNameW(ATOM atom, LPWSTR name, int size);
VOID WINAPI InitializeCriticalSection(LPCRITICAL_SECTION section);
VOID WINAPI DeleteCriticalSection(LPCRITICAL_SECTION section);
VOID WINAPI EnterCriticalSection(LPCRITICAL_SECTION section);
VOID WINAPI LeaveCriticalSection(LPCRITICAL_SECTION section);
HANDLE WINAPI CreateEventW(LPSECURITY_ATTRIBUTES security, BOOL manual, BOOL initial, LPCWSTR name);
HANDLE WINAPI OpenEventW(DWORD access, BOOL inherit, LPCWSTR name);
BOOL WINAPI SetEvent(HANDLE event);
BOOL WINAPI ResetEvent(HANDLE event);
BOOL WINAPI PulseEvent(HANDLE event);
HANDLE WINAPI CreateSemaphoreW(LPSECURITY_ATTRIBUTES security, LONG initial, LONG max,
                               LPCWSTR name);
BOOL WINAPI ReleaseSemaphore(HANDLE semaphore, LONG count, LPLONG previous);
HANDLE WINAPI CreateMutexW(LPSECURITY_ATTRIBUTES security, BOOL owner, LPCWSTR name);
BOOL WINAPI ReleaseMutex(HANDLE mutex);
DWORD WINAPI WaitForSingleObject(HANDLE handle, DWORD timeout);
DWORD WINAPI WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL all, DWORD timeout);
DWORD WINAPI WaitForSingleObjectEx(HANDLE handle, DWORD timeout, BOOL alertable);
DWORD WINAPI SleepEx(DWORD timeout, BOOL alertable);
VOID WINAPI Sleep(DWORD timeout);
HANDLE WINAPI GetCurrentThread(void);
HANDLE WINAPI GetCurrentProcess(void);
DWORD WINAPI GetCurrentThreadId(void);
BOOL WINAPI GetExitCodeThread(HANDLE thread, LPDWORD code);
BOOL WINAPI GetExitCodeProcess(HANDLE process, LPDWORD code);
BOOL WINAPI TerminateThread(HANDLE thread, DWORD code);
BOOL WINAPI TerminateProcess(HANDLE process, UINT code);
VOID WINAPI ExitThread(DWORD code);
VOID WINAPI ExitProcess(UINT code);
DWORD WINAPI ResumeThread(HANDLE thread);
DWORD WINAPI SuspendThread(HANDLE thread);
BOOL WINAPI SetThreadPriority(HANDLE thread, int priority);
DWORD WINAPI QueueUserAPC(void* function, HANDLE thread, ULONG_PTR data);
DWORD WINAPI WaitForInputIdle(HANDLE process, DWORD timeout);
BOOL WINAPI DuplicateHandle(HANDLE sourceProcess, HANDLE source, HANDLE targetProcess,
                            LPHANDLE target, DWORD access, BOOL inherit, DWORD options);
HANDLE WINAPI OpenProcess(DWORD access, BOOL inherit, DWORD id);
DWORD WINAPI GetProcessIdOfThread(HANDLE thread);
DWORD WINAPI GetThreadId(HANDLE thread);
DWORD WINAPI TlsAlloc(void);
LPVOID WINAPI TlsGetValue(DWORD index);
BOOL WINAPI TlsSetValue(DWORD index, LPVOID value);
BOOL WINAPI TlsFree(DWORD index);
LCID WINAPI GetThreadLocale(void);
LCID WINAPI GetUserDefaultLCID(void);
LANGID WINAPI GetUserDefaultLangID(void);
LANGID WINAPI GetSystemDefaultLangID(void);
UINT WINAPI GetACP(void);
UINT WINAPI GetOEMCP(void);
int WINAPI GetLocaleInfoW(LCID locale, LCTYPE type, LPWSTR data, int size);
int WINAPI MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int count, LPWSTR wide,
                               int wideCount);
int WINAPI WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideCount, LPSTR text,
                               int count, LPCSTR defaultChar, LPBOOL usedDefault);
BOOL WINAPI GetCPInfo(UINT codePage, LPCPINFO info);
BOOL WINAPI IsDBCSLeadByte(BYTE byte);
LPWSTR WINAPI CharNextW(LPCWSTR text);
LPWSTR WINAPI CharPrevW(LPCWSTR start, LPCWSTR text);
LPWSTR WINAPI CharUpperW(LPWSTR text);
LPWSTR WINAPI CharLowerW(LPWSTR text);
BOOL WINAPI IsCharAlphaW(WCHAR c);
int WINAPI lstrcmpW(LPCWSTR a, LPCWSTR b);
LPWSTR WINAPI lstrcpyW(LPWSTR dst, LPCWSTR src);
LPWSTR WINAPI lstrcatW(LPWSTR dst, LPCWSTR src);
int WINAPI wvsprintfW(LPWSTR out, LPCWSTR format, va_list args);
HMODULE WINAPI LoadLibraryW(LPCWSTR name);
BOOL WINAPI FreeLibrary(HMODULE module);
FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR name);
DWORD WINAPI GetModuleFileNameW(HMODULE module, LPWSTR name, DWORD size);
DWORD WINAPI GetTempPathW(DWORD size, LPWSTR path);
UINT WINAPI GetTempFileNameW(LPCWSTR path, LPCWSTR prefix, UINT unique, LPWSTR name);
HANDLE WINAPI CreateFileW(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                          DWORD creation, DWORD flags, HANDLE templateFile);
BOOL WINAPI WriteFile(HANDLE file, LPCVOID buffer, DWORD size, LPDWORD written,
                      LPOVERLAPPED overlapped);
BOOL WINAPI ReadFile(HANDLE file, LPVOID buffer, DWORD size, LPDWORD read, LPOVERLAPPED overlapped);
BOOL WINAPI DeleteFileW(LPCWSTR name);
DWORD WINAPI GetFileAttributesW(LPCWSTR name);
BOOL WINAPI CreateDirectoryW(LPCWSTR name, LPSECURITY_ATTRIBUTES security);
BOOL WINAPI RemoveDirectoryW(LPCWSTR name);
DWORD WINAPI GetCurrentDirectoryW(DWORD size, LPWSTR buffer);
BOOL WINAPI SetCurrentDirectoryW(LPCWSTR name);
HANDLE WINAPI GetStdHandle(DWORD which);
DWORD WINAPI GetTickCount(void);
ULONGLONG WINAPI GetTickCount64(void);
VOID WINAPI GetSystemTimeAsFileTime(LPFILETIME time);
BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* counter);
BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* frequency);
VOID WINAPI RaiseException(DWORD code, DWORD flags, DWORD count, const ULONG_PTR* args);
VOID WINAPI DebugBreak(void);
BOOL WINAPI IsDebuggerPresent(void);
BOOL WINAPI IsWow64Process(HANDLE process, PBOOL wow64);
HANDLE WINAPI CreateActCtxW(PCACTCTXW context);
BOOL WINAPI ActivateActCtx(HANDLE context, ULONG_PTR* cookie);
BOOL WINAPI DeactivateActCtx(DWORD flags, ULONG_PTR cookie);
VOID WINAPI ReleaseActCtx(HANDLE context);
BOOL WINAPI GetCurrentActCtx(HANDLE* context);
BOOL WINAPI QueryActCtxW(DWORD flags, HANDLE context, PVOID subInstance, ULONG infoClass,
                         PVOID buffer, SIZE_T size, SIZE_T* written);
HDESK WINAPI GetThreadDesktop(DWORD thread);
BOOL WINAPI SetThreadDesktop(HDESK desktop);
BOOL WINAPI CloseDesktop(HDESK desktop);
HWINSTA WINAPI GetProcessWindowStation(void);

/* ---- Input method ---- */
HIMC WINAPI ImmGetContext(HWND hwnd);
BOOL WINAPI ImmReleaseContext(HWND hwnd, HIMC context);
BOOL WINAPI ImmNotifyIME(HIMC context, DWORD action, DWORD index, DWORD value);
BOOL WINAPI ImmDisableIME(DWORD thread);
HWND WINAPI ImmGetDefaultIMEWnd(HWND hwnd);
BOOL WINAPI ImmSetCompositionStringA(HIMC context, DWORD index, LPCVOID comp, DWORD compLength,
                                     LPCVOID read, DWORD readLength);
BOOL WINAPI ImmSetOpenStatus(HIMC context, BOOL open);
BOOL WINAPI ImmGetOpenStatus(HIMC context);
HIMC WINAPI ImmAssociateContext(HWND hwnd, HIMC context);
BOOL WINAPI ImmIsIME(HKL layout);

#ifdef __cplusplus
}
#endif

#endif /* PORT_CALLS_H */
