/* Part of <windows.h> for the fetched files. Where the platform has a header of this name (which
   its <windows.h> includes), that header is the one used. */
#if __has_include_next(<windef.h>)
#include_next <windef.h>
#endif
#include "port_windows.h"
