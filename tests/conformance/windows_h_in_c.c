/* The platform's headers as a C file sees them: the conformance suite's files are C. */
#include <uchar.h>

#include <windows.h>
#include <aygshell.h>
#include <shellapi.h>

int conformance_c_headers_compile(void);
int conformance_c_headers_compile(void) {
    return (int)sizeof(MSG);
}
