/* What the port layer's files share: the results channel, the ANSI text conversion and the
   thunks between ANSI and wide window procedures. */
#ifndef PORT_INTERNAL_H
#define PORT_INTERNAL_H

#include <windows.h>

/* The results channel (winetest.c). */
void port_channel_open(int fd, int place_fd);
void port_channel_line(const char* format, ...);
void port_select(int unit, int argc, char** argv);
void port_wait_process(HANDLE process);
/* A message in the platform's printf formats (winetest.c). */
void port_format(char* out, size_t size, const char* format, va_list args);
/* Ends this start at once: a call the platform does not export was reached (stubs.c). */
void port_missing(const char* name) __attribute__((noreturn));

/* Text in the ANSI code page (1252) and in the platform's UTF-16. The returned copies are the
   caller's to free (NULL stays NULL; a resource or atom number stays that number). */
WCHAR port_wide_char(unsigned char c);
unsigned char port_ansi_char(WCHAR c);
WCHAR* port_to_wide(const char* text);
char* port_to_ansi(const WCHAR* text);
void port_free(const void* copy);
/* Converts up to `count` characters (-1: through the terminator); returns how many were written
   to `out`, which holds `size` (a terminator is written when there is room). */
int port_ansi_to_wide(const char* text, int count, WCHAR* out, int size);
int port_wide_to_ansi(const WCHAR* text, int count, char* out, int size);

/* A wide procedure that calls the ANSI one, and an ANSI procedure that calls the wide one; the same
   procedure always gets the same thunk, so procedures compare as they do on the desktop. */
WNDPROC port_wide_thunk(WNDPROC ansi);
WNDPROC port_ansi_thunk(WNDPROC wide);
/* The procedure an ANSI caller sees for one the platform holds, and the reverse. */
WNDPROC port_proc_for_ansi(WNDPROC held);
WNDPROC port_proc_for_platform(WNDPROC ansi);

/* A message in ANSI form delivered to a wide target, and the reverse. */
typedef LRESULT (*PortTarget)(void* context, HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
LRESULT port_ansi_to_wide_message(PortTarget target, void* context, HWND hwnd, UINT msg,
                                  WPARAM wparam, LPARAM lparam);
LRESULT port_wide_to_ansi_message(PortTarget target, void* context, HWND hwnd, UINT msg,
                                  WPARAM wparam, LPARAM lparam);

/* A call the handheld's headers write as another call (GlobalFree is LocalFree), looked up by
   name (mapped.c); NULL for any other name. */
FARPROC port_mapped_call(const char* name);

#endif /* PORT_INTERNAL_H */
