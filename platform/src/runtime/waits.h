// The objects a thread can wait for (events, threads, processes and critical sections), their
// handles, and what a thread in a wait call waits for, on the device's virtual clock. Leaves out
// mutexes, semaphores, waits for all of several objects (the handheld has none) and alertable
// waits.
#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pocket::kernel {

struct Thread;

struct WaitObject {
    enum class Kind {
        Event,   // CreateEventW
        Thread,  // signalled when the thread ends
        Process, // signalled when the process ends
        Section, // a critical section: free, or held by one thread
    };
    Kind kind = Kind::Event;
    bool manualReset = false;      // an event that stays set until it is reset
    bool signaled = false;         // an event set; a thread or a process ended
    DWORD exitCode = STILL_ACTIVE; // a thread's or a process's
    std::u16string name;           // a named event's, shared by every process
    DWORD owner = 0;               // a critical section's holder (a thread id), 0 when free
    DWORD entries = 0;             // how many times its holder entered it

    static std::shared_ptr<WaitObject> make(Kind kind) {
        auto object = std::make_shared<WaitObject>();
        object->kind = kind;
        return object;
    }
    // Whether a wait of `thread` for it ends now; take() then does what ending the wait does.
    bool readyFor(const Thread& thread) const;
    void take(const Thread& thread);
    void ended(DWORD code) {
        signaled = true;
        exitCode = code;
    }
};

// What a thread in a wait call waits for: the first of its objects to be ready, new input in its
// queue of the kinds it names, or its deadline, whichever comes first.
struct Wait {
    std::vector<std::shared_ptr<WaitObject>> objects;
    std::optional<DWORD> deadline; // on the device's clock; none: for ever
    DWORD inputMask = 0;           // QS_ bits of queue input that ends it
    bool anyInput = false;         // input already there counts too (MWMO_INPUTAVAILABLE)
    bool ignoresKill = false;      // the process's end waiting for its threads to go
};

// The device's handles to wait objects. A handle belongs to the process that made it and goes
// when that process ends; the object lives as long as a handle or its thread needs it.
class WaitHandles {
  public:
    HANDLE add(std::shared_ptr<WaitObject> object, DWORD process);
    std::shared_ptr<WaitObject> find(HANDLE handle) const;
    bool close(HANDLE handle);
    void closeAllOf(DWORD process);
    // A named event some handle still holds.
    std::shared_ptr<WaitObject> findEvent(std::u16string_view name) const;
    void clear() { handles_.clear(); }
    size_t count() const { return handles_.size(); }
    // Handles of this range are wait objects (other kinds of handle are elsewhere).
    static bool inRange(HANDLE handle);

  private:
    struct Entry {
        std::shared_ptr<WaitObject> object;
        DWORD process = 0;
    };
    std::map<uintptr_t, Entry> handles_;
    uintptr_t next_ = kFirst;
    static constexpr uintptr_t kFirst = 0x20000000;
    static constexpr uintptr_t kLast = 0x2FFFFFFC;
};

// The object behind a handle to wait for, the calling thread's and process's pseudo-handles
// included; none for any other handle.
std::shared_ptr<WaitObject> waitObjectOf(HANDLE handle);
// What ends the wait now, if anything: as waitFor() answers, without taking any object.
std::optional<DWORD> waitOutcome(const Thread& thread, const Wait& wait);
// The calling thread waits: returns the index of the object that ended the wait, objects.size()
// for input, or WAIT_TIMEOUT. Unwinds when the thread is being ended (unless the wait says not to).
DWORD waitFor(Thread& thread, const Wait& wait);
// The calling thread lets the others that can run have the baton first, and goes on when it can.
void yieldBaton(Thread& thread);

} // namespace pocket::kernel
