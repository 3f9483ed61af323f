/* The generic-text names of the handheld's C library: with _UNICODE (as device programs are
   built) each is the wide function, as the handheld has no other. */
#ifndef POCKET_TCHAR_H
#define POCKET_TCHAR_H

#include <windows.h>

#ifndef _T
#define _T(quote) TEXT(quote)
#endif
#define _TEXT(quote) TEXT(quote)

#ifdef _UNICODE
typedef wchar_t _TCHAR;
typedef wchar_t _TSCHAR;
typedef wchar_t _TUCHAR;
typedef wint_t _TINT;

#define _tWinMain WinMain

#define _tcslen wcslen
#define _tcscpy wcscpy
#define _tcsncpy wcsncpy
#define _tcscat wcscat
#define _tcsncat wcsncat
#define _tcscmp wcscmp
#define _tcsncmp wcsncmp
#define _tcsicmp _wcsicmp
#define _tcsnicmp _wcsnicmp
#define _tcschr wcschr
#define _tcsrchr wcsrchr
#define _tcsstr wcsstr
#define _tcspbrk wcspbrk
#define _tcsspn wcsspn
#define _tcscspn wcscspn
#define _tcstok wcstok
#define _tcsdup _wcsdup
#define _tcslwr _wcslwr
#define _tcsupr _wcsupr
#define _tcsrev _wcsrev

#define _stprintf swprintf
#define _sntprintf _snwprintf
#define _vstprintf vswprintf
#define _vsntprintf _vsnwprintf

#define _ttoi _wtoi
#define _ttol _wtol
#define _tcstol wcstol
#define _tcstoul wcstoul
#define _tcstod wcstod
#define _itot _itow
#define _ltot _ltow
#define _ultot _ultow

#define _totupper towupper
#define _totlower towlower
#define _istalpha iswalpha
#define _istupper iswupper
#define _istlower iswlower
#define _istdigit iswdigit
#define _istxdigit iswxdigit
#define _istspace iswspace
#define _istpunct iswpunct
#define _istalnum iswalnum
#define _istprint iswprint
#define _istgraph iswgraph
#define _istcntrl iswcntrl
#define _istascii iswascii
#endif /* _UNICODE */

#endif /* POCKET_TCHAR_H */
