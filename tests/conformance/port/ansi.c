/* The ANSI calls of the fetched files, each over the platform's wide call: text converted both
   ways, window and dialog procedures thunked, records copied field by field. A wide call the
   platform does not export makes its wrapper end the test function as "could not run" with the
   wide call's name, as the file's own call of it would. */
#include <stdio.h>
#include <stdlib.h>

#include "port_internal.h"

/* Last step of a converted message. port_ansi_to_wide_message takes a function of this shape and
   hands it the wide form, so the same conversion serves sending, both default procedures and the
   timed send. The context is not needed here; SendMessageA passes NULL for it. */
static LRESULT send_wide(void* context, HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    (void)context;
    return SendMessageW(hwnd, msg, wparam, lparam);
}

static LRESULT def_wide(void* context, HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    (void)context;
    return DefWindowProcW(hwnd, msg, wparam, lparam);
}

static LRESULT def_dialog_wide(void* context, HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    (void)context;
    return DefDlgProcW(hwnd, msg, wparam, lparam);
}

/* ---- Windows and classes ---- */

static void wide_class(const WNDCLASSEXA* a, WNDCLASSEXW* w) {
    /* The size is set for the wide record whatever the ANSI one said. RegisterClassExA overwrites
       it afterwards so that a wrong size is still noticed; RegisterClassA has no size to pass on. */
    w->cbSize = sizeof *w;
    w->style = a->style;
    /* The platform will call this procedure with wide messages, so it is given the thunked form
       and not the caller's own pointer. */
    w->lpfnWndProc = port_proc_for_platform(a->lpfnWndProc);
    w->cbClsExtra = a->cbClsExtra;
    w->cbWndExtra = a->cbWndExtra;
    w->hInstance = a->hInstance;
    w->hIcon = a->hIcon;
    w->hCursor = a->hCursor;
    w->hbrBackground = a->hbrBackground;
    /* Both names become copies that the caller of this function has to port_free once the class is
       registered. NULL stays NULL, so the platform sees a missing name as missing. */
    w->lpszMenuName = a->lpszMenuName != NULL ? port_to_wide(a->lpszMenuName) : NULL;
    w->lpszClassName = a->lpszClassName != NULL ? port_to_wide(a->lpszClassName) : NULL;
    w->hIconSm = a->hIconSm;
}

ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* wc) {
    /* A missing record goes on to the platform, so the refusal and its error code are the
       platform's own. */
    if (wc == NULL)
        return RegisterClassExW(NULL);
    WNDCLASSEXW w;
    wide_class(wc, &w);
    /* A correct ANSI size is turned into the correct wide size; a wrong one goes through unchanged
       for the platform to judge. A cbSize of 0, for example, arrives as 0 and not as a repaired
       value. */
    w.cbSize = wc->cbSize == sizeof *wc ? sizeof w : wc->cbSize;
    ATOM atom = RegisterClassExW(&w);
    port_free(w.lpszMenuName);
    port_free(w.lpszClassName);
    return atom;
}

ATOM WINAPI RegisterClassA(const WNDCLASSA* wc) {
    if (wc == NULL)
        return RegisterClassW(NULL);
    /* The plain record is first widened to the extended one so that wide_class does the converting
       for both calls. The last member, the small icon, is NULL here and is dropped again below. */
    WNDCLASSEXA ex = {sizeof ex,         wc->style,        wc->lpfnWndProc,   wc->cbClsExtra,
                      wc->cbWndExtra,    wc->hInstance,    wc->hIcon,         wc->hCursor,
                      wc->hbrBackground, wc->lpszMenuName, wc->lpszClassName, NULL};
    WNDCLASSEXW w;
    wide_class(&ex, &w);
    /* Filled by position, so the order must follow the members of WNDCLASSW. The two names are
       still the copies made by wide_class and are freed through w. */
    WNDCLASSW plain = {w.style, w.lpfnWndProc, w.cbClsExtra,    w.cbWndExtra,   w.hInstance,
                       w.hIcon, w.hCursor,     w.hbrBackground, w.lpszMenuName, w.lpszClassName};
    ATOM atom = RegisterClassW(&plain);
    port_free(w.lpszMenuName);
    port_free(w.lpszClassName);
    return atom;
}

BOOL WINAPI UnregisterClassA(LPCSTR className, HINSTANCE instance) {
    /* A class name may also be an atom carried in the low word of the pointer. Nothing here tells
       the two apart, so port_to_wide and port_free both have to cope with such a value. */
    WCHAR* name = className != NULL ? port_to_wide(className) : NULL;
    BOOL ok = UnregisterClassW(name, instance);
    port_free(name);
    return ok;
}

/* Class names an ANSI caller was given back, kept for the life of the start. */
static const char* kept_ansi(const WCHAR* text) {
    /* A value below 0x10000 is an integer resource id and not an address, so it must not be read
       as text. Menu id 101, for example, shifts to 0 and is returned as it came. */
    if (text == NULL || (ULONG_PTR)text >> 16 == 0)
        return (const char*)text;
    return port_to_ansi(text);
}

BOOL WINAPI GetClassInfoExA(HINSTANCE instance, LPCSTR className, WNDCLASSEXA* wc) {
    WCHAR* name = className != NULL ? port_to_wide(className) : NULL;
    WNDCLASSEXW w;
    memset(&w, 0, sizeof w);
    w.cbSize = sizeof w;
    /* No record to fill is the wide call's to refuse. */
    BOOL ok = GetClassInfoExW(instance, name, wc != NULL ? &w : NULL);
    port_free(name);
    if (ok && wc != NULL) {
        wc->style = w.style;
        /* The reverse of what wide_class did: the platform's procedure is turned into one an ANSI
           caller can call. */
        wc->lpfnWndProc = port_proc_for_ansi(w.lpfnWndProc);
        wc->cbClsExtra = w.cbClsExtra;
        wc->cbWndExtra = w.cbWndExtra;
        wc->hInstance = w.hInstance;
        wc->hIcon = w.hIcon;
        wc->hCursor = w.hCursor;
        wc->hbrBackground = w.hbrBackground;
        wc->lpszMenuName = kept_ansi(w.lpszMenuName);
        /* The caller's own pointer is handed back as the class name, so no second copy has to be
           kept. The record's cbSize is left as the caller set it. */
        wc->lpszClassName = className;
        wc->hIconSm = w.hIconSm;
    }
    return ok;
}

BOOL WINAPI GetClassInfoA(HINSTANCE instance, LPCSTR className, WNDCLASSA* wc) {
    WCHAR* name = className != NULL ? port_to_wide(className) : NULL;
    WNDCLASSW w;
    memset(&w, 0, sizeof w);
    /* Works as GetClassInfoExA does, with a record that has neither a size nor a small icon. */
    BOOL ok = GetClassInfoW(instance, name, wc != NULL ? &w : NULL);
    port_free(name);
    if (ok && wc != NULL) {
        wc->style = w.style;
        wc->lpfnWndProc = port_proc_for_ansi(w.lpfnWndProc);
        wc->cbClsExtra = w.cbClsExtra;
        wc->cbWndExtra = w.cbWndExtra;
        wc->hInstance = w.hInstance;
        wc->hIcon = w.hIcon;
        wc->hCursor = w.hCursor;
        wc->hbrBackground = w.hbrBackground;
        wc->lpszMenuName = kept_ansi(w.lpszMenuName);
        wc->lpszClassName = className;
    }
    return ok;
}

int WINAPI GetClassNameA(HWND hwnd, LPSTR name, int count) {
    WCHAR text[260];
    int n = GetClassNameW(hwnd, text, 260);
    /* The window is asked before the buffer is checked, so a call without room still reaches the
       platform, but it reports 0 and writes nothing. */
    if (count <= 0 || name == NULL)
        return 0;
    /* One byte is held back for the terminator: with a count of 5 the converter may fill four
       bytes, and the zero then lands at index 4 at the latest. */
    n = port_wide_to_ansi(text, n, name, count - 1);
    name[n] = 0;
    return n;
}

UINT WINAPI RealGetWindowClassA(HWND hwnd, LPSTR name, UINT count) {
    /* Gives the same name as GetClassNameA; no separate real class is looked up. */
    return (UINT)GetClassNameA(hwnd, name, (int)count);
}

static int is_proc_index(int index) {
    return index == GWLP_WNDPROC;
}

LONG_PTR WINAPI GetWindowLongPtrA(HWND hwnd, int index) {
    LONG_PTR value = GetWindowLongPtrW(hwnd, index);
    if (index == DWLP_DLGPROC && value != 0 && GetWindowLongPtrW(hwnd, GWLP_WNDPROC) != 0)
        return value;
    /* Only the window procedure is translated. It goes through port_proc_for_ansi, the counterpart
       of the thunking in SetWindowLongPtrA; other values are returned as the platform holds them. */
    return is_proc_index(index) ? (LONG_PTR)port_proc_for_ansi((WNDPROC)value) : value;
}

LONG_PTR WINAPI SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) {
    /* Subclassing needs both directions: the new procedure is thunked on its way in, and the old
       one is translated on its way out, because the caller keeps it and later hands it to
       CallWindowProcA, which calls it directly. */
    if (is_proc_index(index)) {
        LONG_PTR old =
            SetWindowLongPtrW(hwnd, index, (LONG_PTR)port_proc_for_platform((WNDPROC)value));
        return (LONG_PTR)port_proc_for_ansi((WNDPROC)old);
    }
    return SetWindowLongPtrW(hwnd, index, value);
}

LONG WINAPI GetWindowLongA(HWND hwnd, int index) {
    return GetWindowLongW(hwnd, index);
}

LONG WINAPI SetWindowLongA(HWND hwnd, int index, LONG value) {
    return SetWindowLongW(hwnd, index, value);
}

ULONG_PTR WINAPI GetClassLongPtrA(HWND hwnd, int index) {
    ULONG_PTR value = GetClassLongPtrW(hwnd, index);
    if (index == GCLP_WNDPROC)
        return (ULONG_PTR)port_proc_for_ansi((WNDPROC)value);
    /* The menu name may be an integer id, which kept_ansi returns untouched. Real text comes back
       as a converted string that the caller does not free. */
    if (index == GCLP_MENUNAME)
        return (ULONG_PTR)kept_ansi((const WCHAR*)value);
    return value;
}

ULONG_PTR WINAPI SetClassLongPtrA(HWND hwnd, int index, LONG_PTR value) {
    if (index == GCLP_WNDPROC) {
        ULONG_PTR old =
            SetClassLongPtrW(hwnd, index, (LONG_PTR)port_proc_for_platform((WNDPROC)value));
        return (ULONG_PTR)port_proc_for_ansi((WNDPROC)old);
    }
    if (index == GCLP_MENUNAME) {
        /* Unlike the copies made for a single call, this one is not freed here, since the class is
           given the pointer itself. */
        WCHAR* name = port_to_wide((const char*)value);
        return SetClassLongPtrW(hwnd, index, (LONG_PTR)name);
    }
    return SetClassLongPtrW(hwnd, index, value);
}

DWORD WINAPI GetClassLongA(HWND hwnd, int index) {
    return GetClassLongW(hwnd, index);
}

DWORD WINAPI SetClassLongA(HWND hwnd, int index, LONG value) {
    return SetClassLongW(hwnd, index, value);
}

HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x,
                            int y, int cx, int cy, HWND parent, HMENU menu, HINSTANCE instance,
                            LPVOID param) {
    /* The copies have to outlive CreateWindowExW, because the window procedure already runs during
       it and the creation messages refer to the class name and title. They are freed only after it
       returns. */
    WCHAR* wideClass = className != NULL ? port_to_wide(className) : NULL;
    WCHAR* wideTitle = title != NULL ? port_to_wide(title) : NULL;
    HWND hwnd = CreateWindowExW(exStyle, wideClass, wideTitle, style, x, y, cx, cy, parent, menu,
                                instance, param);
    port_free(wideClass);
    port_free(wideTitle);
    return hwnd;
}

int WINAPI GetWindowTextA(HWND hwnd, LPSTR text, int count) {
    if (text == NULL || count <= 0)
        return 0;
    /* The buffer has one character more than the platform is told of and starts zeroed, so the
       wide text is terminated even if the call writes nothing. */
    WCHAR* wide = calloc((size_t)count + 1, sizeof(WCHAR));
    int n = GetWindowTextW(hwnd, wide, count);
    /* count includes the terminator, so at most count - 1 bytes of text are asked for and text[n]
       stays inside the caller's buffer. */
    n = port_wide_to_ansi(wide, n, text, count - 1);
    text[n] = 0;
    free(wide);
    return n;
}

int WINAPI GetWindowTextLengthA(HWND hwnd) {
    return GetWindowTextLengthW(hwnd);
}

BOOL WINAPI SetWindowTextA(HWND hwnd, LPCSTR text) {
    WCHAR* wide = text != NULL ? port_to_wide(text) : NULL;
    BOOL ok = SetWindowTextW(hwnd, wide);
    port_free(wide);
    return ok;
}

HWND WINAPI FindWindowA(LPCSTR className, LPCSTR title) {
    /* NULL for the class or title means that any will match. It has to stay NULL, since an empty
       string would be compared as a name. */
    WCHAR* c = className != NULL ? port_to_wide(className) : NULL;
    WCHAR* t = title != NULL ? port_to_wide(title) : NULL;
    HWND hwnd = FindWindowW(c, t);
    port_free(c);
    port_free(t);
    return hwnd;
}

HWND WINAPI FindWindowExA(HWND parent, HWND after, LPCSTR className, LPCSTR title) {
    WCHAR* c = className != NULL ? port_to_wide(className) : NULL;
    WCHAR* t = title != NULL ? port_to_wide(title) : NULL;
    HWND hwnd = FindWindowExW(parent, after, c, t);
    port_free(c);
    port_free(t);
    return hwnd;
}

BOOL WINAPI SetPropA(HWND hwnd, LPCSTR name, HANDLE data) {
    /* Where absent.c supplies the wide property calls, these three wrappers convert the name, get
       FALSE or NULL back and still free the copy. */
    WCHAR* w = port_to_wide(name);
    BOOL ok = SetPropW(hwnd, w, data);
    port_free(w);
    return ok;
}

HANDLE WINAPI GetPropA(HWND hwnd, LPCSTR name) {
    WCHAR* w = port_to_wide(name);
    HANDLE h = GetPropW(hwnd, w);
    port_free(w);
    return h;
}

HANDLE WINAPI RemovePropA(HWND hwnd, LPCSTR name) {
    WCHAR* w = port_to_wide(name);
    HANDLE h = RemovePropW(hwnd, w);
    port_free(w);
    return h;
}

LRESULT WINAPI DefWindowProcA(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    /* An ANSI procedure passes on a message with ANSI text, so it is widened before def_wide gives
       it to the platform's default handling. */
    return port_ansi_to_wide_message(def_wide, NULL, hwnd, msg, wparam, lparam);
}

LRESULT WINAPI DefDlgProcA(HWND dlg, UINT msg, WPARAM wparam, LPARAM lparam) {
    return port_ansi_to_wide_message(def_dialog_wide, NULL, dlg, msg, wparam, lparam);
}

/* No conversion is done: the procedure is called with the ANSI message as it stands. It must
   therefore be one that takes ANSI messages, such as the old procedure SetWindowLongPtrA returned. */
LRESULT WINAPI CallWindowProcA(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    if (proc == NULL)
        return 0;
    return proc(hwnd, msg, wparam, lparam);
}

/* ---- Messages ---- */

LRESULT WINAPI SendMessageA(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    /* A sent message is finished when this returns, so text it points to can be converted for the
       length of the call. The posting calls below cannot do that and convert only characters in
       wParam. */
    return port_ansi_to_wide_message(send_wide, NULL, hwnd, msg, wparam, lparam);
}

/* For calls that do not go through port_ansi_to_wide_message. Only the four character messages
   carry text in wParam, and just the low byte is taken: 0x1E9 is converted as 0xE9. A key code or
   command id in another message must stay as it is. */
static WPARAM wide_wparam(UINT msg, WPARAM wparam) {
    if (msg == WM_CHAR || msg == WM_DEADCHAR || msg == WM_SYSCHAR || msg == WM_SYSDEADCHAR)
        return port_wide_char((unsigned char)wparam);
    return wparam;
}

/* The opposite direction, for messages taken from the queue. GetMessageA and PeekMessageA narrow
   with it, and DispatchMessageA widens again with wide_wparam. */
static WPARAM ansi_wparam(UINT msg, WPARAM wparam) {
    if (msg == WM_CHAR || msg == WM_DEADCHAR || msg == WM_SYSCHAR || msg == WM_SYSDEADCHAR)
        return port_ansi_char((WCHAR)wparam);
    return wparam;
}

BOOL WINAPI PostMessageA(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    /* lparam goes through unconverted. A converted copy of text would have to live until the
       message is handled, long after this call has returned. */
    return PostMessageW(hwnd, msg, wide_wparam(msg, wparam), lparam);
}

BOOL WINAPI PostThreadMessageA(DWORD thread, UINT msg, WPARAM wparam, LPARAM lparam) {
    return PostThreadMessageW(thread, msg, wide_wparam(msg, wparam), lparam);
}

BOOL WINAPI SendNotifyMessageA(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    return SendNotifyMessageW(hwnd, msg, wide_wparam(msg, wparam), lparam);
}

/* The timeout arguments travel beside the message, since the function shape that
   port_ansi_to_wide_message calls has no place for them. SendMessageTimeoutA sets them and
   send_timeout_wide reads them, so no other timed send may come in between. */
static UINT timeout_flags;
static UINT timeout_ms;
static PDWORD_PTR timeout_result;

static LRESULT send_timeout_wide(void* context, HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    (void)context;
    return SendMessageTimeoutW(hwnd, msg, wparam, lparam, timeout_flags, timeout_ms,
                               timeout_result);
}

LRESULT WINAPI SendMessageTimeoutA(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam, UINT flags,
                                   UINT timeout, PDWORD_PTR result) {
    timeout_flags = flags;
    timeout_ms = timeout;
    /* The caller's pointer goes straight to the platform, which stores the message's own result
       there; the return value is that of the timed send. */
    timeout_result = result;
    return port_ansi_to_wide_message(send_timeout_wide, NULL, hwnd, msg, wparam, lparam);
}

BOOL WINAPI SendMessageCallbackA(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam,
                                 SENDASYNCPROC callback, ULONG_PTR data) {
    /* The callback is handed over as it is, so it receives the message number and result straight
       from the platform. */
    return SendMessageCallbackW(hwnd, msg, wide_wparam(msg, wparam), lparam, callback, data);
}

BOOL WINAPI GetMessageA(LPMSG msg, HWND hwnd, UINT first, UINT last) {
    BOOL r = GetMessageW(msg, hwnd, first, last);
    /* On -1 no message was filled in, so there is nothing to narrow. On 0 the message is WM_QUIT,
       whose exit code passes through ansi_wparam unchanged because it is not a character message. */
    if (msg != NULL && r != -1)
        msg->wParam = ansi_wparam(msg->message, msg->wParam);
    return r;
}

BOOL WINAPI PeekMessageA(LPMSG msg, HWND hwnd, UINT first, UINT last, UINT remove) {
    BOOL r = PeekMessageW(msg, hwnd, first, last, remove);
    /* Only a message that was found is narrowed. This changes the caller's copy, so a message left
       in the queue is still wide and is narrowed afresh by the next peek or get. */
    if (r && msg != NULL)
        msg->wParam = ansi_wparam(msg->message, msg->wParam);
    return r;
}

LRESULT WINAPI DispatchMessageA(const MSG* msg) {
    if (msg == NULL)
        return DispatchMessageW(NULL);
    /* A copy is widened because the caller's message is const and stays ANSI. The platform expects
       the wide character that GetMessageA had narrowed. */
    MSG wide = *msg;
    wide.wParam = wide_wparam(msg->message, msg->wParam);
    return DispatchMessageW(&wide);
}

BOOL WINAPI IsDialogMessageA(HWND dlg, LPMSG msg) {
    if (msg == NULL)
        return IsDialogMessageW(dlg, NULL);
    /* If the dialog does not take the message, the caller usually goes on to DispatchMessageA with
       it, which widens again. The change is therefore made to a copy, so that a character is not
       widened twice. */
    MSG wide = *msg;
    wide.wParam = wide_wparam(msg->message, msg->wParam);
    return IsDialogMessageW(dlg, &wide);
}

int WINAPI TranslateAcceleratorA(HWND hwnd, HACCEL table, LPMSG msg) {
    if (msg == NULL)
        return TranslateAcceleratorW(hwnd, table, NULL);
    /* Widened in a copy for the same reason as in IsDialogMessageA: the loop still needs its ANSI
       message when no accelerator matches. */
    MSG wide = *msg;
    wide.wParam = wide_wparam(msg->message, msg->wParam);
    return TranslateAcceleratorW(hwnd, table, &wide);
}

UINT WINAPI RegisterWindowMessageA(LPCSTR name) {
    WCHAR* w = port_to_wide(name);
    /* The platform numbers messages by name, so an ANSI and a wide caller that register the same
       text get the same id. */
    UINT id = RegisterWindowMessageW(w);
    port_free(w);
    return id;
}

long WINAPI BroadcastSystemMessageA(DWORD flags, LPDWORD recipients, UINT msg, WPARAM wparam,
                                    LPARAM lparam) {
    return BroadcastSystemMessageW(flags, recipients, msg, wide_wparam(msg, wparam), lparam);
}

HHOOK WINAPI SetWindowsHookExA(int id, HOOKPROC proc, HINSTANCE instance, DWORD thread) {
    /* The hook procedure is not thunked; it sees its arguments as the platform passes them. */
    return SetWindowsHookExW(id, proc, instance, thread);
}

UINT WINAPI MapVirtualKeyA(UINT code, UINT type) {
    return MapVirtualKeyW(code, type);
}

/* ---- Dialogs ---- */

INT_PTR WINAPI DialogBoxParamA(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc,
                               LPARAM param) {
    WCHAR* w = port_to_wide(name);
    /* The dialog procedure is cast to WNDPROC because the thunks are kept for that type, then cast
       back for the call. The box is modal, so the converted name stays allocated until the dialog
       has ended. */
    INT_PTR r =
        DialogBoxParamW(instance, w, owner, (DLGPROC)port_proc_for_platform((WNDPROC)proc), param);
    port_free(w);
    return r;
}

HWND WINAPI CreateDialogParamA(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc,
                               LPARAM param) {
    WCHAR* w = port_to_wide(name);
    /* Returns as soon as the dialog exists, and the template name is not needed after that, so the
       copy can go at once. */
    HWND hwnd = CreateDialogParamW(instance, w, owner,
                                   (DLGPROC)port_proc_for_platform((WNDPROC)proc), param);
    port_free(w);
    return hwnd;
}

INT_PTR WINAPI DialogBoxIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA tmpl, HWND owner,
                                       DLGPROC proc, LPARAM param) {
    /* Strings inside a dialog template are UTF-16 in the ANSI form too, so the template goes
       through as it is and only the procedure is thunked. */
    return DialogBoxIndirectParamW(instance, tmpl, owner,
                                   (DLGPROC)port_proc_for_platform((WNDPROC)proc), param);
}

HWND WINAPI CreateDialogIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA tmpl, HWND owner,
                                       DLGPROC proc, LPARAM param) {
    return CreateDialogIndirectParamW(instance, tmpl, owner,
                                      (DLGPROC)port_proc_for_platform((WNDPROC)proc), param);
}

UINT WINAPI GetDlgItemTextA(HWND dlg, int id, LPSTR text, int count) {
    if (text == NULL || count <= 0)
        return 0;
    /* Same buffer scheme as GetWindowTextA: one spare zeroed character on the wide side and one
       byte kept for the terminator on the ANSI side. */
    WCHAR* wide = calloc((size_t)count + 1, sizeof(WCHAR));
    UINT n = GetDlgItemTextW(dlg, id, wide, count);
    n = (UINT)port_wide_to_ansi(wide, (int)n, text, count - 1);
    text[n] = 0;
    free(wide);
    return n;
}

BOOL WINAPI SetDlgItemTextA(HWND dlg, int id, LPCSTR text) {
    WCHAR* wide = text != NULL ? port_to_wide(text) : NULL;
    BOOL ok = SetDlgItemTextW(dlg, id, wide);
    port_free(wide);
    return ok;
}

LRESULT WINAPI SendDlgItemMessageA(HWND dlg, int id, UINT msg, WPARAM wparam, LPARAM lparam) {
    HWND item = GetDlgItem(dlg, id);
    /* Goes through SendMessageA and not the platform's dialog item call, so that text in the
       message is converted. A missing item gives 0. */
    return item != NULL ? SendMessageA(item, msg, wparam, lparam) : 0;
}

int WINAPI MessageBoxA(HWND hwnd, LPCSTR text, LPCSTR caption, UINT type) {
    WCHAR* t = text != NULL ? port_to_wide(text) : NULL;
    WCHAR* c = caption != NULL ? port_to_wide(caption) : NULL;
    int r = MessageBoxW(hwnd, t, c, type);
    port_free(t);
    port_free(c);
    return r;
}

int WINAPI MessageBoxExA(HWND hwnd, LPCSTR text, LPCSTR caption, UINT type, WORD language) {
    (void)language;
    /* The language is dropped, so the box is the same as one from MessageBoxA. */
    return MessageBoxA(hwnd, text, caption, type);
}

/* ---- Menus ---- */

HMENU WINAPI LoadMenuA(HINSTANCE instance, LPCSTR name) {
    WCHAR* w = port_to_wide(name);
    HMENU menu = LoadMenuW(instance, w);
    port_free(w);
    return menu;
}

HMENU WINAPI LoadMenuIndirectA(const MENUTEMPLATEA* tmpl) {
    /* Menu templates hold UTF-16 strings in both forms, so there is nothing to convert. */
    return LoadMenuIndirectW(tmpl);
}

/* MF_STRING is 0 and cannot be tested as a bit, so an item is text when none of the other kinds is
   set. MF_POPUP alone therefore still counts as text, while MF_OWNERDRAW does not. */
static int menu_text(UINT flags) {
    return !(flags & (MF_BITMAP | MF_OWNERDRAW | MF_SEPARATOR));
}

BOOL WINAPI AppendMenuA(HMENU menu, UINT flags, UINT_PTR id, LPCSTR item) {
    /* For the other kinds the item argument is a bitmap handle or the program's own data. It goes
       on with its value unchanged, since converting it would read memory at a handle. */
    if (!menu_text(flags) || item == NULL)
        return AppendMenuW(menu, flags, id, (LPCWSTR)item);
    WCHAR* w = port_to_wide(item);
    BOOL ok = AppendMenuW(menu, flags, id, w);
    port_free(w);
    return ok;
}

BOOL WINAPI InsertMenuA(HMENU menu, UINT pos, UINT flags, UINT_PTR id, LPCSTR item) {
    /* The same split between text and other items as in AppendMenuA. */
    if (!menu_text(flags) || item == NULL)
        return InsertMenuW(menu, pos, flags, id, (LPCWSTR)item);
    WCHAR* w = port_to_wide(item);
    BOOL ok = InsertMenuW(menu, pos, flags, id, w);
    port_free(w);
    return ok;
}

BOOL WINAPI ModifyMenuA(HMENU menu, UINT pos, UINT flags, UINT_PTR id, LPCSTR item) {
    if (!menu_text(flags) || item == NULL)
        return ModifyMenuW(menu, pos, flags, id, (LPCWSTR)item);
    WCHAR* w = port_to_wide(item);
    BOOL ok = ModifyMenuW(menu, pos, flags, id, w);
    port_free(w);
    return ok;
}

int WINAPI GetMenuStringA(HMENU menu, UINT id, LPSTR text, int count, UINT flags) {
    WCHAR wide[1024];
    /* Without a text buffer the platform is asked with NULL and 0, which makes it report the
       length. That length is returned directly below. */
    int n = GetMenuStringW(menu, id, text != NULL ? wide : NULL, text != NULL ? 1024 : 0, flags);
    if (text == NULL || count <= 0)
        return n;
    n = port_wide_to_ansi(wide, n, text, count - 1);
    text[n] = 0;
    return n;
}

/* Tells whether dwTypeData points to text. MIIM_STRING says so by itself; the older MIIM_TYPE does
   only if fType names no other kind. MIIM_TYPE with MFT_BITMAP, for example, means the member
   holds a bitmap handle. */
static int item_has_text(const MENUITEMINFOA* a) {
    if (a->fMask & MIIM_STRING)
        return 1;
    return (a->fMask & MIIM_TYPE) && !(a->fType & (MFT_BITMAP | MFT_OWNERDRAW | MFT_SEPARATOR));
}

static void wide_item(const MENUITEMINFOA* a, MENUITEMINFOW* w) {
    /* The ANSI and wide records have the same layout and differ only in the type dwTypeData points
       to, so the whole record can be copied before that one pointer is replaced. */
    memcpy(w, a, sizeof *w);
    if (a->cbSize < sizeof *a)
        w->cbSize = a->cbSize;
    if (item_has_text(a) && a->dwTypeData != NULL)
        w->dwTypeData = port_to_wide(a->dwTypeData);
}

/* Shared by SetMenuItemInfoA and InsertMenuItemA, which need the same converted record and differ
   only in the wide call made with it. */
static BOOL set_item(BOOL insert, HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFOA info) {
    if (info == NULL)
        return insert ? InsertMenuItemW(menu, item, byPosition, NULL)
                      : SetMenuItemInfoW(menu, item, byPosition, NULL);
    MENUITEMINFOW w;
    wide_item(info, &w);
    BOOL ok = insert ? InsertMenuItemW(menu, item, byPosition, &w)
                     : SetMenuItemInfoW(menu, item, byPosition, &w);
    /* A changed pointer means wide_item made a copy, which is freed here. An equal one is still
       the caller's value, perhaps a handle, and must not be freed. */
    if (w.dwTypeData != (LPWSTR)info->dwTypeData)
        port_free(w.dwTypeData);
    return ok;
}

BOOL WINAPI SetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFOA info) {
    return set_item(FALSE, menu, item, byPosition, info);
}

BOOL WINAPI InsertMenuItemA(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFOA info) {
    return set_item(TRUE, menu, item, byPosition, info);
}

BOOL WINAPI GetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, LPMENUITEMINFOA info) {
    if (info == NULL)
        return GetMenuItemInfoW(menu, item, byPosition, NULL);
    MENUITEMINFOW w;
    memcpy(&w, info, sizeof w);
    WCHAR* buffer = NULL;
    /* A wide buffer stands in for the caller's only when there is one with room. With dwTypeData
       NULL the platform is asked without a buffer and reports the text length in cch. */
    if (info->dwTypeData != NULL && info->cch > 0) {
        buffer = calloc((size_t)info->cch + 1, sizeof(WCHAR));
        w.dwTypeData = buffer;
    }
    BOOL ok = GetMenuItemInfoW(menu, item, byPosition, &w);
    /* The caller's pointer and room are saved because the copy back overwrites both. Without
       restoring the pointer, the caller would be left with the wide buffer that is freed below. */
    LPSTR given = info->dwTypeData;
    UINT room = info->cch;
    memcpy(info, &w, sizeof w);
    info->dwTypeData = given;
    if (ok && buffer != NULL) {
        /* w.cch is now the length the platform copied. With room for 10 and the text Open it is 4,
           so four bytes are converted, the zero goes to index 4 and cch is reported as 4. */
        int n = port_wide_to_ansi(buffer, (int)w.cch, given, (int)room - 1);
        given[n] = 0;
        info->cch = (UINT)n;
    } else if (ok && !item_has_text(info)) {
        /* item_has_text looks at the type the platform has just filled in. For a bitmap or
           owner-drawn item dwTypeData is a value and not text, so it is passed to the caller as it
           is. */
        info->dwTypeData = (LPSTR)w.dwTypeData;
    }
    free(buffer);
    return ok;
}

/* ---- Resources ---- */

HRSRC WINAPI FindResourceA(HMODULE module, LPCSTR name, LPCSTR type) {
    /* Name and type may each be a number made with MAKEINTRESOURCE, such as the RT_ types, so
       either may reach port_to_wide as an id and not as a string. */
    WCHAR* n = port_to_wide(name);
    WCHAR* t = port_to_wide(type);
    HRSRC found = FindResourceW(module, n, t);
    port_free(n);
    port_free(t);
    return found;
}

int WINAPI LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int size) {
    /* A size of 0 stops here. LoadStringW would take it as a request for a pointer to the resource
       itself, which would be wide text. */
    if (buffer == NULL || size <= 0)
        return 0;
    WCHAR* wide = calloc((size_t)size + 1, sizeof(WCHAR));
    int n = LoadStringW(instance, id, wide, size);
    n = port_wide_to_ansi(wide, n, buffer, size - 1);
    buffer[n] = 0;
    free(wide);
    return n;
}

HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name) {
    WCHAR* w = port_to_wide(name);
    HICON icon = LoadIconW(instance, w);
    port_free(w);
    return icon;
}

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name) {
    WCHAR* w = port_to_wide(name);
    HCURSOR cursor = LoadCursorW(instance, w);
    port_free(w);
    return cursor;
}

HBITMAP WINAPI LoadBitmapA(HINSTANCE instance, LPCSTR name) {
    WCHAR* w = port_to_wide(name);
    HBITMAP bitmap = LoadBitmapW(instance, w);
    port_free(w);
    return bitmap;
}

HANDLE WINAPI LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int cx, int cy, UINT flags) {
    /* With LR_LOADFROMFILE the name is a file path and otherwise a resource name or id; the
       conversion is the same for each. */
    WCHAR* w = port_to_wide(name);
    HANDLE image = LoadImageW(instance, w, type, cx, cy, flags);
    port_free(w);
    return image;
}

HACCEL WINAPI LoadAcceleratorsA(HINSTANCE instance, LPCSTR name) {
    WCHAR* w = port_to_wide(name);
    HACCEL table = LoadAcceleratorsW(instance, w);
    port_free(w);
    return table;
}

HACCEL WINAPI CreateAcceleratorTableA(LPACCEL accels, int count) {
    /* ACCEL is one record for both forms and holds no strings, so the table is passed on as it is. */
    return CreateAcceleratorTableW(accels, count);
}

/* ---- Clipboard ---- */

UINT WINAPI RegisterClipboardFormatA(LPCSTR name) {
    WCHAR* w = name != NULL ? port_to_wide(name) : NULL;
    UINT format = RegisterClipboardFormatW(w);
    port_free(w);
    return format;
}

int WINAPI GetClipboardFormatNameA(UINT format, LPSTR name, int count) {
    WCHAR wide[256];
    int n = GetClipboardFormatNameW(format, wide, 256);
    /* As in GetClassNameA, the platform is asked first and a caller without room gets 0. */
    if (name == NULL || count <= 0)
        return 0;
    n = port_wide_to_ansi(wide, n, name, count - 1);
    name[n] = 0;
    return n;
}

/* ---- System, fonts and text ---- */

static void ansi_font(const LOGFONTW* w, LOGFONTA* a) {
    /* The members before the face name are the same in both records and are copied as one block.
       Only the name differs in character size and needs converting. */
    memcpy(a, w, offsetof(LOGFONTA, lfFaceName));
    port_wide_to_ansi(w->lfFaceName, -1, a->lfFaceName, LF_FACESIZE - 1);
    /* The converter gets 31 of the 32 places and the last is set to zero here, so a face name that
       fills the field still ends. */
    a->lfFaceName[LF_FACESIZE - 1] = 0;
}

static void wide_font(const LOGFONTA* a, LOGFONTW* w) {
    /* Mirror of ansi_font, with the same rule that the last place of the name is zero. */
    memcpy(w, a, offsetof(LOGFONTW, lfFaceName));
    port_ansi_to_wide(a->lfFaceName, -1, w->lfFaceName, LF_FACESIZE - 1);
    w->lfFaceName[LF_FACESIZE - 1] = 0;
}

BOOL WINAPI SystemParametersInfoA(UINT action, UINT param, PVOID value, UINT winIni) {
    if ((action == SPI_GETNONCLIENTMETRICS || action == SPI_SETNONCLIENTMETRICS) && value != NULL) {
        NONCLIENTMETRICSA* a = value;
        NONCLIENTMETRICSW w;
        memset(&w, 0, sizeof w);
        /* As in RegisterClassExA, the correct ANSI size becomes the wide one, and another size is
           passed on unchanged for the platform to judge. */
        w.cbSize = a->cbSize == sizeof *a ? sizeof w : a->cbSize;
        if (action == SPI_SETNONCLIENTMETRICS) {
            memcpy(&w.iBorderWidth, &a->iBorderWidth, 5 * sizeof(int));
            wide_font(&a->lfCaptionFont, &w.lfCaptionFont);
            wide_font(&a->lfSmCaptionFont, &w.lfSmCaptionFont);
            wide_font(&a->lfMenuFont, &w.lfMenuFont);
            wide_font(&a->lfStatusFont, &w.lfStatusFont);
            wide_font(&a->lfMessageFont, &w.lfMessageFont);
        }
        BOOL ok = SystemParametersInfoW(action, sizeof w, &w, winIni);
        if (ok && action == SPI_GETNONCLIENTMETRICS) {
            /* The five sizes from iBorderWidth on lie together ahead of the first font, so they
               move as one block. After that fonts and numbers alternate and are copied one by one. */
            memcpy(&a->iBorderWidth, &w.iBorderWidth, 5 * sizeof(int));
            ansi_font(&w.lfCaptionFont, &a->lfCaptionFont);
            a->iSmCaptionWidth = w.iSmCaptionWidth;
            a->iSmCaptionHeight = w.iSmCaptionHeight;
            ansi_font(&w.lfSmCaptionFont, &a->lfSmCaptionFont);
            a->iMenuWidth = w.iMenuWidth;
            a->iMenuHeight = w.iMenuHeight;
            ansi_font(&w.lfMenuFont, &a->lfMenuFont);
            ansi_font(&w.lfStatusFont, &a->lfStatusFont);
            ansi_font(&w.lfMessageFont, &a->lfMessageFont);
            /* iPaddedBorderWidth is the last member, and a caller built for the shorter record has
               no space for it. Writing it without this test would go past the end of that record. */
            if (a->cbSize >= sizeof *a)
                a->iPaddedBorderWidth = w.iPaddedBorderWidth;
        }
        return ok;
    }
    if (action == SPI_GETICONTITLELOGFONT && value != NULL) {
        LOGFONTW w;
        /* The size passed is that of the wide font; the caller's param counts the smaller ANSI
           record. */
        BOOL ok = SystemParametersInfoW(action, sizeof w, &w, winIni);
        if (ok)
            ansi_font(&w, value);
        return ok;
    }
    return SystemParametersInfoW(action, param, value, winIni);
}

BOOL WINAPI GetMonitorInfoA(HMONITOR monitor, LPMONITORINFO info) {
    return GetMonitorInfoW(monitor, info);
}

int WINAPI DrawTextA(HDC dc, LPCSTR text, int count, LPRECT rect, UINT format) {
    /* A negative count means the text runs to its terminator, so strlen gives the size. The text
       OK needs 3 characters either way, with -1 or with a count of 2. */
    WCHAR* w = calloc(count < 0 ? strlen(text) + 1 : (size_t)count + 1, sizeof(WCHAR));
    int n = port_ansi_to_wide(text, count, w, count < 0 ? (int)strlen(text) + 1 : count + 1);
    /* The caller's rectangle is passed directly, so the size worked out under DT_CALCRECT reaches
       the caller. */
    int r = DrawTextW(dc, w, n, rect, format);
    free(w);
    return r;
}

HFONT WINAPI CreateFontIndirectA(const LOGFONTA* font) {
    if (font == NULL)
        return CreateFontIndirectW(NULL);
    LOGFONTW w;
    wide_font(font, &w);
    return CreateFontIndirectW(&w);
}

int WINAPI GetObjectA(HANDLE object, int size, LPVOID buffer) {
    /* Of the objects asked about here, only a font carries text; a bitmap, pen or brush record
       goes straight through. */
    if (GetObjectType(object) != OBJ_FONT || buffer == NULL)
        return GetObjectW(object, size, buffer);
    LOGFONTW w;
    int r = GetObjectW(object, sizeof w, &w);
    if (r == 0)
        return 0;
    LOGFONTA a;
    ansi_font(&w, &a);
    /* Copies no more than the caller has room for. LOGFONTA is 60 bytes, so a size of 100 gives
       60, while a size of 28 gives just the members before the face name. */
    int n = size < (int)sizeof a ? size : (int)sizeof a;
    memcpy(buffer, &a, (size_t)n);
    return n;
}

BOOL WINAPI GetTextMetricsA(HDC dc, LPTEXTMETRICA metrics) {
    TEXTMETRICW w;
    BOOL ok = GetTextMetricsW(dc, &w);
    if (ok && metrics != NULL) {
        /* The members before tmFirstChar are the same in both records. From there on the
           characters are bytes in one and wide in the other, so the offsets part and each member
           is set by itself. */
        memcpy(metrics, &w, offsetof(TEXTMETRICA, tmFirstChar));
        metrics->tmFirstChar = port_ansi_char(w.tmFirstChar);
        /* Capped and not converted, since a font's last character often lies beyond what a byte
           can hold: 0xFFFC becomes 0xFF, while 0x7E stays. */
        metrics->tmLastChar = w.tmLastChar > 0xff ? 0xff : (BYTE)w.tmLastChar;
        metrics->tmDefaultChar = port_ansi_char(w.tmDefaultChar);
        metrics->tmBreakChar = port_ansi_char(w.tmBreakChar);
        metrics->tmItalic = w.tmItalic;
        metrics->tmUnderlined = w.tmUnderlined;
        metrics->tmStruckOut = w.tmStruckOut;
        metrics->tmPitchAndFamily = w.tmPitchAndFamily;
        metrics->tmCharSet = w.tmCharSet;
    }
    return ok;
}

BOOL WINAPI GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, LPSIZE size) {
    WCHAR* w = calloc((size_t)(count < 0 ? 0 : count) + 1, sizeof(WCHAR));
    /* The measuring uses the number of wide characters made and not the number of bytes given, as
       the two need not agree in a multibyte code page. */
    int n = port_ansi_to_wide(text, count, w, count + 1);
    BOOL ok = GetTextExtentPoint32W(dc, w, n, size);
    free(w);
    return ok;
}

BOOL WINAPI GetTextExtentPointA(HDC dc, LPCSTR text, int count, LPSIZE size) {
    return GetTextExtentPoint32A(dc, text, count, size);
}

BOOL WINAPI GetCharABCWidthsA(HDC dc, UINT first, UINT last, LPABC abc) {
    /* Neighbouring bytes need not be neighbouring wide characters, so each is converted and
       measured alone. With first 65, byte 67 fills abc[2]. A failure ends the loop with the
       earlier entries already written. */
    for (UINT c = first; c <= last; ++c)
        if (!GetCharABCWidthsW(dc, port_wide_char((unsigned char)c),
                               port_wide_char((unsigned char)c), abc + (c - first)))
            return FALSE;
    return TRUE;
}

BOOL WINAPI ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text,
                        UINT count, const INT* dx) {
    WCHAR* w = calloc((size_t)count + 1, sizeof(WCHAR));
    if (text != NULL)
        port_ansi_to_wide(text, (int)count, w, (int)count + 1);
    /* Text may be NULL when only the rectangle is to be filled, and then stays NULL. The count
       remains the caller's, so that it still matches the entries of dx. */
    BOOL ok = ExtTextOutW(dc, x, y, options, rect, text != NULL ? w : NULL, count, dx);
    free(w);
    return ok;
}

BOOL WINAPI TextOutA(HDC dc, int x, int y, LPCSTR text, int count) {
    return ExtTextOutA(dc, x, y, 0, NULL, text, (UINT)count, NULL);
}

HDC WINAPI CreateMetaFileA(LPCSTR file) {
    /* A NULL file asks for a metafile in memory, so it must not turn into a name. Where absent.c
       supplies the wide call, the result is NULL either way. */
    WCHAR* f = file != NULL ? port_to_wide(file) : NULL;
    HDC r = CreateMetaFileW(f);
    port_free(f);
    return r;
}

HDC WINAPI CreateEnhMetaFileA(HDC dc, LPCSTR file, const RECT* rect, LPCSTR description) {
    WCHAR* f = file != NULL ? port_to_wide(file) : NULL;
    /* The description is two strings in one buffer and is not carried over; the wide call gets
       NULL in its place. */
    HDC r = CreateEnhMetaFileW(dc, f, rect, NULL);
    (void)description;
    port_free(f);
    return r;
}

/* ---- Kernel ---- */

ATOM WINAPI GlobalAddAtomA(LPCSTR name) {
    WCHAR* w = port_to_wide(name);
    ATOM atom = GlobalAddAtomW(w);
    port_free(w);
    return atom;
}

ATOM WINAPI GlobalFindAtomA(LPCSTR name) {
    WCHAR* w = port_to_wide(name);
    ATOM atom = GlobalFindAtomW(w);
    port_free(w);
    return atom;
}

UINT WINAPI GlobalGetAtomNameA(ATOM atom, LPSTR name, int size) {
    /* An atom's name has at most 255 characters, so 256 places hold it with its terminator. */
    WCHAR wide[256];
    UINT n = GlobalGetAtomNameW(atom, wide, 256);
    if (name == NULL || size <= 0)
        return 0;
    n = (UINT)port_wide_to_ansi(wide, (int)n, name, size - 1);
    name[n] = 0;
    return n;
}

ATOM WINAPI AddAtomA(LPCSTR name) {
    WCHAR* w = port_to_wide(name);
    ATOM atom = AddAtomW(w);
    port_free(w);
    return atom;
}

ATOM WINAPI FindAtomA(LPCSTR name) {
    WCHAR* w = port_to_wide(name);
    ATOM atom = FindAtomW(w);
    port_free(w);
    return atom;
}

UINT WINAPI GetAtomNameA(ATOM atom, LPSTR name, int size) {
    WCHAR wide[256];
    UINT n = GetAtomNameW(atom, wide, 256);
    if (name == NULL || size <= 0)
        return 0;
    n = (UINT)port_wide_to_ansi(wide, (int)n, name, size - 1);
    name[n] = 0;
    return n;
}

HANDLE WINAPI CreateEventA(LPSECURITY_ATTRIBUTES security, BOOL manual, BOOL initial, LPCSTR name) {
    WCHAR* w = name != NULL ? port_to_wide(name) : NULL;
    /* A NULL name means an unnamed event. Callers of a named one look for ERROR_ALREADY_EXISTS
       afterwards, so what follows this call must leave the last error alone. */
    HANDLE event = CreateEventW(security, manual, initial, w);
    port_free(w);
    return event;
}

HANDLE WINAPI OpenEventA(DWORD access, BOOL inherit, LPCSTR name) {
    WCHAR* w = name != NULL ? port_to_wide(name) : NULL;
    HANDLE event = OpenEventW(access, inherit, w);
    port_free(w);
    return event;
}

HANDLE WINAPI CreateSemaphoreA(LPSECURITY_ATTRIBUTES security, LONG initial, LONG max,
                               LPCSTR name) {
    WCHAR* w = name != NULL ? port_to_wide(name) : NULL;
    HANDLE semaphore = CreateSemaphoreW(security, initial, max, w);
    port_free(w);
    return semaphore;
}

HANDLE WINAPI CreateMutexA(LPSECURITY_ATTRIBUTES security, BOOL owner, LPCSTR name) {
    WCHAR* w = name != NULL ? port_to_wide(name) : NULL;
    /* The last error matters here as it does for CreateEventA: it tells a caller whether the named
       mutex was already there. */
    HANDLE mutex = CreateMutexW(security, owner, w);
    port_free(w);
    return mutex;
}

BOOL WINAPI CreateProcessA(LPCSTR application, LPSTR commandLine, LPSECURITY_ATTRIBUTES process,
                           LPSECURITY_ATTRIBUTES thread, BOOL inherit, DWORD flags,
                           LPVOID environment, LPCSTR directory, LPSTARTUPINFOA startup,
                           LPPROCESS_INFORMATION info) {
    WCHAR* app = application != NULL ? port_to_wide(application) : NULL;
    /* CreateProcessW may write into its command line, so the copy also has to be writable memory.
       The caller's string is not touched. */
    WCHAR* line = commandLine != NULL ? port_to_wide(commandLine) : NULL;
    WCHAR* dir = directory != NULL ? port_to_wide(directory) : NULL;
    STARTUPINFOW w;
    memset(&w, 0, sizeof w);
    w.cb = sizeof w;
    /* Only the flags and the show state are carried over; the other members stay zero. A NULL
       startup gives a zeroed record with just its size set. */
    if (startup != NULL) {
        w.dwFlags = startup->dwFlags;
        w.wShowWindow = startup->wShowWindow;
    }
    BOOL ok =
        CreateProcessW(app, line, process, thread, inherit, flags, environment, dir, &w, info);
    port_free(app);
    port_free(line);
    port_free(dir);
    return ok;
}

HMODULE WINAPI GetModuleHandleA(LPCSTR name) {
    /* NULL asks for the module of the running program and has to arrive as NULL. */
    WCHAR* w = name != NULL ? port_to_wide(name) : NULL;
    HMODULE module = GetModuleHandleW(w);
    port_free(w);
    return module;
}

HMODULE WINAPI LoadLibraryA(LPCSTR name) {
    WCHAR* w = port_to_wide(name);
    HMODULE module = LoadLibraryW(w);
    port_free(w);
    return module;
}

HMODULE WINAPI LoadLibraryExA(LPCSTR name, HANDLE file, DWORD flags) {
    (void)file;
    (void)flags;
    /* Both the file and the flags are dropped, so the library is loaded in the ordinary way
       whatever was asked for. */
    return LoadLibraryA(name);
}

DWORD WINAPI GetModuleFileNameA(HMODULE module, LPSTR name, DWORD size) {
    WCHAR wide[MAX_PATH];
    DWORD n = GetModuleFileNameW(module, wide, MAX_PATH);
    if (name == NULL || size == 0)
        return 0;
    /* size counts the terminator, so one byte is kept back for it; a size of 1 leaves no room for
       text. */
    n = (DWORD)port_wide_to_ansi(wide, (int)n, name, (int)size - 1);
    name[n] = 0;
    return n;
}

DWORD WINAPI GetTempPathA(DWORD size, LPSTR path) {
    WCHAR wide[MAX_PATH];
    DWORD n = GetTempPathW(MAX_PATH, wide);
    /* Without a buffer the answer is the room needed, terminator included: a path of 6 characters
       gives 7. With one, the result is the length without it. */
    if (path == NULL || size == 0)
        return n + 1;
    n = (DWORD)port_wide_to_ansi(wide, (int)n, path, (int)size - 1);
    path[n] = 0;
    return n;
}

HANDLE WINAPI CreateFileA(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                          DWORD creation, DWORD flags, HANDLE templateFile) {
    WCHAR* w = port_to_wide(name);
    /* A failure comes back as INVALID_HANDLE_VALUE and not NULL, and is returned unchanged. */
    HANDLE file = CreateFileW(w, access, share, security, creation, flags, templateFile);
    port_free(w);
    return file;
}

BOOL WINAPI DeleteFileA(LPCSTR name) {
    WCHAR* w = port_to_wide(name);
    BOOL ok = DeleteFileW(w);
    port_free(w);
    return ok;
}

DWORD WINAPI GetFileAttributesA(LPCSTR name) {
    WCHAR* w = port_to_wide(name);
    DWORD attributes = GetFileAttributesW(w);
    port_free(w);
    return attributes;
}

int WINAPI GetLocaleInfoA(LCID locale, LCTYPE type, LPSTR data, int size) {
    WCHAR wide[256];
    int n = GetLocaleInfoW(locale, type, wide, 256);
    /* With this flag the platform writes a DWORD into the buffer and not text, so its bytes are
       copied raw; converting them as characters would spoil the number. */
    if ((type & LOCALE_RETURN_NUMBER) != 0) {
        if (data != NULL && size >= (int)sizeof(DWORD))
            memcpy(data, wide, sizeof(DWORD));
        return n;
    }
    /* Without room this is a question about length, answered with the platform's count, which
       includes the terminator. */
    if (data == NULL || size <= 0)
        return n;
    /* n already counts the terminator, so the zero is converted along with the text and the full
       size may be used. A decimal point comes as n = 2: the character and its zero. */
    n = port_wide_to_ansi(wide, n, data, size);
    return n;
}
