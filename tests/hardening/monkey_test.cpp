// A long random run against stashpoint with the registry in its hostile mode: pen taps (mostly on
// controls), keys, hardware buttons and clipboard changes. After every step the program runs or
// ended with exit code 0, the screen is one the person can leave, every slot value is a
// terminated text of at most 4,000 bytes, and a "Paste " changes no slot but the one whose label
// the pad shows.
//
// POCKET_MONKEY_SEED picks the run (printed, so a failure can be replayed); POCKET_MONKEY_STEPS
// its length (shorter by default in the sanitizer builds); POCKET_MONKEY_TRACE prints every step
// with the windows on the screen.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "pad_probe.h"
#include "resource.h"
#include "../support/installed_device.h"

namespace {

using pocket::kernel::kernel;
using pocket::kernel::Window;

unsigned long envNumber(const char* name, unsigned long fallback) {
    const char* text = std::getenv(name);
    return text != nullptr && *text != 0 ? std::strtoul(text, nullptr, 10) : fallback;
}

// Every visible window on the screen, top-level windows and their visible descendants.
void collectVisible(HWND h, std::vector<Window*>& out) {
    Window* w = kernel().windows.find(h);
    if (w == nullptr || !w->visible()) {
        return;
    }
    out.push_back(w);
    for (HWND c : w->children) {
        collectVisible(c, out);
    }
}

bool reachable(const Window* w) {
    for (; w != nullptr; w = kernel().windows.find(w->parent)) {
        if (!w->enabled() || !w->visible()) {
            return false;
        }
        if (!w->isChild()) {
            return true;
        }
    }
    return false;
}

std::string narrow(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) {
        out.push_back(c >= 32 && c < 127 ? static_cast<char>(c) : '?');
    }
    return out;
}

bool popupMenuOpen() {
    for (HWND h : kernel().windows.topLevel()) {
        Window* w = kernel().windows.find(h);
        if (w != nullptr && w->visible() && w->windowClass != nullptr &&
            w->windowClass->name == u"pocket_popup_menu") {
            return true;
        }
    }
    return false;
}

// Why the person could not leave the screen as it stands, or "" when they can: a dialog that has
// ended must not stay on the screen (its buttons can no longer end it), and the window in front,
// the one a tap reaches first, must take input (a disabled window in front with nothing over it
// to finish is a screen only a soft reset leaves).
std::string whyStuck() {
    for (HWND h : kernel().windows.topLevel()) {
        Window* w = kernel().windows.find(h);
        if (w == nullptr || !w->visible()) {
            continue;
        }
        const auto* dialog = pocket::dialog::dialogOf(h);
        if (dialog != nullptr && dialog->ended) {
            return "\"" + narrow(w->text) + "\" has ended but is still on the screen";
        }
    }
    for (HWND h : kernel().windows.topLevel()) {
        Window* w = kernel().windows.find(h);
        if (w == nullptr || !w->visible() || (w->exStyle & pocket::kernel::kExNoActivate) != 0) {
            continue;
        }
        return w->enabled() ? "" : "\"" + narrow(w->text) + "\" is in front and disabled";
    }
    return "";
}

// Slot values the programs wrote since event `from` of the device's record.
int slotWritesSince(size_t from) {
    const auto events = kernel().trace.since(from);
    EXPECT_TRUE(events.complete()) << events.dropped() << " events left the record";
    int writes = 0;
    for (const auto& e : events) {
        writes += e.kind == pocket::kernel::EventKind::RegistryWrite && e.text2.starts_with(u"MEM");
    }
    return writes;
}

int slotOfLabel(const std::u16string& label) {
    if (label == u"W") {
        return 0;
    }
    if (label.size() == 1 && label[0] >= u'1' && label[0] <= u'4') {
        return label[0] - u'0';
    }
    return -1;
}

std::u16string textOf(const pocket::registry::Value& v) {
    std::u16string text;
    for (size_t i = 0; i + 1 < v.data.size(); i += 2) {
        char16_t c = static_cast<char16_t>(v.data[i] | (v.data[i + 1] << 8));
        if (c == 0) {
            break;
        }
        text.push_back(c);
    }
    return text;
}

// The slot box's text as a capture keeps it: 1,999 units at most, never half a surrogate pair.
std::u16string capturedText(HWND pad) {
    std::vector<WCHAR> buffer(8192);
    UINT length =
        GetDlgItemTextW(pad, IDC_SLOTTEXT, buffer.data(), static_cast<int>(buffer.size()));
    std::u16string text(buffer.data(), std::min<UINT>(length, 1999));
    if (text.size() == 1999 && text.back() >= 0xD800 && text.back() <= 0xDBFF) {
        text.pop_back();
    }
    return text;
}

std::string firstDifference(const std::u16string& a, const std::u16string& b) {
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) {
        ++i;
    }
    auto unit = [](const std::u16string& t, size_t at) {
        return at < t.size() ? std::to_string(static_cast<int>(t[at])) : std::string("end");
    };
    return "at " + std::to_string(i) + ": " + unit(a, i) + " vs " + unit(b, i);
}

class Monkey {
  public:
    Monkey(pocket::Device& device, unsigned long seed) : device_(device), random_(seed) {}

    // One random action; its description goes to the recent-steps record.
    void step() {
        tappedPaste = false;
        pasteSlot = -1;
        int kind = pick(100);
        if (kind < 55) {
            tapSomewhere();
        } else if (kind < 60) {
            drag();
        } else if (kind < 75) {
            key();
        } else if (kind < 82) {
            character();
        } else if (kind < 87) {
            // Half the presses go to the button a program holds, so a hidden pad comes back.
            int n = 1 + pick(4);
            if (pick(2) == 0) {
                for (int held = 1; held <= 4; ++held) {
                    if (device_.appButtonHolder(held)) {
                        n = held;
                        break;
                    }
                }
            }
            note("app button " + std::to_string(n));
            device_.pressAppButton(n);
        } else if (kind < 97) {
            changeClipboard();
        } else {
            note("clock");
            device_.advanceClock(static_cast<uint32_t>(pick(5000)));
        }
    }

    // Whether this step tapped the pad's "Paste ", and the slot its label named then (-1: none).
    bool tappedPaste = false;
    int pasteSlot = -1;
    std::deque<std::string> recent;

  private:
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

    void note(std::string what) {
        recent.push_back(std::move(what));
        if (recent.size() > 12) {
            recent.pop_front();
        }
    }

    void tapSomewhere() {
        int x, y;
        Window* shownPad = probe::pad();
        int where = pick(10);
        if (where < 7) {
            // Mostly on something: a fifth of these on one of the pad's own controls.
            std::vector<Window*> visible;
            if (where < 2 && shownPad != nullptr && reachable(shownPad)) {
                for (HWND c : shownPad->children) {
                    collectVisible(c, visible);
                }
            } else {
                for (HWND top : kernel().windows.topLevel()) {
                    collectVisible(top, visible);
                }
            }
            if (visible.empty()) {
                x = pick(240), y = pick(320);
            } else {
                RECT r = kernel().windows.screenRect(
                    *visible[static_cast<size_t>(pick(static_cast<int>(visible.size())))]);
                x = r.left + pick(std::max<int>(1, r.right - r.left));
                y = r.top + pick(std::max<int>(1, r.bottom - r.top));
            }
        } else {
            x = pick(240), y = pick(320);
        }
        Window* pad = probe::pad();
        Window* paste = pad != nullptr ? probe::child(*pad, IDC_PAD_PASTE) : nullptr;
        Window* hit = kernel().windows.hitTest(POINT{x, y});
        // A tap while a pop-up menu is open only closes the menu.
        if (paste != nullptr && hit == paste && reachable(paste) && !popupMenuOpen()) {
            WCHAR label[8] = {};
            GetDlgItemTextW(pad->handle, IDC_SLOTLABEL, label, 8);
            pasteSlot = slotOfLabel(label);
            tappedPaste = true;
            note("tap " + std::to_string(x) + "," + std::to_string(y) + " on Paste, label slot " +
                 std::to_string(pasteSlot));
        } else if (hit != nullptr) {
            Window* top = kernel().windows.topLevelOf(hit);
            note("tap " + std::to_string(x) + "," + std::to_string(y) + " on id " +
                 std::to_string(hit->id) + " of \"" + narrow(top != nullptr ? top->text : u"") +
                 "\"");
        } else {
            note("tap " + std::to_string(x) + "," + std::to_string(y));
        }
        device_.tap(x, y);
    }

    void drag() {
        int x0 = pick(240), y0 = pick(320), x1 = pick(240), y1 = pick(320);
        note("drag " + std::to_string(x0) + "," + std::to_string(y0) + " to " + std::to_string(x1) +
             "," + std::to_string(y1));
        device_.drag(x0, y0, x1, y1);
    }

    void key() {
        static const int keys[] = {VK_LEFT,  VK_RIGHT,  VK_UP,     VK_DOWN, VK_HOME,   VK_END,
                                   VK_BACK,  VK_DELETE, VK_RETURN, VK_TAB,  VK_ESCAPE, VK_SPACE,
                                   VK_PRIOR, VK_NEXT,   'A',       'C',     'V',       'X',
                                   'Z',      'Q',       VK_F1,     VK_APP1, VK_INSERT, '7'};
        int vk = keys[pick(static_cast<int>(std::size(keys)))];
        int modifier = pick(6) == 0 ? VK_CONTROL : pick(5) == 0 ? VK_SHIFT : 0;
        note("key " + std::to_string(vk) + (modifier ? " with " + std::to_string(modifier) : ""));
        if (modifier) {
            device_.keyDown(modifier);
        }
        device_.keyDown(vk);
        device_.waitIdle();
        device_.keyUp(vk);
        if (modifier) {
            device_.keyUp(modifier);
        }
    }

    void character() {
        static const char16_t chars[] = {u'a',   u'Z',   u' ',   u'\r',  u'\n',  u'\t',  u'\b',
                                         0x00E9, 0x4E2D, 0xD83D, 0xDE00, 0xFFFF, 0x0001, u'"'};
        char16_t ch = chars[pick(static_cast<int>(std::size(chars)))];
        note("character " + std::to_string(static_cast<int>(ch)));
        device_.character(ch);
    }

    void changeClipboard() {
        int kind = pick(6);
        if (kind == 0) {
            note("clipboard none");
            device_.setClipboard(std::nullopt);
            return;
        }
        static const int lengths[] = {0, 1, 12, 1023, 1024, 1998, 1999, 2000, 2001, 4095, 5000};
        int length = kind == 1 ? lengths[pick(static_cast<int>(std::size(lengths)))] : pick(2200);
        std::u16string text;
        for (int i = 0; i < length; ++i) {
            int c = pick(40);
            text.push_back(c == 0   ? u'\r'
                           : c == 1 ? u'\n'
                           : c == 2 ? char16_t(0xD83D)
                           : c == 3 ? char16_t(0xDE00)
                           : c == 4 ? char16_t(0x00E9)
                                    : static_cast<char16_t>(u'a' + c % 26));
        }
        note("clipboard of " + std::to_string(length));
        device_.setClipboard(std::move(text));
    }

    pocket::Device& device_;
    std::mt19937 random_;
};

std::string recentSteps(const Monkey& monkey) {
    std::string out;
    for (const auto& line : monkey.recent) {
        out += "\n  " + line;
    }
    return out;
}

void runMonkey(unsigned long seed, unsigned long steps) {
    std::printf("monkey: seed %lu (POCKET_MONKEY_SEED), %lu steps (POCKET_MONKEY_STEPS)\n", seed,
                steps);
    std::fflush(stdout);
    const bool traceSteps = std::getenv("POCKET_MONKEY_TRACE") != nullptr;

    pocket::DeviceOptions options = testsupport::stashpointDevice();
    options.hostileRegistry = true;
    pocket::Device device(options);
    kernel().trace.recordMessages = false;
    ASSERT_TRUE(device.start(u"stashpoint"));
    ASSERT_TRUE(device.waitIdle()) << device.error();

    Monkey monkey(device, seed);
    std::set<uint32_t> seenEnded;
    int restarts = 0, checkedPastes = 0;
    const auto began = std::chrono::steady_clock::now();
    for (unsigned long step = 0; step < steps; ++step) {
        std::optional<pocket::registry::Value> before[5];
        for (int slot = 0; slot < 5; ++slot) {
            before[slot] = probe::slotValue(device, slot);
        }
        const size_t mark = kernel().trace.size();
        monkey.step();
        ASSERT_TRUE(device.waitIdle()) << "step " << step << ", seed " << seed << ": "
                                       << device.error() << recentSteps(monkey);
        ASSERT_TRUE(device.error().empty()) << "step " << step << ", seed " << seed << ": "
                                            << device.error() << recentSteps(monkey);

        bool running = false;
        for (const auto& p : device.processes()) {
            if (p.running) {
                running = running || p.name == u"stashpoint";
            } else if (seenEnded.insert(p.id).second) {
                ASSERT_EQ(p.exitCode, 0) << "step " << step << ", seed " << seed << ": process "
                                         << p.id << " ended badly" << recentSteps(monkey);
            }
        }

        const std::string stuck = whyStuck();
        ASSERT_EQ(stuck, "") << "step " << step << ", seed " << seed
                             << ": a screen the person cannot leave" << recentSteps(monkey);

        for (int slot = 0; slot < 5; ++slot) {
            std::optional<pocket::registry::Value> v = probe::slotValue(device, slot);
            ASSERT_TRUE(v.has_value()) << "step " << step << ", seed " << seed << ": MEM" << slot
                                       << " missing" << recentSteps(monkey);
            const auto& data = v->data;
            ASSERT_LE(data.size(), 4000u)
                << "step " << step << ", seed " << seed << ": MEM" << slot << recentSteps(monkey);
            ASSERT_TRUE(data.size() >= 2 && data.size() % 2 == 0 && data[data.size() - 1] == 0 &&
                        data[data.size() - 2] == 0)
                << "step " << step << ", seed " << seed << ": MEM" << slot << " of " << data.size()
                << " bytes is not a terminated text" << recentSteps(monkey);
        }

        {
            int landed = monkey.pasteSlot;
            if (monkey.tappedPaste) {
                ++checkedPastes;
                ASSERT_EQ(slotWritesSince(mark), 5)
                    << "step " << step << ", seed " << seed << ": a tap on Paste saved no slots"
                    << recentSteps(monkey);
                ASSERT_NE(landed, -1) << "step " << step << ", seed " << seed
                                      << ": the pad's label names no slot" << recentSteps(monkey);
                // The first paste of a first run also writes the other slots' empty buffers
                // over their "No Data"; nothing else may change in another slot.
                for (int slot = 0; slot < 5; ++slot) {
                    if (slot == landed) {
                        continue;
                    }
                    auto after = probe::slotValue(device, slot);
                    bool same = after && before[slot] && after->data == before[slot]->data;
                    bool firstRunBlank = before[slot] && textOf(*before[slot]) == u"No Data" &&
                                         after && textOf(*after).empty();
                    ASSERT_TRUE(same || firstRunBlank)
                        << "step " << step << ", seed " << seed << ": a paste under label slot "
                        << landed << " changed MEM" << slot << recentSteps(monkey);
                }
                // The labelled slot holds what the box shows, cut as a capture cuts it.
                Window* pad = probe::pad();
                ASSERT_NE(pad, nullptr) << "step " << step << ": the pad went away on Paste";
                std::u16string box = capturedText(pad->handle);
                auto stored = probe::slotValue(device, landed);
                ASSERT_TRUE(stored && textOf(*stored) == box)
                    << "step " << step << ", seed " << seed << ": MEM" << landed << " holds "
                    << (stored ? textOf(*stored).size() : 0) << " units, the box shows "
                    << box.size() << ", first difference "
                    << firstDifference(stored ? textOf(*stored) : u"", box) << recentSteps(monkey);
            }
        }

        if (traceSteps) {
            Window* pad = probe::pad();
            std::string screen;
            for (HWND h : kernel().windows.topLevel()) {
                Window* w = kernel().windows.find(h);
                if (w != nullptr && w->visible()) {
                    screen += "[" + narrow(w->text) + (w->enabled() ? "]" : " off]");
                }
            }
            std::printf("%lu pad %s, %s: %s\n", step,
                        pad != nullptr && reachable(pad) ? "up" : "away", screen.c_str(),
                        monkey.recent.back().c_str());
        }
        if (!running) {
            ++restarts;
            ASSERT_TRUE(device.start(u"stashpoint"));
            ASSERT_TRUE(device.waitIdle()) << device.error();
        }
        if (step % 1000 == 0) {
            kernel().trace.clear();
        }
    }
    // The soak's scale, the steps and checks together: printed, never asserted.
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::printf("monkey: %lu steps, seed %lu, %d pastes checked, %d restarts of stashpoint\n",
                steps, seed, checkedPastes, restarts);
    std::printf("monkey: %.1f s, %.0f steps per second\n", seconds,
                seconds > 0 ? static_cast<double>(steps) / seconds : 0.0);
}

TEST(Monkey, StashpointSurvivesRandomUseWithAHostileRegistry) {
    runMonkey(envNumber("POCKET_MONKEY_SEED", 4242),
              envNumber("POCKET_MONKEY_STEPS", MONKEY_DEFAULT_STEPS));
}

// Seed 11 once reached, at step 9,089, an Edit View ended by "< Back" while a host-owned About's
// loop ran inside it: the Edit View stayed on the screen in front of a disabled pad.
TEST(Monkey, Seed11LeavesNoScreenThePersonCannotLeave) {
    runMonkey(11, 10000);
}

} // namespace
