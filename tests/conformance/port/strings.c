/* The ANSI string calls of the files: the C library's narrow functions under the platform's names,
   and wsprintfA with the platform's formats. */
#include <ctype.h>
#include <dlfcn.h>
#include <stdio.h>

#include "port_internal.h"

int WINAPI lstrlenA(LPCSTR text) {
    return text != NULL ? (int)strlen(text) : 0;
}

int WINAPI lstrcmpA(LPCSTR a, LPCSTR b) {
    if (a == NULL || b == NULL)
        return a == b ? 0 : (a == NULL ? -1 : 1);
    int r = strcmp(a, b);
    return r < 0 ? -1 : r > 0;
}

int WINAPI lstrcmpiA(LPCSTR a, LPCSTR b) {
    if (a == NULL || b == NULL)
        return a == b ? 0 : (a == NULL ? -1 : 1);
    for (;; ++a, ++b) {
        int x = tolower((unsigned char)*a);
        int y = tolower((unsigned char)*b);
        if (x != y)
            return x < y ? -1 : 1;
        if (x == 0)
            return 0;
    }
}

LPSTR WINAPI lstrcpyA(LPSTR dst, LPCSTR src) {
    return strcpy(dst, src);
}

LPSTR WINAPI lstrcpynA(LPSTR dst, LPCSTR src, int count) {
    if (count <= 0)
        return dst;
    int i = 0;
    for (; i < count - 1 && src[i] != 0; ++i)
        dst[i] = src[i];
    dst[i] = 0;
    return dst;
}

LPSTR WINAPI lstrcatA(LPSTR dst, LPCSTR src) {
    return strcat(dst, src);
}

/* The platform's wsprintf writes at most 1,024 characters. */
int WINAPI wvsprintfA(LPSTR out, LPCSTR format, va_list args) {
    char buffer[1025];
    port_format(buffer, sizeof buffer, format, args);
    size_t n = strlen(buffer);
    memcpy(out, buffer, n + 1);
    return (int)n;
}

int wsprintfA(LPSTR out, LPCSTR format, ...) {
    va_list args;
    va_start(args, format);
    int n = wvsprintfA(out, format, args);
    va_end(args);
    return n;
}

LPSTR WINAPI CharNextA(LPCSTR text) {
    return (LPSTR)(*text != 0 ? text + 1 : text);
}

LPSTR WINAPI CharPrevA(LPCSTR start, LPCSTR text) {
    return (LPSTR)(text > start ? text - 1 : start);
}

LPSTR WINAPI CharUpperA(LPSTR text) {
    if ((ULONG_PTR)text >> 16 == 0)
        return (LPSTR)(ULONG_PTR)toupper((int)(ULONG_PTR)text);
    for (char* p = text; *p != 0; ++p)
        *p = (char)toupper((unsigned char)*p);
    return text;
}

LPSTR WINAPI CharLowerA(LPSTR text) {
    if ((ULONG_PTR)text >> 16 == 0)
        return (LPSTR)(ULONG_PTR)tolower((int)(ULONG_PTR)text);
    for (char* p = text; *p != 0; ++p)
        *p = (char)tolower((unsigned char)*p);
    return text;
}

BOOL WINAPI IsCharAlphaA(CHAR c) {
    return isalpha((unsigned char)c) != 0;
}

VOID WINAPI OutputDebugStringA(LPCSTR text) {
    WCHAR* w = text != NULL ? port_to_wide(text) : NULL;
    OutputDebugStringW(w);
    port_free(w);
}

/* The files look up calls they may do without by name: here they find the platform's exports,
   so a call the platform gains is found the moment it is there, and the calls the handheld's
   headers write as another call (mapped.c). */
FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR name) {
    (void)module;
    if (name != NULL && (ULONG_PTR)name >> 16 != 0) {
        FARPROC mapped = port_mapped_call(name);
        if (mapped != NULL) {
            return mapped;
        }
    }
    static void* platform;
    if (platform == NULL)
        platform = dlopen("libpocket_platform.so", RTLD_NOW | RTLD_NOLOAD);
    if (platform == NULL || name == NULL || (ULONG_PTR)name >> 16 == 0)
        return NULL;
    return (FARPROC)dlsym(platform, name);
}
