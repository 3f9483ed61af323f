/* Desktop call forms the handheld does not have, each over the handheld's own call with the same
   meaning, as the ANSI calls are over the wide ones: the call made is the platform's, doing its
   own work. What only the desktop's form does (a record's cbSize, a class's small icon) is not
   done here, so the checks of it fail and are listed as desktop-only. The calls and why are in
   docs/conformance.md. */
#include <string.h>

#include "port_internal.h"

static WNDCLASSW plain_class(const WNDCLASSEXW* ex) {
    WNDCLASSW plain = {ex->style,        ex->lpfnWndProc,  ex->cbClsExtra, ex->cbWndExtra,
                       ex->hInstance,    ex->hIcon,        ex->hCursor,    ex->hbrBackground,
                       ex->lpszMenuName, ex->lpszClassName};
    return plain;
}

/* The handheld registers a class from a WNDCLASS: hIconSm has no place there, and the record has
   no size to check. */
ATOM WINAPI RegisterClassExW(const WNDCLASSEXW* wc) {
    if (wc == NULL)
        return RegisterClassW(NULL);
    WNDCLASSW plain = plain_class(wc);
    return RegisterClassW(&plain);
}

/* GetClassInfo gives what a class was registered with; a class of the handheld has no small icon,
   and the caller's cbSize stays as it was. */
BOOL WINAPI GetClassInfoExW(HINSTANCE instance, LPCWSTR className, WNDCLASSEXW* wc) {
    if (wc == NULL)
        return GetClassInfoW(instance, className, NULL);
    WNDCLASSW plain;
    memset(&plain, 0, sizeof plain);
    BOOL ok = GetClassInfoW(instance, className, &plain);
    if (ok) {
        wc->style = plain.style;
        wc->lpfnWndProc = plain.lpfnWndProc;
        wc->cbClsExtra = plain.cbClsExtra;
        wc->cbWndExtra = plain.cbWndExtra;
        wc->hInstance = plain.hInstance;
        wc->hIcon = plain.hIcon;
        wc->hCursor = plain.hCursor;
        wc->hbrBackground = plain.hbrBackground;
        wc->lpszMenuName = plain.lpszMenuName;
        wc->lpszClassName = plain.lpszClassName;
        wc->hIconSm = NULL;
    }
    return ok;
}

/* The handheld has only the form with the extended style; none is AdjustWindowRect's meaning. */
BOOL WINAPI AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu) {
    return AdjustWindowRectEx(rect, style, menu, 0);
}

/* The desktop's measure of a font for dialog base units, over the handheld's own text calls: the
   average width of the 52 letters, rounded as the platform's documentation of dialog base units
   rounds it ("How to calculate dialog base units with non-system-based font", Q125681), and the
   font's height. */
LONG WINAPI GdiGetCharDimensions(HDC dc, LPTEXTMETRICW metrics, LONG* height) {
    WCHAR letters[52];
    for (int i = 0; i < 26; ++i) {
        letters[i] = (WCHAR)('a' + i);
        letters[26 + i] = (WCHAR)('A' + i);
    }
    TEXTMETRICW tm;
    SIZE size;
    if (!GetTextMetricsW(dc, &tm) || !GetTextExtentPoint32W(dc, letters, 52, &size))
        return 0;
    if (metrics != NULL)
        *metrics = tm;
    if (height != NULL)
        *height = tm.tmHeight;
    return (size.cx / 26 + 1) / 2;
}

/* How the message being handled was sent, from the handheld's InSendMessage: a message another
   thread sent and waits for is ISMEX_SEND. The handheld does not tell a notification or a
   callback from a message not sent at all, nor a replied one, so those flags are never given. */
DWORD WINAPI InSendMessageEx(LPVOID reserved) {
    (void)reserved;
    return InSendMessage() ? ISMEX_SEND : ISMEX_NOSEND;
}

/* The handheld has one heap: its headers make GlobalFree LocalFree, so there is no GlobalFree to
   look up by name (LocalAlloc, Windows CE 3.0: "there is no difference between the local heap and
   the global heap"). A file that looks it up gets LocalFree under that name. */
static HLOCAL WINAPI global_free(HLOCAL memory) {
    return LocalFree(memory);
}

FARPROC port_mapped_call(const char* name) {
    if (strcmp(name, "GlobalFree") == 0) {
        return (FARPROC)global_free;
    }
    return NULL;
}

/* The child at the top of a window's z-order, or of the desktop's: what the handheld's
   GetWindow gives with GW_CHILD. */
HWND WINAPI GetTopWindow(HWND hwnd) {
    return GetWindow(hwnd != NULL ? hwnd : GetDesktopWindow(), GW_CHILD);
}

/* The character set of the DC's font, and its code page, from the handheld's GetTextMetrics: the
   device's faces are of the ANSI character set (tmCharSet), whose code page is the ANSI one. */
int WINAPI GetTextCharsetInfo(HDC dc, LPFONTSIGNATURE signature, DWORD flags) {
    (void)flags;
    TEXTMETRICW tm;
    if (!GetTextMetricsW(dc, &tm)) {
        return DEFAULT_CHARSET;
    }
    if (signature != NULL) {
        memset(signature, 0, sizeof *signature);
        if (tm.tmCharSet == ANSI_CHARSET) {
            signature->fsCsb[0] = FS_LATIN1;
        }
    }
    return tm.tmCharSet;
}

DWORD WINAPI GdiGetCodePage(HDC dc) {
    TEXTMETRICW tm;
    if (!GetTextMetricsW(dc, &tm) || tm.tmCharSet != ANSI_CHARSET) {
        return CP_ACP;
    }
    return GetACP();
}
