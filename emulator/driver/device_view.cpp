// device_view.cpp - looks up dialogs, controls, windows, programs and menus in the running
// device for the script driver. Nothing here changes the device.
#include "device_view.h"

#include <algorithm>

#include "controls/controls.h"
#include "dialog/dialog.h"
#include "runtime/text.h"
#include "registry/key_tree.h"
#include "registry/text.h"
#include "shell/shell.h"
#include "text/utf.h"

namespace pocket::driver {

using kernel::Window;

static kernel::WindowManager& windows() {
    return kernel::kernel().windows;
}

std::vector<Window*> visibleDialogs() {
    std::vector<Window*> out;
    for (HWND h : windows().topLevel()) {
        Window* w = windows().find(h);
        if (w != nullptr && w->visible() && dialog::isDialog(*w)) {
            out.push_back(w);
        }
    }
    return out;
}

Window* topDialog() {
    auto dialogs = visibleDialogs();
    return dialogs.empty() ? nullptr : dialogs.front();
}

Window* dialogTitled(std::u16string_view title) {
    for (Window* w : visibleDialogs()) {
        if (w->text == title) {
            return w;
        }
    }
    return nullptr;
}

static bool isPushButton(const Window& w) {
    if (controls::buttonOf(w) == nullptr) {
        return false;
    }
    DWORD kind = w.style & 0x0F;
    return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON;
}

static void collectChildren(const Window& parent, std::vector<Window*>& out) {
    for (HWND h : parent.children) {
        if (Window* c = windows().find(h)) {
            out.push_back(c);
            collectChildren(*c, out);
        }
    }
}

// How many single-character edits turn one caption into another, letters folded: the misses a
// person makes (a trailing blank, a capital) come first.
static std::size_t captionDistance(std::u16string_view a, std::u16string_view b) {
    auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) {
        row[j] = j * 2;
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i * 2;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            const std::size_t change = a[i - 1] == b[j - 1]               ? 0
                                       : fold(a[i - 1]) == fold(b[j - 1]) ? 1
                                                                          : 2;
            row[j] = std::min({row[j] + 2, row[j - 1] + 2, diagonal + change});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// The captions closest to one that is not there, nearest first, at most three.
static std::string nearestCaptions(const std::vector<Window*>& controls,
                                   std::u16string_view caption) {
    std::vector<std::pair<std::size_t, std::u16string>> near;
    for (const Window* c : controls) {
        const bool captioned = isPushButton(*c) || controls::staticOf(*c) != nullptr;
        if (!captioned || c->text.empty() ||
            std::any_of(near.begin(), near.end(),
                        [&](const auto& n) { return n.second == c->text; })) {
            continue;
        }
        near.emplace_back(captionDistance(caption, c->text), c->text);
    }
    std::stable_sort(near.begin(), near.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    if (near.empty()) {
        return "; it has no captioned controls";
    }
    std::string out = "; the nearest:";
    // The nearest always; others while no more than half their letters differ.
    for (std::size_t i = 0; i < near.size() && i < 3; ++i) {
        if (i > 0 && near[i].first > caption.size()) {
            break;
        }
        out += " " + shownText(near[i].second);
    }
    return out;
}

ControlLookup findControl(const Window& dialog, const script::Target& target) {
    ControlLookup result;
    if (target.kind == script::Target::Kind::Name) {
        result.error = describeTarget(target) + " was never given its id";
        return result;
    }
    std::vector<Window*> all;
    collectChildren(dialog, all);
    std::vector<Window*> matches;
    for (Window* c : all) {
        if (target.kind == script::Target::Kind::Id) {
            if (c->id == target.id) {
                matches.push_back(c);
            }
        } else if ((isPushButton(*c) || controls::staticOf(*c) != nullptr) &&
                   c->text == target.caption) {
            matches.push_back(c);
        }
    }
    if (matches.size() == 1) {
        result.control = matches.front();
    } else if (matches.empty()) {
        result.error = "no control " + describeTarget(target) + " in " + shownText(dialog.text);
        if (target.kind == script::Target::Kind::Caption) {
            result.error += nearestCaptions(all, target.caption);
        }
    } else {
        result.error = std::to_string(matches.size()) + " controls " + describeTarget(target) +
                       " in " + shownText(dialog.text);
    }
    return result;
}

std::vector<Window*> topLevelTitled(std::u16string_view title) {
    std::vector<Window*> out;
    for (HWND h : windows().topLevel()) {
        Window* w = windows().find(h);
        if (w != nullptr && w->text == title) {
            out.push_back(w);
        }
    }
    return out;
}

bool sameProgramName(std::u16string_view a, std::u16string_view b) {
    return kernel::programKey(a) == kernel::programKey(b);
}

const kernel::Process* lastProcessNamed(std::u16string_view name) {
    const auto& processes = kernel::kernel().processes;
    for (auto it = processes.rbegin(); it != processes.rend(); ++it) {
        if (sameProgramName((*it)->name, name)) {
            return it->get();
        }
    }
    return nullptr;
}

POINT centreOf(const Window& window) {
    RECT r = windows().screenRect(window);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

std::vector<Window*> openPopupMenus() {
    std::vector<Window*> out;
    for (HWND h : windows().topLevel()) {
        Window* w = windows().find(h);
        if (w != nullptr && w->visible() && shell::popupMenuOf(*w) != nullptr) {
            out.push_back(w);
        }
    }
    return out;
}

bool sameKeyPath(std::u16string_view a, std::u16string_view b) {
    auto pa = registry::parseKeyPath(a);
    auto pb = registry::parseKeyPath(b);
    if (!pa || !pb || pa->root != pb->root || pa->components.size() != pb->components.size()) {
        return false;
    }
    for (size_t i = 0; i < pa->components.size(); ++i) {
        if (!registry::equalsNoCase(pa->components[i], pb->components[i])) {
            return false;
        }
    }
    return true;
}

} // namespace pocket::driver
