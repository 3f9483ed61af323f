/* The platform's <windows.h> as the fetched files see it (the build includes this before each
   file): the platform's own declarations first, then what the files use that the platform does not
   declare (yet). port_constants.h and port_have.h are made by the build from tables/constants.txt
   and from what the platform's header declares, so a declaration the platform gains is the
   platform's from then on. */
#ifndef PORT_WINDOWS_H
#define PORT_WINDOWS_H

#ifndef RC_INVOKED
#include <stdarg.h>
#include <stddef.h>
#include <string.h>
#include <uchar.h>
#endif

#include <windows.h>

#include "port_constants.h"

#ifndef RC_INVOKED
#include "port_have.h"
#define DUMMYUNIONNAME
#define DUMMYSTRUCTNAME
#include "port/types.h"
#include "port/ansi.h"
#include "port/calls.h"
#include "port/widec.h"
#endif

#endif /* PORT_WINDOWS_H */
