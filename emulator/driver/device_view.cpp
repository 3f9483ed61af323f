// device_view.cpp - looks up dialogs, controls, windows, programs and menus in the running
// device for the script driver, through the device's inspection interface. Nothing here changes
// the device.
#include "device_view.h"

#include <algorithm>

#include "registry/key_tree.h"
#include "registry/text.h"

namespace pocket::driver {

using inspect::WindowKind;

std::vector<WindowView> visibleDialogs() {
    std::vector<WindowView> out;
    for (WindowView& w : inspect::topLevelWindows()) {
        if (w.visible && w.kind == WindowKind::Dialog) {
            out.push_back(std::move(w));
        }
    }
    return out;
}

std::optional<WindowView> topDialog() {
    auto dialogs = visibleDialogs();
    return dialogs.empty() ? std::nullopt : std::optional(std::move(dialogs.front()));
}

std::optional<WindowView> dialogTitled(std::u16string_view title) {
    for (WindowView& w : visibleDialogs()) {
        if (w.title == title) {
            return std::move(w);
        }
    }
    return std::nullopt;
}

// The controls a caption names: push buttons and statics.
// What a person taps by its caption: buttons of every kind (a check box or a radio button by its
// label) and static texts.
static bool captioned(const WindowView& w) {
    return w.kind == WindowKind::PushButton || w.kind == WindowKind::Button ||
           w.kind == WindowKind::Static;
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
static std::string nearestCaptions(const std::vector<WindowView>& controls,
                                   std::u16string_view caption) {
    std::vector<std::pair<std::size_t, std::u16string>> near;
    for (const WindowView& c : controls) {
        if (!captioned(c) || c.title.empty() ||
            std::any_of(near.begin(), near.end(),
                        [&](const auto& n) { return n.second == c.title; })) {
            continue;
        }
        near.emplace_back(captionDistance(caption, c.title), c.title);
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

ControlLookup findControl(HWND dialog, const script::Target& target) {
    ControlLookup result;
    if (target.kind == script::Target::Kind::Name) {
        result.error = describeTarget(target) + " was never given its id";
        return result;
    }
    const std::vector<WindowView> all = inspect::descendants(dialog);
    std::vector<const WindowView*> matches;
    for (const WindowView& c : all) {
        if (target.kind == script::Target::Kind::Id) {
            if (c.id == target.id) {
                matches.push_back(&c);
            }
        } else if (captioned(c) && c.title == target.caption) {
            matches.push_back(&c);
        }
    }
    const std::optional<WindowView> shown = inspect::window(dialog);
    const std::u16string title = shown ? shown->title : std::u16string();
    if (matches.size() == 1) {
        result.control = *matches.front();
    } else if (matches.empty()) {
        result.error = "no control " + describeTarget(target) + " in " + shownText(title);
        if (target.kind == script::Target::Kind::Caption) {
            result.error += nearestCaptions(all, target.caption);
        }
    } else {
        result.error = std::to_string(matches.size()) + " controls " + describeTarget(target) +
                       " in " + shownText(title);
    }
    return result;
}

std::vector<WindowView> topLevelTitled(std::u16string_view title) {
    std::vector<WindowView> out;
    for (WindowView& w : inspect::topLevelWindows()) {
        if (w.title == title) {
            out.push_back(std::move(w));
        }
    }
    return out;
}

bool sameProgramName(std::u16string_view a, std::u16string_view b) {
    return programKey(a) == programKey(b);
}

std::optional<ProcessInfo> lastProcessNamed(const Device& device, std::u16string_view name) {
    const std::vector<ProcessInfo> processes = device.processes();
    for (auto it = processes.rbegin(); it != processes.rend(); ++it) {
        if (sameProgramName(it->name, name)) {
            return *it;
        }
    }
    return std::nullopt;
}

POINT centreOf(const WindowView& window) {
    const RECT& r = window.rect;
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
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
