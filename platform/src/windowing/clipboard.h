// The device's one clipboard, shared by every program, the scenarios and the host bridge: who has
// it open (a window, or none, on one thread), who owns it, and its formats in the order they were
// put, each a local memory block, another handle, or none yet (rendered when asked). Registered
// formats share the window classes' atoms. Leaves out clipboard viewers and format listeners (the
// handheld has neither) and conversions between formats (it makes none).
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "windowing/window.h"

namespace pocket::kernel {

struct Thread;

class Clipboard {
  public:
    struct Entry {
        UINT format = 0;
        HANDLE data = nullptr; // nullptr: the owner renders it when it is asked for
    };

    bool isOpen() const { return openThread_ != nullptr; }
    HWND openWindow() const { return openWindow_; }
    const Thread* openThread() const { return openThread_; }
    HWND owner() const { return owner_; }
    const std::vector<Entry>& entries() const { return entries_; }
    const Entry* find(UINT format) const;

    void open(HWND window, Thread* thread);
    void close();
    void setOwner(HWND owner) { owner_ = owner; }
    // Drops every format, freeing the blocks the clipboard held.
    void clearFormats();
    // Puts the data in the format's place (or last, for a new format); the old data goes.
    void put(UINT format, HANDLE data);
    // The formats left to render when their owner goes without rendering them.
    void dropUnrendered();

    // The CF_UNICODETEXT text up to its zero (within the block), if the clipboard holds one.
    std::optional<std::u16string> unicodeText() const;
    // The outside world's copy: the text alone, in a block of the clipboard's, owned by none.
    void replaceWithText(const std::optional<std::u16string>& text);

    // Registered formats: ids shared with the window classes' atoms, names compared without case.
    UINT registerFormat(std::u16string_view name, WindowManager& atoms);
    const std::u16string* formatName(UINT format) const;

    // A window or thread that goes: it no longer has the clipboard open or owns it.
    void forgetWindow(HWND window);
    // The window stops owning the clipboard (what it left unrendered goes); one it has open stays
    // open until the window is gone.
    void forgetOwner(HWND window);
    void forgetThread(const Thread* thread);
    void clear();

  private:
    HWND openWindow_ = nullptr;
    Thread* openThread_ = nullptr;
    HWND owner_ = nullptr;
    std::vector<Entry> entries_;
    struct Registered {
        UINT id = 0;
        std::u16string name;
    };
    std::vector<Registered> registered_;
};

// Before a window's WM_DESTROY: as the owner, it renders the formats it left to render
// (WM_RENDERALLFORMATS); then it owns the clipboard no more.
void renderClipboardBeforeDestroy(Window& window);

} // namespace pocket::kernel
