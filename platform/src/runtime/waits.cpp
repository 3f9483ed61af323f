// Waits on the device's clock: events, the handles of threads and processes, critical sections
// and Sleep. A waiting thread gives up the baton until its wait can end; only the outside world
// moves the clock, so a time-out ends when the device has been left alone that long.
// Leaves out waits for all of several objects, which the handheld refuses.
#include "runtime/waits.h"

#include <algorithm>

#include "runtime/kernel.h"
#include "windowing/messages.h"

namespace pocket::kernel {

bool WaitObject::readyFor(const Thread& thread) const {
    if (kind == Kind::Section) {
        return owner == 0 || owner == thread.id;
    }
    return signaled;
}

void WaitObject::take(const Thread& thread) {
    if (kind == Kind::Event && !manualReset) {
        signaled = false;
    } else if (kind == Kind::Section) {
        owner = thread.id;
        ++entries;
    }
}

bool WaitHandles::inRange(HANDLE handle) {
    auto value = reinterpret_cast<uintptr_t>(handle);
    return value >= kFirst && value <= kLast;
}

HANDLE WaitHandles::add(std::shared_ptr<WaitObject> object, DWORD process) {
    if (next_ > kLast) {
        return nullptr;
    }
    uintptr_t value = next_;
    next_ += 4;
    handles_.emplace(value, Entry{std::move(object), process});
    return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<WaitObject> WaitHandles::find(HANDLE handle) const {
    auto it = handles_.find(reinterpret_cast<uintptr_t>(handle));
    return it != handles_.end() ? it->second.object : nullptr;
}

bool WaitHandles::close(HANDLE handle) {
    return handles_.erase(reinterpret_cast<uintptr_t>(handle)) != 0;
}

void WaitHandles::closeAllOf(DWORD process) {
    std::erase_if(handles_,
                  [process](const auto& entry) { return entry.second.process == process; });
}

std::shared_ptr<WaitObject> WaitHandles::findEvent(std::u16string_view name) const {
    for (const auto& [value, entry] : handles_) {
        if (entry.object->kind == WaitObject::Kind::Event && entry.object->name == name) {
            return entry.object;
        }
    }
    return nullptr;
}

std::optional<DWORD> waitOutcome(const Thread& thread, const Wait& wait) {
    for (size_t i = 0; i < wait.objects.size(); ++i) {
        if (wait.objects[i]->readyFor(thread)) {
            return static_cast<DWORD>(i);
        }
    }
    if (wait.inputMask != 0) {
        // A paint or a due timer is a state of the queue rather than an arrival: it counts while
        // it lasts.
        DWORD now = queueStatus(thread);
        DWORD input = wait.anyInput ? now : thread.newInput | (now & (QS_PAINT | QS_TIMER));
        if ((input & wait.inputMask) != 0) {
            return static_cast<DWORD>(wait.objects.size());
        }
    }
    const DWORD clock = kernel().clock;
    if (wait.deadline && static_cast<int32_t>(clock - *wait.deadline) >= 0) {
        return DWORD{WAIT_TIMEOUT};
    }
    return std::nullopt;
}

DWORD waitFor(Thread& thread, const Wait& wait) {
    Kernel& k = kernel();
    // The thread's own copy: what others do to the wait while it blocks (PulseEvent) stands.
    thread.objectWait = wait;
    for (;;) {
        if (thread.killRequested && !wait.ignoresKill) {
            thread.objectWait = Wait{};
            throw ProcessKill{};
        }
        if (std::optional<DWORD> outcome = waitOutcome(thread, thread.objectWait)) {
            if (*outcome < thread.objectWait.objects.size()) {
                thread.objectWait.objects[*outcome]->take(thread);
            }
            thread.objectWait = Wait{};
            return *outcome;
        }
        WaitKind before = thread.wait;
        thread.wait = WaitKind::Objects;
        k.scheduler.block(thread);
        thread.wait = before == WaitKind::Start ? WaitKind::Message : before;
    }
}

void yieldBaton(Thread& thread) {
    thread.objectWait = Wait{.deadline = kernel().clock};
    WaitKind before = thread.wait;
    thread.wait = WaitKind::Objects;
    kernel().scheduler.block(thread);
    thread.wait = before == WaitKind::Start ? WaitKind::Message : before;
    thread.objectWait = Wait{};
    if (thread.killRequested) {
        throw ProcessKill{};
    }
}

namespace {

std::optional<DWORD> deadlineAfter(DWORD milliseconds) {
    if (milliseconds == INFINITE) {
        return std::nullopt;
    }
    return kernel().clock + milliseconds;
}

DWORD currentProcessIdOrNone() {
    Process* p = kernel().currentProcess();
    return p != nullptr ? p->id : 0;
}

// The objects behind a list of handles (the pseudo-handles of the calling thread and process
// included), or none when one of them is not a handle to wait for.
std::optional<std::vector<std::shared_ptr<WaitObject>>> objectsOf(const HANDLE* handles,
                                                                  DWORD count) {
    std::vector<std::shared_ptr<WaitObject>> objects;
    for (DWORD i = 0; i < count; ++i) {
        std::shared_ptr<WaitObject> object = waitObjectOf(handles[i]);
        if (object == nullptr || object->kind == WaitObject::Kind::Section) {
            setLastError(ERROR_INVALID_HANDLE);
            return std::nullopt;
        }
        objects.push_back(std::move(object));
    }
    return objects;
}

// The event behind a handle, or none with ERROR_INVALID_HANDLE.
std::shared_ptr<WaitObject> eventOf(HANDLE handle) {
    std::shared_ptr<WaitObject> object = kernel().waitHandles.find(handle);
    if (object == nullptr || object->kind != WaitObject::Kind::Event) {
        setLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return object;
}

DWORD waitAnswer(DWORD outcome) {
    return outcome == WAIT_TIMEOUT ? DWORD{WAIT_TIMEOUT} : WAIT_OBJECT_0 + outcome;
}

// A critical section's object, made on first use for a section that was zeroed rather than
// initialized.
std::shared_ptr<WaitObject> sectionOf(LPCRITICAL_SECTION section) {
    Kernel& k = kernel();
    std::shared_ptr<WaitObject> object = k.waitHandles.find(section->WaitObject);
    if (object == nullptr) {
        object = WaitObject::make(WaitObject::Kind::Section);
        section->WaitObject = k.waitHandles.add(object, currentProcessIdOrNone());
    }
    return object;
}

void mirror(LPCRITICAL_SECTION section, const WaitObject& object) {
    section->OwnerThread = object.owner;
    section->LockCount = static_cast<LONG>(object.entries);
}

} // namespace

std::shared_ptr<WaitObject> waitObjectOf(HANDLE handle) {
    Kernel& k = kernel();
    Thread* self = currentThread();
    if (handle == GetCurrentThread()) {
        return self != nullptr ? self->object : nullptr;
    }
    if (handle == GetCurrentProcess()) {
        Process* p = k.currentProcess();
        return p != nullptr ? p->object : nullptr;
    }
    return k.waitHandles.find(handle);
}

} // namespace pocket::kernel

using namespace pocket::kernel;

extern "C" {

// Sleep(0) lets every other thread that can run have its turn first.
void WINAPI Sleep(DWORD dwMilliseconds) {
    Thread* t = currentThread();
    if (t == nullptr) {
        return;
    }
    if (dwMilliseconds == 0) {
        yieldBaton(*t);
        return;
    }
    waitFor(*t, Wait{.deadline = deadlineAfter(dwMilliseconds)});
}

HANDLE WINAPI CreateEventW(LPSECURITY_ATTRIBUTES, BOOL bManualReset, BOOL bInitialState,
                           LPCWSTR lpName) {
    Kernel& k = kernel();
    // One name is one event for every process; asked again, it is the same event as it stands.
    if (lpName != nullptr) {
        if (std::shared_ptr<WaitObject> existing = k.waitHandles.findEvent(lpName)) {
            HANDLE handle = k.waitHandles.add(existing, currentProcessIdOrNone());
            setLastError(handle != nullptr ? ERROR_ALREADY_EXISTS : ERROR_NO_MORE_USER_HANDLES);
            return handle;
        }
    }
    auto event = WaitObject::make(WaitObject::Kind::Event);
    event->manualReset = bManualReset != FALSE;
    event->signaled = bInitialState != FALSE;
    if (lpName != nullptr) {
        event->name = lpName;
    }
    HANDLE handle = k.waitHandles.add(std::move(event), currentProcessIdOrNone());
    setLastError(handle != nullptr ? ERROR_SUCCESS : ERROR_NO_MORE_USER_HANDLES);
    return handle;
}

BOOL WINAPI SetEvent(HANDLE hEvent) {
    std::shared_ptr<WaitObject> event = eventOf(hEvent);
    if (event == nullptr) {
        return FALSE;
    }
    event->signaled = true;
    return TRUE;
}

BOOL WINAPI ResetEvent(HANDLE hEvent) {
    std::shared_ptr<WaitObject> event = eventOf(hEvent);
    if (event == nullptr) {
        return FALSE;
    }
    event->signaled = false;
    return TRUE;
}

// Ends the waits for the event there are now (one of them for an auto-reset event), and leaves
// it reset.
BOOL WINAPI PulseEvent(HANDLE hEvent) {
    std::shared_ptr<WaitObject> event = eventOf(hEvent);
    if (event == nullptr) {
        return FALSE;
    }
    Kernel& k = kernel();
    Thread* self = currentThread();
    for (const auto& process : k.processes) {
        for (Thread* t : process->threads()) {
            if (t == self || t->wait != WaitKind::Objects) {
                continue;
            }
            auto& objects = t->objectWait.objects;
            if (std::find(objects.begin(), objects.end(), event) == objects.end()) {
                continue;
            }
            // That thread's wait ends on the event when it next runs, as if the event were set
            // for it alone.
            auto released = WaitObject::make(WaitObject::Kind::Event);
            released->manualReset = true;
            released->signaled = true;
            std::replace(objects.begin(), objects.end(), event, released);
            if (!event->manualReset) {
                break;
            }
        }
    }
    event->signaled = false;
    return TRUE;
}

DWORD WINAPI WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds) {
    return WaitForMultipleObjects(1, &hHandle, FALSE, dwMilliseconds);
}

DWORD WINAPI WaitForMultipleObjects(DWORD nCount, const HANDLE* lpHandles, BOOL bWaitAll,
                                    DWORD dwMilliseconds) {
    Thread* t = currentThread();
    // The handheld waits for one object of several, never for all of them.
    if (t == nullptr || nCount == 0 || nCount > MAXIMUM_WAIT_OBJECTS || lpHandles == nullptr ||
        bWaitAll != FALSE) {
        setLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    auto objects = objectsOf(lpHandles, nCount);
    if (!objects) {
        return WAIT_FAILED;
    }
    return waitAnswer(waitFor(
        *t, Wait{.objects = std::move(*objects), .deadline = deadlineAfter(dwMilliseconds)}));
}

DWORD WINAPI MsgWaitForMultipleObjects(DWORD nCount, const HANDLE* pHandles, BOOL fWaitAll,
                                       DWORD dwMilliseconds, DWORD dwWakeMask) {
    if (fWaitAll != FALSE) {
        setLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    return MsgWaitForMultipleObjectsEx(nCount, pHandles, dwMilliseconds, dwWakeMask, 0);
}

// Ends on an object, or on input of the kinds asked that came since the thread last looked at its
// queue (or any there, with MWMO_INPUTAVAILABLE): then the answer is WAIT_OBJECT_0 + nCount.
DWORD WINAPI MsgWaitForMultipleObjectsEx(DWORD nCount, const HANDLE* pHandles, DWORD dwMilliseconds,
                                         DWORD dwWakeMask, DWORD dwFlags) {
    Thread* t = currentThread();
    if (t == nullptr || nCount > MAXIMUM_WAIT_OBJECTS - 1 || (nCount > 0 && pHandles == nullptr) ||
        (dwFlags & ~DWORD{MWMO_INPUTAVAILABLE}) != 0) {
        setLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    auto objects = objectsOf(pHandles, nCount);
    if (!objects) {
        return WAIT_FAILED;
    }
    return waitAnswer(waitFor(*t, Wait{.objects = std::move(*objects),
                                       .deadline = deadlineAfter(dwMilliseconds),
                                       .inputMask = dwWakeMask & QS_ALLINPUT,
                                       .anyInput = (dwFlags & MWMO_INPUTAVAILABLE) != 0}));
}

void WINAPI InitializeCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
    if (lpCriticalSection == nullptr) {
        setLastError(ERROR_INVALID_PARAMETER);
        return;
    }
    *lpCriticalSection = CRITICAL_SECTION{};
    sectionOf(lpCriticalSection);
}

void WINAPI DeleteCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
    if (lpCriticalSection == nullptr) {
        setLastError(ERROR_INVALID_PARAMETER);
        return;
    }
    kernel().waitHandles.close(lpCriticalSection->WaitObject);
    *lpCriticalSection = CRITICAL_SECTION{};
}

// Waits, with no time-out, while another thread holds it; its holder enters it again at once.
void WINAPI EnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
    Thread* t = currentThread();
    if (lpCriticalSection == nullptr || t == nullptr) {
        setLastError(ERROR_INVALID_PARAMETER);
        return;
    }
    std::shared_ptr<WaitObject> section = sectionOf(lpCriticalSection);
    waitFor(*t, Wait{.objects = {section}});
    mirror(lpCriticalSection, *section);
}

BOOL WINAPI TryEnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
    Thread* t = currentThread();
    if (lpCriticalSection == nullptr || t == nullptr) {
        setLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::shared_ptr<WaitObject> section = sectionOf(lpCriticalSection);
    if (!section->readyFor(*t)) {
        return FALSE;
    }
    section->take(*t);
    mirror(lpCriticalSection, *section);
    return TRUE;
}

// Only its holder leaves it; the last leave frees it for the next thread waiting.
void WINAPI LeaveCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
    Thread* t = currentThread();
    if (lpCriticalSection == nullptr || t == nullptr) {
        setLastError(ERROR_INVALID_PARAMETER);
        return;
    }
    std::shared_ptr<WaitObject> section = kernel().waitHandles.find(lpCriticalSection->WaitObject);
    if (section == nullptr || section->owner != t->id) {
        return;
    }
    if (--section->entries == 0) {
        section->owner = 0;
    }
    mirror(lpCriticalSection, *section);
}

} // extern "C"
