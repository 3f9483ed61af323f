// The clipboard calls of the core library over the device's one clipboard. OpenClipboard fails
// while another window has it open; the thread that opened it reads it, empties it (which makes
// the opening window the owner, and tells the owner before with WM_DESTROYCLIPBOARD) and closes
// it; data may be put while anyone has it open. A format put without data is rendered by its
// owner (WM_RENDERFORMAT) when asked for, and the owner renders what is left before it goes
// (WM_RENDERALLFORMATS). The handheld converts no format into another: CF_TEXT is CF_TEXT.
#include "windowing/clipboard.h"

#include <algorithm>
#include <cstring>

#include "runtime/kernel.h"
#include "runtime/text.h"
#include "windowing/messages.h"

namespace pocket::kernel {

const Clipboard::Entry* Clipboard::find(UINT format) const {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [format](const Entry& e) { return e.format == format; });
    return it != entries_.end() ? &*it : nullptr;
}

void Clipboard::open(HWND window, Thread* thread) {
    openWindow_ = window;
    openThread_ = thread;
}

void Clipboard::close() {
    openWindow_ = nullptr;
    openThread_ = nullptr;
}

// A block of local memory the clipboard holds goes with it; any other handle is the program's.
static void freeData(HANDLE data) {
    LocalMemory& memory = kernel().localMemory;
    if (const LocalMemory::Keeper* keeper = memory.keeperOf(data); keeper && keeper->clipboard) {
        memory.release(data);
    }
}

void Clipboard::clearFormats() {
    for (const Entry& e : entries_) {
        freeData(e.data);
    }
    entries_.clear();
}

void Clipboard::put(UINT format, HANDLE data) {
    LocalMemory& memory = kernel().localMemory;
    if (memory.holds(data)) {
        memory.handTo(data, LocalMemory::Keeper{nullptr, true});
    }
    for (Entry& e : entries_) {
        if (e.format == format) {
            if (e.data != data) {
                freeData(e.data);
            }
            e.data = data;
            return;
        }
    }
    entries_.push_back(Entry{format, data});
}

void Clipboard::dropUnrendered() {
    std::erase_if(entries_, [](const Entry& e) { return e.data == nullptr; });
}

std::optional<std::u16string> Clipboard::unicodeText() const {
    const Entry* e = find(CF_UNICODETEXT);
    LocalMemory& memory = kernel().localMemory;
    if (e == nullptr || !memory.holds(e->data)) {
        return std::nullopt;
    }
    const auto* units = static_cast<const char16_t*>(e->data);
    size_t count = memory.sizeOf(e->data) / sizeof(char16_t);
    return std::u16string(units, std::find(units, units + count, u'\0'));
}

void Clipboard::replaceWithText(const std::optional<std::u16string>& text) {
    clearFormats();
    owner_ = nullptr;
    if (!text) {
        return;
    }
    size_t bytes = (text->size() + 1) * sizeof(char16_t);
    void* block = kernel().localMemory.allocate(bytes, true, LocalMemory::Keeper{nullptr, true});
    if (block != nullptr) {
        std::memcpy(block, text->data(), text->size() * sizeof(char16_t));
        entries_.push_back(Entry{CF_UNICODETEXT, block});
    }
}

UINT Clipboard::registerFormat(std::u16string_view name, WindowManager& atoms) {
    for (const Registered& r : registered_) {
        if (equalsIgnoreCase(r.name, name)) {
            return r.id;
        }
    }
    registered_.push_back(Registered{atoms.newAtom(), std::u16string(name)});
    return registered_.back().id;
}

const std::u16string* Clipboard::formatName(UINT format) const {
    for (const Registered& r : registered_) {
        if (r.id == format) {
            return &r.name;
        }
    }
    return nullptr;
}

void Clipboard::forgetOwner(HWND window) {
    if (window != nullptr && owner_ == window) {
        owner_ = nullptr;
        dropUnrendered();
    }
}

void Clipboard::forgetWindow(HWND window) {
    if (window == nullptr) {
        return;
    }
    forgetOwner(window);
    if (openWindow_ == window) {
        close();
    }
}

void Clipboard::forgetThread(const Thread* thread) {
    if (openThread_ == thread) {
        close();
    }
}

void Clipboard::clear() {
    clearFormats();
    close();
    owner_ = nullptr;
}

// The owner renders what it left to render before it goes, while it is still the owner.
void renderClipboardBeforeDestroy(Window& window) {
    Clipboard& clipboard = kernel().clipboard;
    if (clipboard.owner() != window.handle) {
        return;
    }
    bool unrendered = std::any_of(clipboard.entries().begin(), clipboard.entries().end(),
                                  [](const Clipboard::Entry& e) { return e.data == nullptr; });
    if (unrendered) {
        callProcedure(window, WM_RENDERALLFORMATS, 0, 0);
    }
    // The window still has the clipboard open through WM_DESTROY (clipboard.c winproc_wrapper).
    kernel().clipboard.forgetOwner(window.handle);
}

} // namespace pocket::kernel

using namespace pocket::kernel;

namespace {

// The calling thread is the one that has the clipboard open.
bool openedHere() {
    Clipboard& clipboard = kernel().clipboard;
    if (!clipboard.isOpen() || clipboard.openThread() != currentThread()) {
        setLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return false;
    }
    return true;
}

// Tells a window of the clipboard as the platform does: a send, waited for.
void tellWindow(HWND hwnd, UINT message, WPARAM wParam) {
    Window* w = kernel().windows.find(hwnd);
    if (w == nullptr) {
        return;
    }
    if (currentThread() == nullptr) {
        deliverOrNotify(*w, message, wParam, 0);
    } else {
        SendMessageW(hwnd, message, wParam, 0);
    }
}

} // namespace

extern "C" {

// Any window will do, of any program; none (NULL) opens it for the thread.
BOOL WINAPI OpenClipboard(HWND hWndNewOwner) {
    Kernel& k = kernel();
    Thread* self = currentThread();
    if (hWndNewOwner != nullptr && k.windows.find(hWndNewOwner) == nullptr) {
        setLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (self == nullptr) {
        setLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (k.clipboard.isOpen() && k.clipboard.openWindow() != hWndNewOwner) {
        setLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    k.clipboard.open(hWndNewOwner, self);
    return TRUE;
}

BOOL WINAPI CloseClipboard(void) {
    if (!openedHere()) {
        return FALSE;
    }
    kernel().clipboard.close();
    return TRUE;
}

BOOL WINAPI EmptyClipboard(void) {
    if (!openedHere()) {
        return FALSE;
    }
    Clipboard& clipboard = kernel().clipboard;
    if (HWND owner = clipboard.owner()) {
        tellWindow(owner, WM_DESTROYCLIPBOARD, 0);
    }
    // The message may have closed it or destroyed the window that opened it.
    if (!openedHere()) {
        return FALSE;
    }
    clipboard.clearFormats();
    clipboard.setOwner(clipboard.openWindow());
    return TRUE;
}

// NULL data: the owner renders the format when asked for it.
// Text put on the clipboard ends in its block's last character, which becomes its zero
// (clipboard.c, test_string_data: the text's last character is overwritten).
static void terminateText(UINT format, HANDLE data) {
    LocalMemory& memory = kernel().localMemory;
    if (data == nullptr || !memory.holds(data)) {
        return;
    }
    size_t size = memory.sizeOf(data);
    auto* bytes = static_cast<unsigned char*>(data);
    if ((format == CF_TEXT || format == CF_OEMTEXT || format == CF_DSPTEXT) && size >= 1) {
        bytes[size - 1] = 0;
    } else if (format == CF_UNICODETEXT && size >= 1) {
        // An odd size ends in half a character: that half is the zero's.
        size_t last = ((size + 1) / sizeof(WCHAR) - 1) * sizeof(WCHAR);
        std::memset(bytes + last, 0, std::min(sizeof(WCHAR), size - last));
    }
}

HANDLE WINAPI SetClipboardData(UINT uFormat, HANDLE hMem) {
    Clipboard& clipboard = kernel().clipboard;
    if (uFormat == 0 || !clipboard.isOpen()) {
        setLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return nullptr;
    }
    LocalMemory& memory = kernel().localMemory;
    if (const LocalMemory::Keeper* keeper = memory.keeperOf(hMem);
        keeper != nullptr && !keeper->clipboard && keeper->process != kernel().currentProcess()) {
        setLastError(ERROR_INVALID_HANDLE); // another program's memory is not this one's to give
        return nullptr;
    }
    terminateText(uFormat, hMem);
    clipboard.put(uFormat, hMem);
    return hMem;
}

HANDLE WINAPI GetClipboardData(UINT uFormat) {
    if (!openedHere()) {
        return nullptr;
    }
    Clipboard& clipboard = kernel().clipboard;
    const Clipboard::Entry* entry = clipboard.find(uFormat);
    if (entry == nullptr) {
        return nullptr;
    }
    if (entry->data == nullptr && clipboard.owner() != nullptr) {
        tellWindow(clipboard.owner(), WM_RENDERFORMAT, uFormat);
        entry = kernel().clipboard.find(uFormat);
    }
    return entry != nullptr ? entry->data : nullptr;
}

// The handheld's own: a copy of the data in a block of the caller's, which it frees.
HANDLE WINAPI GetClipboardDataAlloc(UINT uFormat) {
    HANDLE data = GetClipboardData(uFormat);
    LocalMemory& memory = kernel().localMemory;
    if (data == nullptr || !memory.holds(data)) {
        return nullptr;
    }
    size_t size = memory.sizeOf(data);
    HLOCAL copy = LocalAlloc(LMEM_FIXED, static_cast<UINT>(size));
    if (copy != nullptr) {
        std::memcpy(copy, data, size);
    }
    return copy;
}

BOOL WINAPI IsClipboardFormatAvailable(UINT format) {
    return format != 0 && kernel().clipboard.find(format) != nullptr;
}

int WINAPI CountClipboardFormats(void) {
    return static_cast<int>(kernel().clipboard.entries().size());
}

// The formats in the order they were put; 0 after the last (with ERROR_SUCCESS) and after one
// the clipboard does not hold.
UINT WINAPI EnumClipboardFormats(UINT format) {
    if (!openedHere()) {
        return 0;
    }
    const auto& entries = kernel().clipboard.entries();
    setLastError(ERROR_SUCCESS);
    if (format == 0) {
        return entries.empty() ? 0 : entries.front().format;
    }
    for (size_t i = 0; i + 1 < entries.size(); ++i) {
        if (entries[i].format == format) {
            return entries[i + 1].format;
        }
    }
    return 0;
}

// "#123" names the format by its number, as the platform's atoms are named.
UINT WINAPI RegisterClipboardFormatW(LPCWSTR lpszFormat) {
    if (lpszFormat == nullptr || lpszFormat[0] == 0) {
        setLastError(ERROR_INVALID_NAME);
        return 0;
    }
    std::u16string_view name(lpszFormat);
    if (name.size() > 255) {
        setLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (name[0] == u'#' && name.size() > 1 &&
        std::all_of(name.begin() + 1, name.end(),
                    [](char16_t c) { return c >= u'0' && c <= u'9'; })) {
        unsigned long value = 0;
        for (char16_t c : name.substr(1)) {
            value = std::min<unsigned long>(value * 10 + (c - u'0'), 0x10000);
        }
        if (value > 0 && value < 0xC000) {
            return static_cast<UINT>(value);
        }
        setLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    Kernel& k = kernel();
    return k.clipboard.registerFormat(name, k.windows);
}

int WINAPI GetClipboardFormatNameW(UINT format, LPWSTR lpszFormatName, int cchMaxCount) {
    const std::u16string* name = kernel().clipboard.formatName(format);
    // The atoms are one table: a class's atom names the class.
    if (const WindowClass* cls = name == nullptr && format >= 0xC000 && format <= 0xFFFF
                                     ? kernel().windows.classOfAtom(static_cast<ATOM>(format))
                                     : nullptr) {
        name = &cls->name;
    }
    if (name == nullptr) {
        setLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (lpszFormatName == nullptr || cchMaxCount <= 0) {
        return 0;
    }
    size_t n = std::min(name->size(), static_cast<size_t>(cchMaxCount - 1));
    std::memcpy(lpszFormatName, name->data(), n * sizeof(WCHAR));
    lpszFormatName[n] = 0;
    return static_cast<int>(n);
}

HWND WINAPI GetClipboardOwner(void) {
    return kernel().clipboard.owner();
}

HWND WINAPI GetOpenClipboardWindow(void) {
    return kernel().clipboard.openWindow();
}

// The first of the formats the clipboard holds; 0 when it holds none, -1 when it holds none of
// these.
int WINAPI GetPriorityClipboardFormat(UINT* paFormatPriorityList, int cFormats) {
    Clipboard& clipboard = kernel().clipboard;
    if (clipboard.entries().empty()) {
        return 0;
    }
    if (paFormatPriorityList == nullptr || cFormats <= 0) {
        return -1;
    }
    for (int i = 0; i < cFormats; ++i) {
        if (clipboard.find(paFormatPriorityList[i]) != nullptr) {
            return static_cast<int>(paFormatPriorityList[i]);
        }
    }
    return -1;
}

} // extern "C"
