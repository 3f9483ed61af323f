// The thread calls of a program: CreateThread (each thread an emulated thread of its process,
// taking the baton in turn with the others), ExitThread, the current thread and process, exit
// codes, suspending and resuming, and messages posted to a thread. Leaves out thread priorities,
// thread-local storage and TerminateThread.
#include "runtime/kernel.h"
#include "runtime/waits.h"
#include "windowing/messages.h"

using namespace pocket::kernel;

namespace {

// The running thread of the process that a thread handle names.
Thread* threadOfHandle(HANDLE handle) {
    std::shared_ptr<WaitObject> object = waitObjectOf(handle);
    if (object == nullptr || object->kind != WaitObject::Kind::Thread) {
        return nullptr;
    }
    for (const auto& process : kernel().processes) {
        for (Thread* t : process->threads()) {
            if (t->object == object && t->wait != WaitKind::Done) {
                return t;
            }
        }
    }
    return nullptr;
}

BOOL exitCodeOf(HANDLE handle, WaitObject::Kind kind, LPDWORD out) {
    std::shared_ptr<WaitObject> object = waitObjectOf(handle);
    if (object == nullptr || object->kind != kind) {
        setLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!answerPlaceGiven(out)) {
        return FALSE;
    }
    *out = object->exitCode;
    return TRUE;
}

} // namespace

extern "C" {

HANDLE WINAPI CreateThread(LPSECURITY_ATTRIBUTES, DWORD, LPTHREAD_START_ROUTINE lpStartAddress,
                           LPVOID lpParameter, DWORD dwCreationFlags, LPDWORD lpThreadId) {
    Kernel& k = kernel();
    Thread* self = currentThread();
    if (self == nullptr || lpStartAddress == nullptr) {
        setLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Thread* thread = k.startThread(*self->process, lpStartAddress, lpParameter,
                                   (dwCreationFlags & CREATE_SUSPENDED) != 0);
    HANDLE handle = k.waitHandles.add(thread->object, self->process->id);
    if (lpThreadId != nullptr) {
        *lpThreadId = thread->id;
    }
    return handle;
}

void WINAPI ExitThread(DWORD dwExitCode) {
    if (currentThread() != nullptr) {
        throw ThreadExit{dwExitCode};
    }
}

HANDLE WINAPI GetCurrentThread(void) {
    return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2));
}

HANDLE WINAPI GetCurrentProcess(void) {
    return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));
}

DWORD WINAPI GetCurrentThreadId(void) {
    Thread* t = currentThread();
    return t != nullptr ? t->id : 0;
}

BOOL WINAPI GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode) {
    return exitCodeOf(hThread, WaitObject::Kind::Thread, lpExitCode);
}

BOOL WINAPI GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode) {
    return exitCodeOf(hProcess, WaitObject::Kind::Process, lpExitCode);
}

// Returns the count before the call; a thread that suspends itself stops here until resumed.
DWORD WINAPI SuspendThread(HANDLE hThread) {
    Thread* thread = threadOfHandle(hThread);
    if (thread == nullptr) {
        setLastError(ERROR_INVALID_HANDLE);
        return static_cast<DWORD>(-1);
    }
    DWORD before = thread->suspendCount++;
    while (thread == currentThread() && thread->suspendCount > 0) {
        yieldBaton(*thread);
    }
    return before;
}

DWORD WINAPI ResumeThread(HANDLE hThread) {
    Thread* thread = threadOfHandle(hThread);
    if (thread == nullptr) {
        setLastError(ERROR_INVALID_HANDLE);
        return static_cast<DWORD>(-1);
    }
    DWORD before = thread->suspendCount;
    if (before > 0) {
        --thread->suspendCount;
    }
    return before;
}

DWORD WINAPI GetWindowThreadProcessId(HWND hWnd, LPDWORD lpdwProcessId) {
    Window* w = kernel().windows.find(hWnd);
    if (w == nullptr || w->thread == nullptr) {
        setLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (lpdwProcessId != nullptr) {
        *lpdwProcessId = w->thread->process != nullptr ? w->thread->process->id : 0;
    }
    return w->thread->id;
}

// A message for the thread itself (no window), taken by its GetMessageW like any posted one.
BOOL WINAPI PostThreadMessageW(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam) {
    Kernel& k = kernel();
    Thread* thread = k.threadById(idThread);
    if (thread == nullptr) {
        setLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    queuePosted(*thread, MSG{nullptr, Msg, wParam, lParam, k.clock, {0, 0}});
    k.trace.recordMessage(EventKind::Posted, nullptr, Msg, wParam, lParam);
    return TRUE;
}

} // extern "C"
