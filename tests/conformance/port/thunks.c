/* ANSI text (the desktop's code page 1252) and the thunks between ANSI and wide window procedures:
   a fixed pool of distinct functions, each bound to one procedure, and the conversion of every
   message that carries text one way or the other. Messages without text pass unchanged. */
#include <stdlib.h>

#include "port_internal.h"

/* Code page 1252's 0x80-0x9F; every other byte is the code point of the same number. */
static const WCHAR cp1252_high[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

WCHAR port_wide_char(unsigned char c) {
    return c >= 0x80 && c < 0xA0 ? cp1252_high[c - 0x80] : (WCHAR)c;
}

unsigned char port_ansi_char(WCHAR c) {
    if (c < 0x80 || (c >= 0xA0 && c < 0x100))
        return (unsigned char)c;
    for (int i = 0; i < 32; ++i)
        if (cp1252_high[i] == c)
            return (unsigned char)(0x80 + i);
    return '?';
}

int port_ansi_to_wide(const char* text, int count, WCHAR* out, int size) {
    int n = 0;
    for (int i = 0; (count < 0 ? text[i] != 0 : i < count) && n < size; ++i)
        out[n++] = port_wide_char((unsigned char)text[i]);
    if (n < size)
        out[n] = 0;
    return n;
}

int port_wide_to_ansi(const WCHAR* text, int count, char* out, int size) {
    int n = 0;
    for (int i = 0; (count < 0 ? text[i] != 0 : i < count) && n < size; ++i)
        out[n++] = (char)port_ansi_char(text[i]);
    if (n < size)
        out[n] = 0;
    return n;
}

static int is_number(const void* p) {
    return (ULONG_PTR)p >> 16 == 0;
}

WCHAR* port_to_wide(const char* text) {
    if (is_number(text))
        return (WCHAR*)text;
    size_t length = strlen(text);
    WCHAR* copy = malloc((length + 1) * sizeof(WCHAR));
    port_ansi_to_wide(text, -1, copy, (int)length + 1);
    return copy;
}

char* port_to_ansi(const WCHAR* text) {
    if (is_number(text))
        return (char*)text;
    size_t length = 0;
    while (text[length] != 0)
        ++length;
    char* copy = malloc(length + 1);
    port_wide_to_ansi(text, -1, copy, (int)length + 1);
    return copy;
}

void port_free(const void* copy) {
    if (!is_number(copy))
        free((void*)copy);
}

/* ---- The thunk pool ---- */

enum { kThunks = 256 };
static WNDPROC ansi_targets[kThunks]; /* the ANSI procedure each wide thunk calls */
static WNDPROC wide_targets[kThunks]; /* the wide procedure each ANSI thunk calls */

static LRESULT call_ansi(void* context, HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    return ((WNDPROC)context)(hwnd, msg, wparam, lparam);
}

static LRESULT call_wide(void* context, HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    return CallWindowProcW((WNDPROC)context, hwnd, msg, wparam, lparam);
}

#define PORT_THUNK(n)                                                                              \
    static LRESULT CALLBACK wide_thunk_##n(HWND h, UINT m, WPARAM w, LPARAM l) {                   \
        return port_wide_to_ansi_message(call_ansi, (void*)ansi_targets[0x##n], h, m, w, l);       \
    }                                                                                              \
    static LRESULT CALLBACK ansi_thunk_##n(HWND h, UINT m, WPARAM w, LPARAM l) {                   \
        return port_ansi_to_wide_message(call_wide, (void*)wide_targets[0x##n], h, m, w, l);       \
    }
/* clang-format off */
#define PORT_THUNK_ROW(R) \
    PORT_THUNK(R##0) \
    PORT_THUNK(R##1) \
    PORT_THUNK(R##2) \
    PORT_THUNK(R##3) \
    PORT_THUNK(R##4) \
    PORT_THUNK(R##5) \
    PORT_THUNK(R##6) \
    PORT_THUNK(R##7) \
    PORT_THUNK(R##8) \
    PORT_THUNK(R##9) \
    PORT_THUNK(R##a) \
    PORT_THUNK(R##b) \
    PORT_THUNK(R##c) \
    PORT_THUNK(R##d) \
    PORT_THUNK(R##e) \
    PORT_THUNK(R##f)
/* clang-format on */
PORT_THUNK_ROW(0)
PORT_THUNK_ROW(1)
PORT_THUNK_ROW(2)
PORT_THUNK_ROW(3)
PORT_THUNK_ROW(4)
PORT_THUNK_ROW(5)
PORT_THUNK_ROW(6)
PORT_THUNK_ROW(7)
PORT_THUNK_ROW(8)
PORT_THUNK_ROW(9)
PORT_THUNK_ROW(a)
PORT_THUNK_ROW(b)
PORT_THUNK_ROW(c)
PORT_THUNK_ROW(d)
PORT_THUNK_ROW(e)
PORT_THUNK_ROW(f)

#define PORT_ENTRY(n) wide_thunk_##n,
#define PORT_AENTRY(n) ansi_thunk_##n,
/* clang-format off */
#define PORT_ROW(X, R) \
    X(R##0) \
    X(R##1) \
    X(R##2) \
    X(R##3) \
    X(R##4) \
    X(R##5) \
    X(R##6) \
    X(R##7) \
    X(R##8) \
    X(R##9) \
    X(R##a) \
    X(R##b) \
    X(R##c) \
    X(R##d) \
    X(R##e) \
    X(R##f)
#define PORT_TABLE(X) \
    PORT_ROW(X, 0) \
    PORT_ROW(X, 1) \
    PORT_ROW(X, 2) \
    PORT_ROW(X, 3) \
    PORT_ROW(X, 4) \
    PORT_ROW(X, 5) \
    PORT_ROW(X, 6) \
    PORT_ROW(X, 7) \
    PORT_ROW(X, 8) \
    PORT_ROW(X, 9) \
    PORT_ROW(X, a) \
    PORT_ROW(X, b) \
    PORT_ROW(X, c) \
    PORT_ROW(X, d) \
    PORT_ROW(X, e) \
    PORT_ROW(X, f)
/* clang-format on */
static const WNDPROC wide_thunks[kThunks] = {PORT_TABLE(PORT_ENTRY)};
static const WNDPROC ansi_thunks[kThunks] = {PORT_TABLE(PORT_AENTRY)};

static int find(const WNDPROC* table, WNDPROC proc) {
    for (int i = 0; i < kThunks; ++i)
        if (table[i] == proc)
            return i;
    return -1;
}

static int bind(WNDPROC* targets, WNDPROC proc) {
    int i = find(targets, proc);
    if (i >= 0)
        return i;
    i = find(targets, NULL);
    if (i < 0)
        port_missing("a thunk: more than 256 window procedures in one test");
    targets[i] = proc;
    return i;
}

WNDPROC port_wide_thunk(WNDPROC ansi) {
    if (ansi == NULL)
        return NULL;
    int reverse = find(ansi_thunks, ansi);
    if (reverse >= 0)
        return wide_targets[reverse];
    return wide_thunks[bind(ansi_targets, ansi)];
}

WNDPROC port_ansi_thunk(WNDPROC wide) {
    if (wide == NULL)
        return NULL;
    int reverse = find(wide_thunks, wide);
    if (reverse >= 0)
        return ansi_targets[reverse];
    return ansi_thunks[bind(wide_targets, wide)];
}

WNDPROC port_proc_for_ansi(WNDPROC held) {
    return port_ansi_thunk(held);
}

WNDPROC port_proc_for_platform(WNDPROC ansi) {
    return port_wide_thunk(ansi);
}

/* ---- Messages ---- */

static int carries_text_in(UINT msg) {
    switch (msg) {
    case WM_SETTEXT:
    case WM_SETTINGCHANGE:
    case EM_REPLACESEL:
    case WM_DEVMODECHANGE:
        return 1;
    default:
        return 0;
    }
}

/* List and combo box messages carry text only where the box keeps strings. */
static int list_text(HWND hwnd, UINT msg) {
    int list = msg == LB_ADDSTRING || msg == LB_INSERTSTRING || msg == LB_FINDSTRING ||
               msg == LB_FINDSTRINGEXACT || msg == LB_SELECTSTRING || msg == LB_DIR ||
               msg == LB_ADDFILE;
    int combo = msg == CB_ADDSTRING || msg == CB_INSERTSTRING || msg == CB_FINDSTRING ||
                msg == CB_FINDSTRINGEXACT || msg == CB_SELECTSTRING || msg == CB_DIR;
    if (!list && !combo)
        return 0;
    if (msg == LB_DIR || msg == LB_ADDFILE || msg == CB_DIR)
        return 1;
    LONG style = GetWindowLongW(hwnd, GWL_STYLE);
    LONG owner = list ? (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)
                      : (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE);
    LONG strings = list ? LBS_HASSTRINGS : CBS_HASSTRINGS;
    return !(style & owner) || (style & strings);
}

static int is_char_message(UINT msg) {
    return msg == WM_CHAR || msg == WM_DEADCHAR || msg == WM_SYSCHAR || msg == WM_SYSDEADCHAR ||
           msg == EM_SETPASSWORDCHAR;
}

static CREATESTRUCTW* wide_create(const CREATESTRUCTA* a, CREATESTRUCTW* w) {
    memcpy(w, a, sizeof *w);
    w->lpszName = a->lpszName != NULL ? port_to_wide(a->lpszName) : NULL;
    w->lpszClass = a->lpszClass != NULL ? port_to_wide(a->lpszClass) : NULL;
    return w;
}

static CREATESTRUCTA* ansi_create(const CREATESTRUCTW* w, CREATESTRUCTA* a) {
    memcpy(a, w, sizeof *a);
    a->lpszName = w->lpszName != NULL ? port_to_ansi(w->lpszName) : NULL;
    a->lpszClass = w->lpszClass != NULL ? port_to_ansi(w->lpszClass) : NULL;
    return a;
}

LRESULT port_ansi_to_wide_message(PortTarget target, void* context, HWND hwnd, UINT msg,
                                  WPARAM wparam, LPARAM lparam) {
    if ((carries_text_in(msg) || list_text(hwnd, msg)) && lparam != 0 &&
        !is_number((void*)lparam)) {
        WCHAR* text = port_to_wide((const char*)lparam);
        LRESULT r = target(context, hwnd, msg, wparam, (LPARAM)text);
        port_free(text);
        return r;
    }
    if (is_char_message(msg))
        return target(context, hwnd, msg, port_wide_char((unsigned char)wparam), lparam);
    if (msg == WM_CREATE || msg == WM_NCCREATE) {
        if (lparam == 0)
            return target(context, hwnd, msg, wparam, lparam);
        CREATESTRUCTW w;
        wide_create((const CREATESTRUCTA*)lparam, &w);
        LRESULT r = target(context, hwnd, msg, wparam, (LPARAM)&w);
        port_free(w.lpszName);
        port_free(w.lpszClass);
        return r;
    }
    if (msg == WM_GETTEXT && lparam != 0 && wparam > 0) {
        WCHAR* text = calloc(wparam + 1, sizeof(WCHAR));
        LRESULT r = target(context, hwnd, msg, wparam, (LPARAM)text);
        int n = port_wide_to_ansi(text, (int)(r < 0 ? 0 : r), (char*)lparam, (int)wparam - 1);
        ((char*)lparam)[n] = 0;
        free(text);
        return n;
    }
    if (msg == EM_GETLINE && lparam != 0) {
        WORD size = *(WORD*)lparam;
        WCHAR* text = calloc((size_t)size + 2, sizeof(WCHAR));
        *(WORD*)text = size;
        LRESULT r = target(context, hwnd, msg, wparam, (LPARAM)text);
        int n = port_wide_to_ansi(text, (int)(r < 0 ? 0 : r), (char*)lparam, size);
        free(text);
        return n;
    }
    if ((msg == LB_GETTEXT || msg == CB_GETLBTEXT) && lparam != 0 &&
        list_text(hwnd, LB_ADDSTRING)) {
        LRESULT length =
            target(context, hwnd, msg == LB_GETTEXT ? LB_GETTEXTLEN : CB_GETLBTEXTLEN, wparam, 0);
        if (length < 0)
            return length;
        WCHAR* text = calloc((size_t)length + 1, sizeof(WCHAR));
        LRESULT r = target(context, hwnd, msg, wparam, (LPARAM)text);
        if (r >= 0)
            r = port_wide_to_ansi(text, (int)r, (char*)lparam, (int)length + 1);
        free(text);
        return r;
    }
    return target(context, hwnd, msg, wparam, lparam);
}

LRESULT port_wide_to_ansi_message(PortTarget target, void* context, HWND hwnd, UINT msg,
                                  WPARAM wparam, LPARAM lparam) {
    if ((carries_text_in(msg) || list_text(hwnd, msg)) && lparam != 0 &&
        !is_number((void*)lparam)) {
        char* text = port_to_ansi((const WCHAR*)lparam);
        LRESULT r = target(context, hwnd, msg, wparam, (LPARAM)text);
        port_free(text);
        return r;
    }
    if (is_char_message(msg))
        return target(context, hwnd, msg, port_ansi_char((WCHAR)wparam), lparam);
    if (msg == WM_CREATE || msg == WM_NCCREATE) {
        if (lparam == 0)
            return target(context, hwnd, msg, wparam, lparam);
        CREATESTRUCTA a;
        ansi_create((const CREATESTRUCTW*)lparam, &a);
        LRESULT r = target(context, hwnd, msg, wparam, (LPARAM)&a);
        port_free(a.lpszName);
        port_free(a.lpszClass);
        return r;
    }
    if (msg == WM_GETTEXT && lparam != 0 && wparam > 0) {
        char* text = calloc(wparam + 1, 1);
        LRESULT r = target(context, hwnd, msg, wparam, (LPARAM)text);
        int n = port_ansi_to_wide(text, (int)(r < 0 ? 0 : r), (WCHAR*)lparam, (int)wparam - 1);
        ((WCHAR*)lparam)[n] = 0;
        free(text);
        return n;
    }
    if (msg == EM_GETLINE && lparam != 0) {
        WORD size = *(WORD*)lparam;
        char* text = calloc((size_t)size + 2, 1);
        *(WORD*)text = size;
        LRESULT r = target(context, hwnd, msg, wparam, (LPARAM)text);
        int n = port_ansi_to_wide(text, (int)(r < 0 ? 0 : r), (WCHAR*)lparam, size);
        free(text);
        return n;
    }
    return target(context, hwnd, msg, wparam, lparam);
}
