// The window table and the screen's layout: handles are tokens handed out in a fixed order and
// never reused, so a destroyed or made-up handle is refused and two runs give the same handles.
#include "windowing/window.h"

#include <algorithm>
#include <cassert>

#include "gfx/look.h"
#include "runtime/text.h"

namespace pocket::kernel {

namespace {

bool sameModule(HINSTANCE a, HINSTANCE b) {
    constexpr uintptr_t kModuleBits = ~uintptr_t{0xFFFF};
    return (reinterpret_cast<uintptr_t>(a) & kModuleBits) ==
           (reinterpret_cast<uintptr_t>(b) & kModuleBits);
}

// An integer atom also names the class whose name is that number after a "#" (the dialog's
// "#32770" is MAKEINTATOM(32770); win.c test_window_tree makes dialogs so).
bool namedAs(const WindowClass& cls, LPCWSTR name) {
    if (IS_INTRESOURCE(name)) {
        const WORD atom = LOWORD(name);
        if (cls.atom == atom) {
            return true;
        }
        const std::u16string_view own(cls.name);
        if (own.size() < 2 || own.front() != u'#') {
            return false;
        }
        unsigned number = 0;
        for (char16_t c : own.substr(1)) {
            if (c < u'0' || c > u'9' || number > 0xFFFF) {
                return false;
            }
            number = number * 10 + static_cast<unsigned>(c - u'0');
        }
        return number == atom;
    }
    std::u16string_view wanted(name);
    return cls.name.size() == wanted.size() && equalsIgnoreCase(cls.name, wanted);
}

} // namespace

ATOM WindowManager::registerClass(const WNDCLASSW& wc, Process* owner) {
    const bool global = (wc.style & CS_GLOBALCLASS) != 0 || owner == nullptr;
    for (const auto& cls : classes_) {
        if (!namedAs(*cls, wc.lpszClassName)) {
            continue;
        }
        // A global class stands beside no other class of its name in the program; a local one
        // beside no global one, nor another for the same module.
        bool clash = cls->owner == owner &&
                     (global || cls->global || sameModule(cls->instance, wc.hInstance));
        bool platformClash =
            global && owner != nullptr && cls->owner == nullptr &&
            std::find(hiddenClasses_.begin(), hiddenClasses_.end(),
                      std::pair<const Process*, ATOM>{owner, cls->atom}) == hiddenClasses_.end();
        if (clash || platformClash) {
            return 0;
        }
    }
    auto cls = std::make_unique<WindowClass>();
    cls->name = wc.lpszClassName;
    cls->style = wc.style;
    cls->global = global;
    cls->proc = wc.lpfnWndProc;
    cls->instance = wc.hInstance;
    cls->icon = wc.hIcon;
    cls->cursor = wc.hCursor;
    cls->background = wc.hbrBackground;
    if (wc.lpszMenuName != nullptr && !IS_INTRESOURCE(wc.lpszMenuName)) {
        cls->menuNameText = wc.lpszMenuName;
        cls->menuName = cls->menuNameText.c_str();
    } else {
        cls->menuName = wc.lpszMenuName;
    }
    cls->windowExtra = std::max(0, wc.cbWndExtra);
    cls->classExtra.resize(static_cast<size_t>(std::max(0, wc.cbClsExtra)));
    cls->atom = nextAtom_++;
    cls->owner = owner;
    ATOM atom = cls->atom;
    classes_.push_back(std::move(cls));
    return atom;
}

WindowClass* WindowManager::findClass(LPCWSTR name, Process* process, HINSTANCE module,
                                      ClassLookup lookup) const {
    if (name == nullptr) {
        return nullptr;
    }
    // The latest first: a window made with no module is of the class registered last.
    WindowClass* global = nullptr;
    WindowClass* platform = nullptr;
    for (auto it = classes_.rbegin(); it != classes_.rend(); ++it) {
        WindowClass* cls = it->get();
        if (!namedAs(*cls, name)) {
            continue;
        }
        if (cls->owner == nullptr) {
            bool hidden = std::find(hiddenClasses_.begin(), hiddenClasses_.end(),
                                    std::pair<const Process*, ATOM>{process, cls->atom}) !=
                          hiddenClasses_.end();
            if (!hidden && platform == nullptr) {
                platform = cls;
            }
            continue;
        }
        if (cls->owner != process || process == nullptr) {
            continue;
        }
        if (cls->global) {
            if (global == nullptr) {
                global = cls;
            }
            continue;
        }
        if (module != nullptr ? sameModule(cls->instance, module) : lookup == ClassLookup::Create) {
            return cls;
        }
    }
    return global != nullptr ? global : platform;
}

const WindowClass* WindowManager::classOfAtom(ATOM atom) const {
    for (const auto& cls : classes_) {
        if (cls->atom == atom) {
            return cls.get();
        }
    }
    return nullptr;
}

void WindowManager::unregisterClass(const WindowClass& cls, Process* process) {
    if (cls.owner == nullptr) {
        hiddenClasses_.emplace_back(process, cls.atom);
        return;
    }
    std::erase_if(classes_, [&cls](const auto& c) { return c.get() == &cls; });
}

void WindowManager::dropClassesOf(Process* process) {
    std::erase_if(classes_, [process](const auto& cls) { return cls->owner == process; });
    std::erase_if(hiddenClasses_,
                  [process](const auto& hidden) { return hidden.first == process; });
}

std::vector<Window*>* WindowManager::slotsFor(uintptr_t token, std::size_t& index) {
    const bool shell = token < kFirstHandle;
    const uintptr_t first = shell ? kFirstShellHandle : kFirstHandle;
    if (token < first || (token - first) % 4 != 0) {
        return nullptr;
    }
    index = static_cast<std::size_t>((token - first) / 4);
    return shell ? &shellByHandle_ : &byHandle_;
}

Window* WindowManager::find(HWND hwnd) const {
    const auto token = reinterpret_cast<uintptr_t>(hwnd);
    const bool shell = token < kFirstHandle;
    const uintptr_t first = shell ? kFirstShellHandle : kFirstHandle;
    if (token < first || (token - first) % 4 != 0) {
        return nullptr;
    }
    const std::vector<Window*>& slots = shell ? shellByHandle_ : byHandle_;
    const auto index = static_cast<std::size_t>((token - first) / 4);
    return index < slots.size() ? slots[index] : nullptr;
}

Window* WindowManager::create(WindowClass& cls, const CREATESTRUCTW& cs, Thread* thread,
                              bool shell) {
    auto window = std::make_unique<Window>();
    // The shell's windows take handles of their own, below every program's, so what programs
    // are given is the same with the shell as it was without one.
    uintptr_t& next = shell ? nextShellHandle_ : nextHandle_;
    window->handle = reinterpret_cast<HWND>(next);
    next += 4;
    window->windowClass = &cls;
    ++cls.windows;
    window->proc = cls.proc;
    window->style = static_cast<DWORD>(cs.style);
    window->exStyle = cs.dwExStyle;
    window->rect = RECT{cs.x, cs.y, cs.x + cs.cx, cs.y + cs.cy};
    window->instance = cs.hInstance;
    window->thread = thread;
    window->text = cs.lpszName != nullptr ? std::u16string(cs.lpszName) : std::u16string();
    window->extra.resize(static_cast<std::size_t>(cls.windowExtra));
    Window* raw = window.get();
    if (window->isChild()) {
        window->parent = cs.hwndParent;
        window->id = static_cast<int>(reinterpret_cast<intptr_t>(cs.hMenu));
        if (Window* parent = find(cs.hwndParent)) {
            parent->children.push_back(raw->handle);
        }
    } else {
        window->owner = cs.hwndParent;
        topLevel_.insert(topLevel_.begin(), raw->handle);
    }
    std::size_t index = 0;
    if (std::vector<Window*>* slots = slotsFor(reinterpret_cast<uintptr_t>(raw->handle), index)) {
        if (slots->size() <= index) {
            slots->resize(index + 1, nullptr);
        }
        (*slots)[index] = raw;
    }
    if (!raw->isChild()) {
        keepBands();
    }
    windows_.emplace_back(reinterpret_cast<uintptr_t>(raw->handle), std::move(window));
    layoutChanged();
    return raw;
}

void WindowManager::remove(Window& window) {
    HWND hwnd = window.handle;
    if (window.windowClass != nullptr) {
        --window.windowClass->windows;
    }
    if (Window* parent = find(window.parent)) {
        std::erase(parent->children, hwnd);
    }
    std::erase(topLevel_, hwnd);
    for (auto& [token, other] : windows_) {
        if (other->lastActivePopup == hwnd) {
            other->lastActivePopup = nullptr;
        }
    }
    if (active_ == hwnd) {
        active_ = nullptr;
    }
    if (focus_ == hwnd) {
        focus_ = nullptr;
    }
    if (penTarget_ == hwnd) {
        penTarget_ = nullptr;
    }
    if (capture_ == hwnd) {
        capture_ = nullptr;
    }
    if (lastPenDown_.window == hwnd) {
        lastPenDown_ = {};
    }
    auto token = reinterpret_cast<uintptr_t>(hwnd);
    std::size_t index = 0;
    if (std::vector<Window*>* slots = slotsFor(token, index);
        slots != nullptr && index < slots->size()) {
        (*slots)[index] = nullptr;
    }
    auto it = std::lower_bound(windows_.begin(), windows_.end(), token,
                               [](const auto& entry, uintptr_t t) { return entry.first < t; });
    if (it != windows_.end() && it->first == token) {
        windows_.erase(it);
    }
    layoutChanged();
}

std::vector<HWND> WindowManager::windowsOf(const Process* process) const {
    std::vector<HWND> result;
    for (const auto& [token, window] : windows_) {
        if (window->process == process) {
            result.push_back(window->handle);
        }
    }
    return result;
}

std::vector<HWND> WindowManager::windowsOf(const Thread* thread) const {
    std::vector<HWND> result;
    for (const auto& [token, window] : windows_) {
        if (window->thread == thread) {
            result.push_back(window->handle);
        }
    }
    return result;
}

Window* WindowManager::firstToPaint(const Thread* thread, HWND only) const {
    for (const auto& [token, window] : windows_) {
        if (window->thread == thread && window->needsPaint() &&
            (only == nullptr || window->handle == only) && shows(*window)) {
            return window.get();
        }
    }
    return nullptr;
}

bool WindowManager::shows(const Window& window) const {
    for (const Window* w = &window; w != nullptr; w = find(w->parent)) {
        if (!w->visible()) {
            return false;
        }
        if (!w->isChild()) {
            return true;
        }
    }
    return false;
}

// The frame around the client area: a border, a dialog frame, a sunken client edge (two pixels,
// as the platform draws it) and a caption.
static RECT frameInsets(const Window& window) {
    int frame = 0;
    if ((window.style & WS_CAPTION) == WS_CAPTION || (window.style & WS_BORDER) != 0) {
        frame = 1;
    }
    // WS_CAPTION holds the WS_DLGFRAME bit: only a dialog frame without the border is thick.
    if ((window.style & WS_CAPTION) == WS_DLGFRAME || (window.exStyle & WS_EX_DLGMODALFRAME) != 0) {
        frame = 2;
    }
    if ((window.exStyle & WS_EX_CLIENTEDGE) != 0) {
        frame += 2;
    }
    RECT insets{frame, frame, frame, frame};
    if ((window.style & WS_CAPTION) == WS_CAPTION) {
        insets.top += gfx::kCaptionHeight;
    }
    return insets;
}

RECT WindowManager::nonClientInsets(const Window& window) {
    RECT insets = frameInsets(window);
    if ((window.style & WS_VSCROLL) != 0) {
        insets.right += gfx::kScrollBarWidth;
    }
    return insets;
}

RECT WindowManager::verticalScrollBarOnScreen(const Window& window) const {
    if ((window.style & WS_VSCROLL) == 0) {
        return RECT{0, 0, 0, 0};
    }
    RECT r = screenRect(window);
    RECT frame = frameInsets(window);
    int right = std::max(r.left + frame.left, r.right - frame.right);
    return RECT{std::max(r.left + frame.left, right - gfx::kScrollBarWidth), r.top + frame.top,
                right, std::max(r.top + frame.top, r.bottom - frame.bottom)};
}

RECT WindowManager::screenRect(const Window& window) const {
    RECT r = window.rect;
    if (!window.isChild()) {
        return r;
    }
    if (Window* parent = find(window.parent)) {
        RECT origin = clientRectOnScreen(*parent);
        r.left += origin.left;
        r.right += origin.left;
        r.top += origin.top;
        r.bottom += origin.top;
    }
    return r;
}

RECT WindowManager::clientRectOnScreen(const Window& window) const {
    RECT r = screenRect(window);
    RECT insets = nonClientInsets(window);
    r.left += insets.left;
    r.top += insets.top;
    r.right -= insets.right;
    r.bottom -= insets.bottom;
    if (r.right < r.left) {
        r.right = r.left;
    }
    if (r.bottom < r.top) {
        r.bottom = r.top;
    }
    return r;
}

POINT WindowManager::screenPointOf(const Window& window, LPARAM lParam) const {
    RECT client = clientRectOnScreen(window);
    return POINT{client.left + static_cast<short>(LOWORD(lParam)),
                 client.top + static_cast<short>(HIWORD(lParam))};
}

static bool contains(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

Window* WindowManager::hitTest(POINT point) const {
    for (HWND top : topLevel_) {
        Window* window = find(top);
        if (window == nullptr || !window->visible() || !contains(screenRect(*window), point)) {
            continue;
        }
        // Descend into the children under the point, topmost first.
        for (bool descended = true; descended;) {
            descended = false;
            for (HWND childHandle : window->children) {
                Window* child = find(childHandle);
                if (child != nullptr && child->visible() && contains(screenRect(*child), point)) {
                    window = child;
                    descended = true;
                    break;
                }
            }
        }
        return window;
    }
    return nullptr;
}

Window* WindowManager::topLevelOf(Window* window) const {
    while (window != nullptr && window->isChild()) {
        window = find(window->parent);
    }
    return window;
}

void WindowManager::reparent(Window& child, Window& parent) {
    if (Window* old = find(child.parent)) {
        std::erase(old->children, child.handle);
    }
    child.parent = parent.handle;
    parent.children.insert(parent.children.begin(), child.handle);
    layoutChanged();
}

std::vector<HWND> WindowManager::siblingsOf(const Window& window) const {
    if (window.isChild()) {
        const Window* parent = find(window.parent);
        return parent != nullptr ? parent->children : std::vector<HWND>{};
    }
    return topLevel_;
}

bool WindowManager::isAncestor(const Window& ancestor, const Window& window) const {
    for (const Window* w = &window; w != nullptr; w = find(w->parent)) {
        if (w == &ancestor) {
            return true;
        }
    }
    return false;
}

void WindowManager::bringToTop(Window& window) {
    // A window moves to the front together with the windows it owns, which stay above it.
    std::vector<HWND> group{window.handle};
    for (size_t i = 0; i < group.size(); ++i) {
        for (HWND h : topLevel_) {
            Window* w = find(h);
            if (w != nullptr && w->owner == group[i] &&
                std::find(group.begin(), group.end(), h) == group.end()) {
                group.push_back(h);
            }
        }
    }
    std::vector<HWND> ordered;
    for (HWND h : topLevel_) {
        if (std::find(group.begin(), group.end(), h) != group.end()) {
            ordered.push_back(h);
        }
    }
    // Owned windows first (they are drawn above their owner), keeping their relative order.
    std::stable_partition(ordered.begin(), ordered.end(),
                          [&](HWND h) { return h != window.handle; });
    std::erase_if(topLevel_,
                  [&](HWND h) { return std::find(group.begin(), group.end(), h) != group.end(); });
    topLevel_.insert(topLevel_.begin(), ordered.begin(), ordered.end());
    keepBands();
}

void WindowManager::placeInZOrder(Window& window, HWND insertAfter) {
    const HWND topmost = reinterpret_cast<HWND>(static_cast<intptr_t>(-1));
    const HWND notTopmost = reinterpret_cast<HWND>(static_cast<intptr_t>(-2));
    const HWND bottom = reinterpret_cast<HWND>(static_cast<intptr_t>(1));
    if (window.isChild()) {
        Window* parent = find(window.parent);
        if (parent == nullptr) {
            return;
        }
        std::vector<HWND>& siblings = parent->children;
        std::erase(siblings, window.handle);
        auto after = std::find(siblings.begin(), siblings.end(), insertAfter);
        if (insertAfter == bottom) {
            siblings.push_back(window.handle);
        } else if (after != siblings.end()) {
            siblings.insert(after + 1, window.handle);
        } else {
            siblings.insert(siblings.begin(), window.handle);
        }
        layoutChanged();
        return;
    }
    // The topmost band: joined with HWND_TOPMOST or by going after a topmost window, left with
    // HWND_NOTOPMOST, HWND_BOTTOM or by going after a window that is not; the windows it owns
    // go with it.
    Window* after = find(insertAfter);
    bool makeTopmost = (window.exStyle & WS_EX_TOPMOST) != 0;
    if (insertAfter == topmost) {
        makeTopmost = true;
    } else if (insertAfter == notTopmost || insertAfter == bottom) {
        makeTopmost = false;
    } else if (after != nullptr && !after->isChild() && after != &window) {
        makeTopmost = (after->exStyle & WS_EX_TOPMOST) != 0;
    }
    std::vector<HWND> group{window.handle};
    for (size_t i = 0; i < group.size(); ++i) {
        for (HWND h : topLevel_) {
            Window* w = find(h);
            if (w != nullptr && w->owner == group[i] &&
                std::find(group.begin(), group.end(), h) == group.end()) {
                group.push_back(h);
            }
        }
    }
    for (HWND h : group) {
        if (Window* w = find(h)) {
            w->exStyle = makeTopmost ? (w->exStyle | WS_EX_TOPMOST) : (w->exStyle & ~WS_EX_TOPMOST);
        }
    }
    if (insertAfter == bottom) {
        std::erase(topLevel_, window.handle);
        topLevel_.push_back(window.handle);
    } else if (after != nullptr && !after->isChild() && after != &window &&
               insertAfter != topmost && insertAfter != notTopmost) {
        std::erase(topLevel_, window.handle);
        auto at = std::find(topLevel_.begin(), topLevel_.end(), insertAfter);
        topLevel_.insert(at == topLevel_.end() ? at : at + 1, window.handle);
    } else {
        bringToTop(window);
        return;
    }
    keepBands();
}

// Topmost windows (WS_EX_TOPMOST) stay above the rest and the desktop below everything, each
// band keeping its own order.
void WindowManager::keepBands() {
    auto band = [this](HWND h) {
        if (h == desktop_) {
            return 2;
        }
        const Window* w = find(h);
        return w != nullptr && (w->exStyle & WS_EX_TOPMOST) != 0 ? 0 : 1;
    };
    std::stable_sort(topLevel_.begin(), topLevel_.end(),
                     [&](HWND a, HWND b) { return band(a) < band(b); });
}

void WindowManager::setDesktop(HWND desktop) {
    desktop_ = desktop;
    keepBands();
}

// The next visible, enabled window in z-order that takes activation: the shell's bars and
// pop-up menus never do (activation-probe.out h5, h6).
HWND WindowManager::nextActivationCandidate(const Window* leaving) const {
    for (HWND h : topLevel_) {
        Window* w = find(h);
        if (w != nullptr && w != leaving && w->visible() && w->enabled() && !w->destroying &&
            (w->exStyle & kExNoActivate) == 0) {
            return h;
        }
    }
    return nullptr;
}

void WindowManager::clear() {
    byHandle_.clear();
    shellByHandle_.clear();
    windows_.clear();
    topLevel_.clear();
    std::erase_if(classes_, [](const auto& cls) { return cls->owner != nullptr; });
    active_ = focus_ = penTarget_ = capture_ = nullptr;
    desktop_ = nullptr;
    lastPenDown_ = {};
    layoutChanged();
}

} // namespace pocket::kernel
