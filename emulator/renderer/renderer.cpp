// The renderer: walks the device's top-level windows back to front and draws each visible one
// and its visible children with the standard look, then the shell's bars and open pop-up menus.
// Leaves out window classes of programs (they show their background only) and owner drawing.
#include "renderer/renderer.h"

#include "controls/controls.h"
#include "controls/edit_control.h"
#include "dialog/dialog.h"
#include "gfx/colors.h"
#include "gfx/font.h"
#include "gfx/look.h"
#include "controls/page_view.h"
#include "runtime/kernel.h"
#include "windowing/class_names.h"
#include "windowing/scroll_bar.h"
#include "resources/resources.h"
#include "screen/png_io.h"
#include "shell/shell.h"

#include <algorithm>
#include <vector>

namespace pocket {

namespace {

using kernel::Window;
using kernel::WindowManager;

gfx::Rect toRect(const RECT& r) {
    return {r.left, r.top, r.right, r.bottom};
}

constexpr gfx::Color kTodayBanner = gfx::rgb(0, 60, 140);

bool hasClass(const Window& w, std::u16string_view name) {
    return w.windowClass != nullptr && w.windowClass->name == name;
}

bool isMenuBar(const Window& w) {
    return shell::menuBarOf(w) != nullptr || hasClass(w, kernel::kMenuBarClass);
}

bool isPopupMenu(const Window& w) {
    return shell::popupMenuOf(w) != nullptr || hasClass(w, kernel::kPopupMenuClass);
}

// Enabled when it and every parent up to its top-level window are.
bool enabledInTree(const WindowManager& wm, const Window& w) {
    for (const Window* p = &w; p != nullptr; p = p->isChild() ? wm.find(p->parent) : nullptr) {
        if (!p->enabled())
            return false;
    }
    return true;
}

class ScreenPainter {
  public:
    explicit ScreenPainter(gfx::Framebuffer& fb)
        : fb_(fb), dc_(fb), fonts_(gfx::standardFonts()), wm_(kernel::kernel().windows) {}

    void paint() {
        const std::vector<HWND> order = wm_.topLevel(); // front first
        today_ = std::none_of(order.begin(), order.end(), [&](HWND h) {
            const Window* w = wm_.find(h);
            return w != nullptr && w->visible() && !isMenuBar(*w) && !isPopupMenu(*w);
        });
        if (today_)
            paintToday();
        else
            fb_.fillRect(gfx::kWorkArea, gfx::colors::kDesktop);
        std::vector<const Window*> menus;
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            const Window* w = wm_.find(*it);
            if (w == nullptr || !w->visible() || isMenuBar(*w))
                continue;
            if (isPopupMenu(*w)) {
                menus.push_back(w);
                continue;
            }
            paintTopLevel(*w);
        }
        paintNavigationBar();
        paintMenuBarStrip();
        for (const Window* m : menus)
            paintPopupMenu(*m);
    }

  private:
    gfx::Framebuffer& fb_;
    gfx::FramebufferDC dc_; // the look draws through a DC, clipped as fb_ is
    const gfx::Fonts& fonts_;
    const WindowManager& wm_;
    bool today_ = false; // no program shows a window: the home screen is what the person sees

    // The home screen under every window: a banner, and where to go from here.
    void paintToday() {
        fb_.fillRect(gfx::kWorkArea, gfx::colors::kDesktop);
        const gfx::Rect banner = gfx::Rect::fromSize(0, gfx::kWorkArea.top, gfx::kScreenWidth, 30);
        fb_.fillRect(banner, kTodayBanner);
        fonts_.bold.drawText(fb_, 8, banner.top + (banner.height() - fonts_.bold.lineHeight()) / 2,
                             u"Pocket PC", gfx::colors::kWhite);
        int y = banner.bottom + 6;
        const struct {
            const gfx::Font& font;
            std::u16string_view text;
        } rows[] = {
            {fonts_.bold, u"No program is running"},
            {fonts_.text, u"Tap Start, at the top left, to run one."},
        };
        for (const auto& row : rows) {
            row.font.drawText(fb_, 8, y, row.text, gfx::colors::kWindowText);
            y += row.font.lineHeight() + 2;
        }
        fb_.hline(0, gfx::kScreenWidth, y + 3, gfx::colors::kFace);
    }

    void paintTopLevel(const Window& w) {
        const gfx::Rect rect = toRect(wm_.screenRect(w));
        const RECT insets = WindowManager::nonClientInsets(w);
        fb_.pushClip(rect);
        if ((w.style & WS_CAPTION) == WS_CAPTION) {
            // Frame rings beyond the look's own one, then the look's caption and frame.
            const int extra = std::max(0, static_cast<int>(insets.left) - gfx::kFrameWidth);
            if (extra > 0)
                fb_.frameRect(rect, gfx::colors::kBlack, extra);
            gfx::CaptionFrame frame;
            frame.rect = rect.inflated(-extra, -extra);
            frame.title = w.text;
            frame.active = wm_.active() == w.handle;
            frame.hasCloseBox = (w.style & WS_SYSMENU) != 0;
            gfx::drawCaptionFrame(dc_.dc(), fonts_, frame);
        } else {
            if (insets.left > 0)
                fb_.frameRect(rect, gfx::colors::kBlack, insets.left);
            fb_.fillRect(toRect(wm_.clientRectOnScreen(w)), gfx::colors::kWindow);
        }
        paintScrollBar(w);
        paintChildren(w);
        fb_.popClip();
    }

    void paintChildren(const Window& parent) {
        fb_.pushClip(toRect(wm_.clientRectOnScreen(parent)));
        // Children are listed front first.
        for (auto it = parent.children.rbegin(); it != parent.children.rend(); ++it) {
            const Window* child = wm_.find(*it);
            if (child == nullptr || !child->visible())
                continue;
            paintControl(*child);
            if (!child->children.empty())
                paintChildren(*child);
        }
        fb_.popClip();
    }

    void paintControl(const Window& w) {
        if (const auto* edit = controls::editOf(w))
            paintEdit(w, *edit);
        else if (const help::PageViewState* page = help::pageViewOf(w))
            paintPage(w, *page);
        else if (hasClass(w, kernel::kButtonClass))
            paintButton(w);
        else if (hasClass(w, kernel::kStaticClass))
            paintStatic(w);
        else if (dialog::dialogOf(w.handle) != nullptr || hasClass(w, kernel::kDialogClass))
            paintTopLevel(w); // a child dialog (DS_CONTROL) draws like a window of its own
        else
            paintPlainWindow(w);
    }

    void paintPage(const Window& w, const help::PageViewState& page) {
        help::paintPageView(fb_, toRect(wm_.clientRectOnScreen(w)), page);
        paintScrollBar(w);
    }

    // A window of a program's own class: its client area and its standard scroll bar.
    void paintPlainWindow(const Window& w) {
        fb_.fillRect(toRect(wm_.clientRectOnScreen(w)), gfx::colors::kWindow);
        paintScrollBar(w);
    }

    void paintScrollBar(const Window& w) {
        if ((w.style & WS_VSCROLL) == 0)
            return;
        gfx::ScrollBar look = kernel::scrollBarLook(w);
        look.enabled = look.enabled && enabledInTree(wm_, w);
        gfx::drawVerticalScrollBar(dc_.dc(), toRect(wm_.verticalScrollBarOnScreen(w)), look);
    }

    void paintButton(const Window& w) {
        const controls::ButtonState* state = controls::buttonOf(w);
        const DWORD type = w.style & BS_TYPEMASK;
        const dialog::DialogState* owner = dialog::dialogOf(w.parent);
        gfx::PushButton b;
        b.rect = toRect(wm_.screenRect(w));
        b.caption = w.text;
        b.multiLine = (w.style & BS_MULTILINE) != 0;
        b.pressed = state != nullptr && state->pressed;
        b.focused = state != nullptr && state->focused;
        // The default button shows its dark frame unless another push button has the focus.
        const bool isDefaultButton = owner != nullptr
                                         ? owner->hasDefault && owner->defaultId == w.id
                                         : type == BS_DEFPUSHBUTTON;
        b.isDefault = isDefaultButton && !anotherButtonFocused(w);
        b.enabled = enabledInTree(wm_, w);
        gfx::drawPushButton(dc_.dc(), fonts_, b);
    }

    bool anotherButtonFocused(const Window& button) const {
        const Window* focus = wm_.find(wm_.focus());
        if (focus == nullptr || focus == &button || focus->parent != button.parent)
            return false;
        const controls::ButtonState* state = controls::buttonOf(*focus);
        return state != nullptr && state->focused;
    }

    void paintStatic(const Window& w) {
        const gfx::Rect rect = toRect(wm_.screenRect(w));
        const DWORD type = w.style & SS_TYPEMASK;
        if (type == SS_BITMAP) {
            const controls::StaticState* state = controls::staticOf(w);
            const resources::Bitmap* bitmap =
                state != nullptr ? resources::bitmapPixels(state->bitmap) : nullptr;
            if (bitmap == nullptr || bitmap->width <= 0 || bitmap->height <= 0)
                return;
            gfx::drawBitmap(dc_.dc(), rect, state->bitmap);
            return;
        }
        gfx::StaticText t;
        t.rect = rect;
        t.text = w.text;
        t.align = type == SS_CENTER  ? gfx::Align::Center
                  : type == SS_RIGHT ? gfx::Align::Right
                                     : gfx::Align::Left;
        t.wrap = type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT;
        t.enabled = enabledInTree(wm_, w);
        gfx::drawStaticText(dc_.dc(), fonts_, t);
    }

    void paintEdit(const Window& w, const controls::EditControlState& state) {
        const edit::EditState& m = state.model;
        std::vector<gfx::Line> lines;
        for (const edit::VisualLine& v : edit::layout(m)) {
            const std::size_t hardBreak = v.wrapped ? 0 : v.next - v.end;
            lines.push_back({v.start, v.end - v.start, hardBreak});
        }
        if (lines.empty())
            lines.push_back({0, 0, 0});
        const edit::Selection sel = edit::getSel(m);
        const std::u16string shown = controls::shownText(state);
        gfx::EditBox e;
        e.rect = toRect(wm_.screenRect(w));
        e.textArea = controls::editLayout(w).text;
        e.text = shown;
        e.lines = lines;
        e.firstLine = m.firstVisibleLine;
        e.selStart = sel.start;
        e.selEnd = sel.end;
        e.caret = m.caret;
        e.caretLine = edit::caretLine(m);
        e.tabs = m.tabStops;
        e.focused = state.focused;
        e.readOnly = m.readOnly;
        e.align = m.align == edit::Align::Right    ? gfx::Align::Right
                  : m.align == edit::Align::Center ? gfx::Align::Center
                                                   : gfx::Align::Left;
        e.border = (w.style & WS_BORDER) != 0;
        e.clientEdge = (w.exStyle & WS_EX_CLIENTEDGE) != 0;
        e.enabled = enabledInTree(wm_, w);
        e.vscroll = (w.style & WS_VSCROLL) != 0;
        e.scroll = kernel::scrollBarLook(w);
        e.scroll.enabled = e.enabled;
        gfx::drawEditBox(dc_.dc(), fonts_, e);
    }

    void paintNavigationBar() {
        const Window* active = wm_.find(wm_.active());
        const dialog::DialogState* dlg =
            active != nullptr ? dialog::dialogOf(active->handle) : nullptr;
        gfx::NavigationBar nav;
        nav.title = today_              ? std::u16string_view(u"Today")
                    : active != nullptr ? std::u16string_view(active->text)
                                        : std::u16string_view();
        nav.showOk = dlg != nullptr && dlg->doneButton;
        gfx::drawNavigationBar(dc_.dc(), fonts_, nav);
    }

    void paintMenuBarStrip() {
        const Window* bar = shell::visibleMenuBar();
        const shell::MenuBarState* state = bar != nullptr ? shell::menuBarOf(*bar) : nullptr;
        std::vector<gfx::MenuBarButton> buttons;
        if (state != nullptr) {
            for (const shell::MenuBarButton& b : state->buttons)
                buttons.push_back({b.caption, b.enabled});
        }
        gfx::MenuBarStrip strip;
        strip.buttons = buttons;
        strip.pressed = state != nullptr ? state->pressed : -1;
        gfx::drawMenuBarStrip(dc_.dc(), fonts_, strip);
    }

    void paintPopupMenu(const Window& w) {
        const shell::PopupMenuState* state = shell::popupMenuOf(w);
        if (state == nullptr)
            return;
        gfx::PopupMenu menu;
        menu.rect = toRect(wm_.screenRect(w));
        menu.items = state->look;
        menu.highlighted = state->highlighted;
        gfx::drawPopupMenu(dc_.dc(), fonts_, menu);
    }
};

} // namespace

void renderScreen(gfx::Framebuffer& fb) {
    if (fb.width() != gfx::kScreenWidth || fb.height() != gfx::kScreenHeight)
        fb = gfx::Framebuffer(gfx::kScreenWidth, gfx::kScreenHeight);
    ScreenPainter(fb).paint();
}

Expected<void> writeScreenshot(const std::filesystem::path& file) {
    gfx::Framebuffer fb(gfx::kScreenWidth, gfx::kScreenHeight);
    renderScreen(fb);
    return screen::writePng(file, fb);
}

} // namespace pocket
