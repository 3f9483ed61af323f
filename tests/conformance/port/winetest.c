/* The framework's run-time side: the results channel (a line written with one write(2) as each
   check is made, so a crash or a hang of the device keeps what was measured), the place of the
   last check (a word in a shared page the runner reads after a crash or a hang), the messages'
   formats read as the platform's printf reads them, and the debug texts. */
#include <errno.h>
#include <stdio.h>
#include <sys/mman.h>
#include <unistd.h>

#include "port_internal.h"
#include "wine/test.h"

int winetest_debug = 1;
int winetest_interactive = 0;
const char* winetest_platform = "windows";

enum { kMaxSite = 1 << 16, kMessagesPerSite = 3, kContexts = 8 };

static int results_fd = -1;
static volatile int* place = NULL;       /* the last site reached, for the runner */
static unsigned char passed[kMaxSite];   /* a pass of the site was written */
static unsigned char failures[kMaxSite]; /* failures of the site written */
static int site_now;                     /* the site of the check being made */
static const char* file_now = "";
static int line_now;
static char contexts[kContexts][128];
static int context_depth;
static int selected_unit = -1; /* -1: every test function (a start of the test's own) */
static char** main_argv;
static int main_argc;

static void channel_write(const char* text, size_t length) {
    while (length > 0 && results_fd >= 0) {
        ssize_t n = write(results_fd, text, length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        text += n;
        length -= (size_t)n;
    }
}

void port_channel_line(const char* format, ...) {
    char line[1024];
    va_list args;
    va_start(args, format);
    int n = vsnprintf(line, sizeof line - 1, format, args);
    va_end(args);
    if (n < 0)
        return;
    if ((size_t)n > sizeof line - 2)
        n = sizeof line - 2;
    for (int i = 0; i < n; ++i)
        if (line[i] == '\n' || line[i] == '\r')
            line[i] = ' ';
    line[n++] = '\n';
    channel_write(line, (size_t)n);
}

void port_channel_open(int fd, int place_fd) {
    results_fd = fd;
    if (place_fd >= 0) {
        void* page = mmap(NULL, 4096, PROT_READ | PROT_WRITE, MAP_SHARED, place_fd, 0);
        if (page != MAP_FAILED)
            place = (volatile int*)page;
    }
}

void port_select(int unit, int argc, char** argv) {
    selected_unit = unit;
    main_argc = argc;
    main_argv = argv;
}

int winetest_unit(int line) {
    if (selected_unit < 0 || selected_unit == line) {
        if (selected_unit == line)
            port_channel_line("U %d", line);
        return 1;
    }
    return 0;
}

int winetest_get_mainargs(char*** argv) {
    *argv = main_argv;
    return main_argc;
}

void winetest_at(int site, const char* file, int line) {
    const char* slash = file != NULL ? strrchr(file, '/') : NULL;
    site_now = site;
    file_now = slash != NULL ? slash + 1 : (file != NULL ? file : "");
    line_now = line;
    if (site > 0 && place != NULL)
        *place = site;
}

/* The message as the platform's printf reads its format: "l" is 32 bits, "I" and "z" are pointer
   sized, "I64" and "ll" are 64 bits; a wide string is shown as text. */
void port_format(char* out, size_t size, const char* format, va_list args) {
    size_t used = 0;
    out[0] = 0;
    for (const char* p = format; *p != 0 && used + 1 < size;) {
        if (*p != '%') {
            out[used++] = *p++;
            out[used] = 0;
            continue;
        }
        char directive[32];
        size_t s = 0;
        directive[s++] = *p++;
        while (*p != 0 && strchr("-+ #0", *p) != NULL && s < 20)
            directive[s++] = *p++;
        if (*p == '*') {
            s += (size_t)snprintf(directive + s, sizeof directive - s, "%d", va_arg(args, int));
            ++p;
        }
        while (*p >= '0' && *p <= '9' && s < 24)
            directive[s++] = *p++;
        if (*p == '.') {
            directive[s++] = *p++;
            if (*p == '*') {
                s += (size_t)snprintf(directive + s, sizeof directive - s, "%d", va_arg(args, int));
                ++p;
            }
            while (*p >= '0' && *p <= '9' && s < 28)
                directive[s++] = *p++;
        }
        int bits = 32;
        int wide = 0;
        if (p[0] == 'I' && p[1] == '6' && p[2] == '4') {
            bits = 64;
            p += 3;
        } else if (p[0] == 'I' && p[1] == '3' && p[2] == '2') {
            p += 3;
        } else if (*p == 'I' || *p == 'z' || *p == 'j' || *p == 't') {
            bits = 64;
            ++p;
        } else if (p[0] == 'l' && p[1] == 'l') {
            bits = 64;
            p += 2;
        } else if (*p == 'l' || *p == 'w') {
            wide = 1;
            ++p;
        } else if (*p == 'h') {
            ++p;
            if (*p == 'h')
                ++p;
        }
        char conversion = *p != 0 ? *p++ : '%';
        char piece[512];
        piece[0] = 0;
        switch (conversion) {
        case 'd':
        case 'i':
        case 'u':
        case 'x':
        case 'X':
        case 'o':
            if (bits == 64) {
                directive[s++] = 'l';
                directive[s++] = 'l';
                directive[s++] = conversion;
                directive[s] = 0;
                snprintf(piece, sizeof piece, directive, va_arg(args, long long));
            } else {
                directive[s++] = conversion;
                directive[s] = 0;
                snprintf(piece, sizeof piece, directive, va_arg(args, int));
            }
            break;
        case 'c':
        case 'C':
            directive[s++] = 'c';
            directive[s] = 0;
            snprintf(piece, sizeof piece, directive, va_arg(args, int));
            break;
        case 'p':
            directive[s++] = 'p';
            directive[s] = 0;
            snprintf(piece, sizeof piece, directive, va_arg(args, void*));
            break;
        case 'e':
        case 'E':
        case 'f':
        case 'g':
        case 'G':
            directive[s++] = conversion;
            directive[s] = 0;
            snprintf(piece, sizeof piece, directive, va_arg(args, double));
            break;
        case 's':
        case 'S':
            if (wide || conversion == 'S') {
                const WCHAR* text = va_arg(args, const WCHAR*);
                snprintf(piece, sizeof piece, "%s", wine_dbgstr_w(text));
            } else {
                const char* text = va_arg(args, const char*);
                directive[s++] = 's';
                directive[s] = 0;
                snprintf(piece, sizeof piece, directive, text != NULL ? text : "(null)");
            }
            break;
        default:
            piece[0] = conversion;
            piece[1] = 0;
            break;
        }
        used += (size_t)snprintf(out + used, size - used, "%s", piece);
        if (used >= size)
            used = size - 1;
    }
}

static void context_text(char* out, size_t size) {
    out[0] = 0;
    size_t used = 0;
    for (int i = 0; i < context_depth && used < size; ++i)
        used += (size_t)snprintf(out + used, size - used, "%s: ", contexts[i]);
}

int winetest_ok(int condition, const char* format, ...) {
    int site = site_now;
    if (site <= 0 || site >= kMaxSite)
        return condition;
    if (condition) {
        if (!passed[site]) {
            passed[site] = 1;
            port_channel_line("P %d %s:%d", site, file_now, line_now);
        }
        return 1;
    }
    if (failures[site] < kMessagesPerSite) {
        char message[700];
        char prefix[300];
        va_list args;
        va_start(args, format);
        port_format(message, sizeof message, format, args);
        va_end(args);
        context_text(prefix, sizeof prefix);
        port_channel_line("F %d %s:%d %s%s", site, file_now, line_now, prefix, message);
    }
    if (failures[site] < 255)
        ++failures[site];
    return 0;
}

static int skip_site;

void winetest_skip_at(int site) {
    skip_site = site;
}

static void skip_line(const char* format, va_list args) {
    char message[600];
    port_format(message, sizeof message, format, args);
    port_channel_line("S %d %s:%d %s", skip_site, file_now, line_now, message);
}

void winetest_skip(const char* format, ...) {
    va_list args;
    va_start(args, format);
    skip_line(format, args);
    va_end(args);
}

void winetest_win_skip(const char* format, ...) {
    va_list args;
    va_start(args, format);
    skip_line(format, args);
    va_end(args);
}

/* Traces go to the run's log (build/conformance/runs/), where they help read a failure. */
void winetest_trace(const char* format, ...) {
    char message[600];
    va_list args;
    va_start(args, format);
    port_format(message, sizeof message, format, args);
    va_end(args);
    fprintf(stderr, "%s:%d: %s", file_now, line_now, message);
}

void winetest_push_context(const char* format, ...) {
    if (context_depth < kContexts) {
        va_list args;
        va_start(args, format);
        port_format(contexts[context_depth], sizeof contexts[0], format, args);
        va_end(args);
    }
    ++context_depth;
}

void winetest_pop_context(void) {
    if (context_depth > 0)
        --context_depth;
}

void winetest_wait_child_process(HANDLE process) {
    port_wait_process(process);
}

/* ---- Debug texts: a ring of buffers, as a test keeps a few of them in one message ---- */

static char* debug_buffer(void) {
    static char ring[32][512];
    static int next;
    char* buffer = ring[next];
    next = (next + 1) % 32;
    return buffer;
}

const char* wine_dbg_sprintf(const char* format, ...) {
    char* buffer = debug_buffer();
    va_list args;
    va_start(args, format);
    port_format(buffer, 512, format, args);
    va_end(args);
    return buffer;
}

const char* wine_dbgstr_an(const char* text, int length) {
    if (text == NULL)
        return "(null)";
    if ((ULONG_PTR)text >> 16 == 0)
        return wine_dbg_sprintf("#%04x", (unsigned)(ULONG_PTR)text);
    char* buffer = debug_buffer();
    size_t used = 0;
    buffer[used++] = '"';
    for (int i = 0; (length < 0 ? text[i] != 0 : i < length) && used < 500; ++i) {
        unsigned char c = (unsigned char)text[i];
        if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\')
            buffer[used++] = (char)c;
        else
            used += (size_t)snprintf(buffer + used, 512 - used, "\\x%02x", c);
    }
    buffer[used++] = '"';
    buffer[used] = 0;
    return buffer;
}

const char* wine_dbgstr_wn(const WCHAR* text, int length) {
    if (text == NULL)
        return "(null)";
    if ((ULONG_PTR)text >> 16 == 0)
        return wine_dbg_sprintf("#%04x", (unsigned)(ULONG_PTR)text);
    char* buffer = debug_buffer();
    size_t used = 0;
    buffer[used++] = 'L';
    buffer[used++] = '"';
    for (int i = 0; (length < 0 ? text[i] != 0 : i < length) && used < 500; ++i) {
        unsigned c = text[i];
        if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\')
            buffer[used++] = (char)c;
        else
            used += (size_t)snprintf(buffer + used, 512 - used, "\\x%04x", c);
    }
    buffer[used++] = '"';
    buffer[used] = 0;
    return buffer;
}

const char* wine_dbgstr_rect(const RECT* rect) {
    if (rect == NULL)
        return "(null)";
    return wine_dbg_sprintf("(%d,%d)-(%d,%d)", (int)rect->left, (int)rect->top, (int)rect->right,
                            (int)rect->bottom);
}

const char* wine_dbgstr_point(const POINT* point) {
    if (point == NULL)
        return "(null)";
    return wine_dbg_sprintf("(%d,%d)", (int)point->x, (int)point->y);
}

const char* wine_dbgstr_longlong(unsigned long long value) {
    return wine_dbg_sprintf("%llx", value);
}
