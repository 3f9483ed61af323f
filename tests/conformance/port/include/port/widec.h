/* The wide C library calls the fetched files make, on the handheld's 16-bit characters. They are
   the platform's to provide (the host's C library works on 32-bit ones and is never used for
   them): a call the platform does not export ends its test function as "could not run". */
#ifndef PORT_WIDEC_H
#define PORT_WIDEC_H
size_t wcslen(const WCHAR* text);
int wcscmp(const WCHAR* a, const WCHAR* b);
int wcsncmp(const WCHAR* a, const WCHAR* b, size_t count);
WCHAR* wcscpy(WCHAR* dst, const WCHAR* src);
WCHAR* wcsncpy(WCHAR* dst, const WCHAR* src, size_t count);
WCHAR* wcscat(WCHAR* dst, const WCHAR* src);
WCHAR* wcschr(const WCHAR* text, WCHAR c);
WCHAR* wcsrchr(const WCHAR* text, WCHAR c);
WCHAR* wcsstr(const WCHAR* text, const WCHAR* part);
#endif
