/* The entry point of a conformance program. Started as "unit=LINE" it runs the file's setup and
   the one test function called on that line; started with other arguments (a test that starts
   itself again) it runs the file as its own build would. The results channel is the descriptor the
   runner names in CONFORMANCE_RESULTS_FD (and the place page in CONFORMANCE_PLACE_FD). */
#include <stdlib.h>
#include <unistd.h>

#include "port_internal.h"
#include "wine/test.h"

#ifndef PORT_TEST_NAME
#error "PORT_TEST_NAME names the file's test (the build defines it)"
#endif

void winetest_start_test(void);

enum { kMaxArgs = 32 };

static int split(char* line, char** argv, int max) {
    int argc = 0;
    char* p = line;
    while (*p != 0 && argc < max) {
        while (*p == ' ' || *p == '\t')
            ++p;
        if (*p == 0)
            break;
        int quoted = *p == '"';
        if (quoted)
            ++p;
        argv[argc++] = p;
        while (*p != 0 && (quoted ? *p != '"' : (*p != ' ' && *p != '\t')))
            ++p;
        if (*p != 0)
            *p++ = 0;
    }
    return argc;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int show) {
    (void)instance;
    (void)previous;
    (void)show;
    const char* results = getenv("CONFORMANCE_RESULTS_FD");
    const char* place = getenv("CONFORMANCE_PLACE_FD");
    port_channel_open(results != NULL ? atoi(results) : -1, place != NULL ? atoi(place) : -1);

    static char line[1024];
    static char* argv[kMaxArgs + 2];
    if (commandLine != NULL)
        port_wide_to_ansi(commandLine, -1, line, sizeof line - 1);
    argv[0] = PORT_TEST_NAME;
    int unit = -1;
    int argc;
    if (strncmp(line, "unit=", 5) == 0) {
        unit = atoi(line + 5);
        argv[1] = PORT_TEST_NAME;
        argc = 2;
    } else {
        argc = 1 + split(line, argv + 1, kMaxArgs);
    }
    argv[argc] = NULL;
    port_select(unit, argc, argv);
    winetest_start_test();
    port_channel_line("E");
    return 0;
}

/* Gives up on a child after 30 s of device time, as the suite's own framework does, so a child
   blocked on its parent (a message sent to a window of the waiting parent) does not hang both. */
void port_wait_process(HANDLE process) {
    if (WaitForSingleObject(process, 30000) != WAIT_OBJECT_0) {
        trace("the child process did not end within 30 s\n");
    }
}

void port_missing(const char* name) {
    port_channel_line("M %s", name);
    _exit(0);
}
