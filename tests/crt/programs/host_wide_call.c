/* Built with a 16-bit wchar_t but without the handheld's C library: its wcslen is the host's. */
#include <wchar.h>

size_t HostLength(const wchar_t* text) {
    return wcslen(text);
}
