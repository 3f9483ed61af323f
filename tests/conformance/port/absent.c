/* Desktop calls the handheld does not have at all. A handheld program that looks one up finds
   nothing; here each fails as a call that is not there (ERROR_CALL_NOT_IMPLEMENTED, nothing
   made), so a test goes on to what it measures of the handheld after it. The checks of what the
   call would have done fail, and are listed with the document that shows the call missing. The
   calls and why are in docs/conformance.md. */
#include "port_internal.h"

static void* not_there(void) {
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return NULL;
}

/* Metafiles: the handheld's graphics calls record nothing. */
HDC WINAPI CreateMetaFileW(LPCWSTR file) {
    (void)file;
    return not_there();
}
HMETAFILE WINAPI CloseMetaFile(HDC dc) {
    (void)dc;
    return not_there();
}
BOOL WINAPI DeleteMetaFile(HMETAFILE metafile) {
    (void)metafile;
    not_there();
    return FALSE;
}
HDC WINAPI CreateEnhMetaFileW(HDC dc, LPCWSTR file, const RECT* rect, LPCWSTR description) {
    (void)dc;
    (void)file;
    (void)rect;
    (void)description;
    return not_there();
}
HENHMETAFILE WINAPI CloseEnhMetaFile(HDC dc) {
    (void)dc;
    return not_there();
}
BOOL WINAPI DeleteEnhMetaFile(HENHMETAFILE metafile) {
    (void)metafile;
    not_there();
    return FALSE;
}
UINT WINAPI GetEnhMetaFileBits(HENHMETAFILE metafile, UINT size, LPBYTE buffer) {
    (void)metafile;
    (void)size;
    (void)buffer;
    not_there();
    return 0;
}
UINT WINAPI GetEnhMetaFileHeader(HENHMETAFILE metafile, UINT size, LPENHMETAHEADER header) {
    (void)metafile;
    (void)size;
    (void)header;
    not_there();
    return 0;
}

/* Clipboard viewers and the clipboard's sequence number. */
HWND WINAPI SetClipboardViewer(HWND hwnd) {
    (void)hwnd;
    return not_there();
}
HWND WINAPI GetClipboardViewer(void) {
    return not_there();
}
BOOL WINAPI ChangeClipboardChain(HWND remove, HWND next) {
    (void)remove;
    (void)next;
    not_there();
    return FALSE;
}
DWORD WINAPI GetClipboardSequenceNumber(void) {
    not_there();
    return 0;
}

/* Atoms, local and global. */
ATOM WINAPI GlobalAddAtomW(LPCWSTR name) {
    (void)name;
    not_there();
    return 0;
}
ATOM WINAPI GlobalDeleteAtom(ATOM atom) {
    not_there();
    return atom;
}
ATOM WINAPI GlobalFindAtomW(LPCWSTR name) {
    (void)name;
    not_there();
    return 0;
}
UINT WINAPI GlobalGetAtomNameW(ATOM atom, LPWSTR name, int size) {
    (void)atom;
    (void)name;
    (void)size;
    not_there();
    return 0;
}
ATOM WINAPI AddAtomW(LPCWSTR name) {
    (void)name;
    not_there();
    return 0;
}
ATOM WINAPI DeleteAtom(ATOM atom) {
    not_there();
    return atom;
}
ATOM WINAPI FindAtomW(LPCWSTR name) {
    (void)name;
    not_there();
    return 0;
}
UINT WINAPI GetAtomNameW(ATOM atom, LPWSTR name, int size) {
    (void)atom;
    (void)name;
    (void)size;
    not_there();
    return 0;
}

/* Window properties. */
BOOL WINAPI SetPropW(HWND hwnd, LPCWSTR name, HANDLE data) {
    (void)hwnd;
    (void)name;
    (void)data;
    not_there();
    return FALSE;
}
HANDLE WINAPI GetPropW(HWND hwnd, LPCWSTR name) {
    (void)hwnd;
    (void)name;
    return not_there();
}
HANDLE WINAPI RemovePropW(HWND hwnd, LPCWSTR name) {
    (void)hwnd;
    (void)name;
    return not_there();
}
