// Internal message delivery shared by the kernel, the dialog manager, the controls and the shell.
#pragma once

#include <windows.h>

#include "windowing/window.h"

namespace pocket::kernel {

// Calls the window's procedure on this thread, recording the call.
LRESULT callProcedure(Window& window, UINT message, WPARAM wParam, LPARAM lParam);
// Sends when the window belongs to the calling thread; otherwise queues the message for the
// window's thread without waiting (the outside world and other threads never block here).
void deliverOrNotify(Window& window, UINT message, WPARAM wParam, LPARAM lParam);
// Makes the window the active one (nullptr: none), with WM_ACTIVATE to the old and the new.
void activateWindow(Window* window, WPARAM how);
// Hides a window without WM_SHOWWINDOW; when it held the activation, that goes to the successor,
// or with none to the next visible window in z-order.
void hideWindow(Window& window, Window* successor);
// Moves the focus, with WM_KILLFOCUS and WM_SETFOCUS; activates the window's top level first.
HWND setFocusTo(Window* window);
// Blocks the calling emulated thread until it has something to do; unwinds if it is being ended.
void waitForWork();
void throwIfKilled();

// The outside world's input: queued for the window's thread, taken after its posted messages.
void postInput(Window& window, UINT message, WPARAM wParam, LPARAM lParam);
// A posted message: queued for the window's thread.
void postToQueue(Window& window, UINT message, WPARAM wParam, LPARAM lParam);
// Queues a posted message for the thread, as new input.
void queuePosted(Thread& thread, const MSG& msg);
// The QS_ bits of what the thread's queue holds now.
DWORD queueStatus(const Thread& thread);

} // namespace pocket::kernel
