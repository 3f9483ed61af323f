/* Part of <windows.h> for the fetched files. */
#include "port_windows.h"
