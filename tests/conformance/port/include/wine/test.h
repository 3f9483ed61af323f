/* The test framework the fetched conformance files are written against, in our own words. Every
   check names its site (the line the compiler gives the check where it is written) and its outcome
   on the results channel as it runs, so a crash or a hang loses nothing already measured. The
   outcome is judged against Windows, not against any re-implementation: a check marked as a known
   failure of one is an ordinary check, and a result accepted only from old Windows versions is not
   accepted. */
#ifndef PORT_WINE_TEST_H
#define PORT_WINE_TEST_H

#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include "../port_windows.h"

extern int winetest_debug;
extern int winetest_interactive;
extern const char* winetest_platform;

/* The site and the place a check reports: the site is where the check is written, the place is
   the file and line it is reported for (a helper given its caller's line reports that line). */
void winetest_at(int site, const char* file, int line);
int winetest_ok(int condition, const char* format, ...);
void winetest_skip_at(int site);
void winetest_skip(const char* format, ...);
void winetest_win_skip(const char* format, ...);
void winetest_trace(const char* format, ...);
void winetest_push_context(const char* format, ...);
void winetest_pop_context(void);
int winetest_get_mainargs(char*** argv);
void winetest_wait_child_process(HANDLE process);
/* True for the one test function this start runs (by the line it is called on). */
int winetest_unit(int line);

#define ok_(file, line) (winetest_at(__LINE__, file, line), 0) ? (void)0 : (void)winetest_ok
#define ok ok_(__FILE__, __LINE__)
#define skip_(file, line) (winetest_skip_at(__LINE__), winetest_at(0, file, line), winetest_skip)
#define skip skip_(__FILE__, __LINE__)
#define win_skip_(file, line)                                                                      \
    (winetest_skip_at(__LINE__), winetest_at(0, file, line), winetest_win_skip)
#define win_skip win_skip_(__FILE__, __LINE__)
#define trace_(file, line) (winetest_at(0, file, line), winetest_trace)
#define trace trace_(__FILE__, __LINE__)

/* Known failures of a re-implementation are ordinary checks here; old-version results are not
   accepted. */
#define todo_if(condition)
#define todo_wine
#define todo_wine_if(condition)
#define flaky
#define flaky_wine
#define flaky_wine_if(condition)
static inline int broken(int condition) {
    (void)condition;
    return 0;
}

#define wait_child_process winetest_wait_child_process

#define START_TEST(name)                                                                           \
    void winetest_start_test(void);                                                                \
    void winetest_start_test(void)

/* Debug text of values, each in a buffer of its own that lives until the test function ends. */
const char* wine_dbg_sprintf(const char* format, ...);
const char* wine_dbgstr_an(const char* text, int length);
const char* wine_dbgstr_wn(const WCHAR* text, int length);
const char* wine_dbgstr_rect(const RECT* rect);
const char* wine_dbgstr_point(const POINT* point);
const char* wine_dbgstr_longlong(unsigned long long value);
static inline const char* wine_dbgstr_a(const char* text) {
    return wine_dbgstr_an(text, -1);
}
static inline const char* wine_dbgstr_w(const WCHAR* text) {
    return wine_dbgstr_wn(text, -1);
}
#define debugstr_a wine_dbgstr_a
#define debugstr_an wine_dbgstr_an
#define debugstr_w wine_dbgstr_w
#define debugstr_wn wine_dbgstr_wn

#ifndef ARRAY_SIZE
#define ARRAY_SIZE(array) (sizeof(array) / sizeof((array)[0]))
#endif

#endif /* PORT_WINE_TEST_H */
