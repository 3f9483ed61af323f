// A menu bar's pop-up while it is open: the pop-up windows of its levels, the pen (held by the
// bar's capture, so a tap anywhere reaches the menu first) and the keys, until an item is picked
// or the menu is closed. Measured in tests/shell/oracle/menu-probe.out. Leaves out mnemonics.
#include <windows.h>

#include <algorithm>

#include "runtime/kernel.h"
#include "shell/shell.h"

namespace pocket::shell {

using kernel::Window;

namespace {

gfx::Rect toRect(const RECT& r) {
    return gfx::Rect{r.left, r.top, r.right, r.bottom};
}

bool isEnabled(const resources::MenuItem& item) {
    return (item.flags & (MF_GRAYED | MF_DISABLED)) == 0;
}

class MenuTracker {
  public:
    MenuTracker(HWND bar, HWND owner) : bar_(bar), owner_(owner) {}

    WORD run(const std::vector<resources::MenuItem>& items, POINT anchor);

  private:
    void open(const std::vector<resources::MenuItem>& items, POINT anchor, bool above);
    void closeFrom(size_t level);
    void openSubmenu(size_t level, int index, bool highlightFirst);
    PopupMenuState* level(size_t i) const;
    int levelAt(POINT p) const;
    int itemAt(size_t level, POINT p) const;
    void highlight(size_t level, int index);

    void onPen(UINT message, POINT p);
    void onKey(WPARAM vk);
    void moveHighlight(int step);
    void enter();
    void finish(WORD command) {
        command_ = command;
        done_ = true;
    }

    HWND bar_;
    HWND owner_;
    std::vector<HWND> open_; // the pop-up of each level, the top level first
    WORD command_ = 0;
    bool done_ = false;
};

PopupMenuState* MenuTracker::level(size_t i) const {
    Window* w = i < open_.size() ? kernel::kernel().windows.find(open_[i]) : nullptr;
    return w != nullptr ? popupMenuOf(*w) : nullptr;
}

void MenuTracker::open(const std::vector<resources::MenuItem>& items, POINT anchor, bool above) {
    auto state = std::make_unique<PopupMenuState>();
    state->items = items;
    for (const auto& item : items) {
        state->texts.push_back(item.text);
    }
    for (size_t i = 0; i < items.size(); ++i) {
        gfx::MenuItem look;
        look.text = state->texts[i];
        look.separator = items[i].isSeparator();
        look.hasSubmenu = items[i].isPopup();
        look.enabled = isEnabled(items[i]);
        look.checked = (items[i].flags & MF_CHECKED) != 0;
        state->look.push_back(look);
    }
    gfx::Size size = gfx::measurePopupMenu(gfx::standardFonts(), state->look);
    int x = std::clamp(static_cast<int>(anchor.x), 0, std::max(0, gfx::kScreenWidth - size.width));
    int y = above ? anchor.y - size.height : anchor.y;
    y = std::clamp(y, 0, std::max(0, gfx::kScreenHeight - gfx::kMenuBarHeight - size.height));
    HWND popup =
        CreateWindowExW(kernel::kExNoActivate | WS_EX_TOPMOST, kPopupMenuClass, u"", WS_POPUP, x, y,
                        size.width, size.height, owner_, nullptr, nullptr, nullptr);
    if (Window* w = kernel::kernel().windows.find(popup)) {
        w->extension = std::move(state);
        w->style |= WS_VISIBLE;
        kernel::kernel().windows.layoutChanged();
        InvalidateRect(popup, nullptr, TRUE);
        open_.push_back(popup);
    }
}

void MenuTracker::closeFrom(size_t level) {
    while (open_.size() > level) {
        if (IsWindow(open_.back())) {
            DestroyWindow(open_.back());
        }
        open_.pop_back();
    }
}

// Opens the submenu of item `index` of `level` beside it, the two frames overlapping by a pixel;
// from the keys its first item is highlighted (menu-probe.out k6).
void MenuTracker::openSubmenu(size_t at, int index, bool highlightFirst) {
    PopupMenuState* s = level(at);
    Window* popup = kernel::kernel().windows.find(open_[at]);
    if (s == nullptr || popup == nullptr) {
        return;
    }
    closeFrom(at + 1);
    gfx::Rect itemRect =
        gfx::popupMenuItemRect(toRect(kernel::kernel().windows.screenRect(*popup)), s->look,
                               static_cast<size_t>(index), gfx::standardFonts());
    std::vector<resources::MenuItem> children = s->items[static_cast<size_t>(index)].children;
    open(children, POINT{itemRect.right + 1, itemRect.top}, false);
    if (highlightFirst && open_.size() == at + 2) {
        highlight(at + 1, -1);
        moveHighlight(1);
    }
}

// The deepest open level under the point, or -1.
int MenuTracker::levelAt(POINT p) const {
    auto& wm = kernel::kernel().windows;
    for (size_t i = open_.size(); i-- > 0;) {
        Window* w = wm.find(open_[i]);
        RECT r = w != nullptr ? wm.screenRect(*w) : RECT{};
        if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int MenuTracker::itemAt(size_t at, POINT p) const {
    Window* w = kernel::kernel().windows.find(open_[at]);
    PopupMenuState* s = level(at);
    if (w == nullptr || s == nullptr) {
        return -1;
    }
    return gfx::popupMenuItemAt(toRect(kernel::kernel().windows.screenRect(*w)), s->look,
                                gfx::Point{p.x, p.y}, gfx::standardFonts());
}

void MenuTracker::highlight(size_t at, int index) {
    if (PopupMenuState* s = level(at)) {
        s->highlighted = index;
        InvalidateRect(open_[at], nullptr, FALSE);
    }
}

// A tap anywhere but on an open pop-up closes the menu and goes no further (the desktop passes
// it on, menu-probe.out t1; the handheld does not). On a pop-up the pen highlights the item under
// it; lifted there (after a tap, or a drag from the bar's button), it opens a submenu or picks an
// enabled item; a grayed item or a separator keeps the menu open (t2 to t4). A lift elsewhere (the
// tap that opened the menu) does nothing.
void MenuTracker::onPen(UINT message, POINT p) {
    int at = levelAt(p);
    if (at < 0) {
        if (message == WM_LBUTTONDOWN) {
            finish(0);
        }
        return;
    }
    const auto lvl = static_cast<size_t>(at);
    int index = itemAt(lvl, p);
    highlight(lvl, index);
    if (message != WM_LBUTTONUP || index < 0) {
        return;
    }
    const resources::MenuItem& item = level(lvl)->items[static_cast<size_t>(index)];
    if (item.isPopup()) {
        openSubmenu(lvl, index, false);
    } else if (isEnabled(item) && !item.isSeparator()) {
        finish(item.id);
    }
}

// Up and Down move through the deepest level's items, grayed ones too, over separators and round
// from the end; from no highlight Down takes the first and Up the last (k1 to k5).
void MenuTracker::moveHighlight(int step) {
    PopupMenuState* s = level(open_.size() - 1);
    if (s == nullptr || s->items.empty()) {
        return;
    }
    auto n = static_cast<int>(s->items.size());
    int at = s->highlighted >= 0 ? s->highlighted : (step > 0 ? -1 : n);
    for (int tries = 0; tries < n; ++tries) {
        at = ((at + step) % n + n) % n;
        if (!s->items[static_cast<size_t>(at)].isSeparator()) {
            highlight(open_.size() - 1, at);
            return;
        }
    }
}

// Enter on a submenu's item opens it with its first item highlighted, on an enabled item picks
// it, on a grayed item closes the menu with no command (k2, k4); with nothing highlighted it
// closes the menu (ke).
void MenuTracker::enter() {
    size_t deepest = open_.size() - 1;
    PopupMenuState* s = level(deepest);
    if (s == nullptr || s->highlighted < 0) {
        finish(0);
        return;
    }
    const resources::MenuItem& item = s->items[static_cast<size_t>(s->highlighted)];
    if (item.isPopup()) {
        openSubmenu(deepest, s->highlighted, true);
    } else {
        finish(isEnabled(item) ? item.id : 0);
    }
}

// Keys work the menu and reach no window (k8): Right opens the highlighted submenu, Left and
// Escape close the deepest submenu, Escape at the top level closes the menu (k6, k7, k9).
void MenuTracker::onKey(WPARAM vk) {
    PopupMenuState* s = level(open_.size() - 1);
    switch (vk) {
    case VK_DOWN:
        return moveHighlight(1);
    case VK_UP:
        return moveHighlight(-1);
    case VK_RETURN:
        return enter();
    case VK_RIGHT:
        if (s != nullptr && s->highlighted >= 0 &&
            s->items[static_cast<size_t>(s->highlighted)].isPopup()) {
            openSubmenu(open_.size() - 1, s->highlighted, true);
        }
        return;
    case VK_LEFT:
        if (open_.size() > 1) {
            closeFrom(open_.size() - 1);
        }
        return;
    case VK_ESCAPE:
        if (open_.size() > 1) {
            closeFrom(open_.size() - 1);
        } else {
            finish(0);
        }
        return;
    default:
        return;
    }
}

bool isKeyboardMessage(UINT message) {
    return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_CHAR ||
           message == WM_SYSKEYDOWN || message == WM_SYSKEYUP;
}

bool isPenMessage(UINT message) {
    return message == WM_LBUTTONDOWN || message == WM_LBUTTONUP || message == WM_MOUSEMOVE;
}

WORD MenuTracker::run(const std::vector<resources::MenuItem>& items, POINT anchor) {
    auto& wm = kernel::kernel().windows;
    open(items, anchor, true);
    SetCapture(bar_);
    while (!done_ && !open_.empty()) {
        MSG msg;
        if (!GetMessageW(&msg, nullptr, 0, 0)) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        Window* to = wm.find(msg.hwnd);
        if (to != nullptr && isPenMessage(msg.message) &&
            (msg.hwnd == bar_ || std::find(open_.begin(), open_.end(), msg.hwnd) != open_.end())) {
            onPen(msg.message, wm.screenPointOf(*to, msg.lParam));
            continue;
        }
        if (isKeyboardMessage(msg.message)) {
            if (msg.message == WM_KEYDOWN) {
                onKey(msg.wParam);
            }
            continue;
        }
        DispatchMessageW(&msg);
        if (GetActiveWindow() != owner_ || wm.find(bar_) == nullptr) {
            break;
        }
    }
    closeFrom(0);
    if (wm.capture() == bar_) {
        ReleaseCapture();
    }
    return command_;
}

} // namespace

WORD trackMenuBarPopup(HWND bar, HWND owner, const std::vector<resources::MenuItem>& items,
                       POINT anchor) {
    return MenuTracker(bar, owner).run(items, anchor);
}

} // namespace pocket::shell
