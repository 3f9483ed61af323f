// Message order as data: a table of {window, message, sent or posted, wParam, lParam} rows,
// each citing the probe line it was measured on, checked against the device's record of
// messages. Only the messages a table names, to the windows it names, are compared; the failure
// prints every row expected against the message found, with the row's file and line.
//
//     testsupport::MessageRecord record;                 // messages from here on
//     ... act ...
//     static const testsupport::MessageRow rows[] = {
//         MESSAGE_ROW("c1", "host", WM_ENABLE, sent, 0, 0),
//         MESSAGE_ROW("c12", "pad", WM_ACTIVATE, sent, WA_ACTIVE, "none"),
//     };
//     EXPECT_TRUE(record.matches(names, rows));
//
// A window is named by the test ("pad"); a control of a named window is "pad-1001", as the
// probes print them. An argument is a number, a window's name, or testsupport::anyValue.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "runtime/kernel.h"

namespace testsupport {

enum Delivery { sent, posted };

// A wParam or lParam as a table states it.
struct MessageArg {
    enum class Kind { Value, Window, Any };
    Kind kind = Kind::Value;
    intptr_t value = 0;
    const char* window = nullptr;

    MessageArg(int v) : value(v) {}
    MessageArg(long v) : value(v) {}
    MessageArg(long long v) : value(static_cast<intptr_t>(v)) {}
    MessageArg(unsigned v) : value(static_cast<intptr_t>(v)) {}
    MessageArg(const char* name) : kind(Kind::Window), window(name) {}
    static MessageArg any() {
        MessageArg a(0);
        a.kind = Kind::Any;
        return a;
    }
};
inline const MessageArg anyValue = MessageArg::any();

struct MessageRow {
    const char* cite; // the probe line it was measured on ("c12"), or why it departs
    const char* window;
    UINT message;
    Delivery how;
    MessageArg wParam;
    MessageArg lParam;
    const char* file;
    int line;
};
#define MESSAGE_ROW(...)                                                                           \
    ::testsupport::MessageRow {                                                                    \
        __VA_ARGS__, __FILE__, __LINE__                                                            \
    }

using WindowNames = std::map<std::string, HWND>;

// The names with, for each named window, its controls as "name-ID": taken before an action, they
// still name the messages to windows the action destroys.
inline WindowNames withControls(WindowNames names) {
    auto& wm = pocket::kernel::kernel().windows;
    WindowNames out = names;
    for (const auto& [name, h] : names) {
        if (const auto* w = wm.find(h)) {
            for (HWND c : w->children) {
                if (const auto* child = wm.find(c)) {
                    out.emplace(name + "-" + std::to_string(child->id), c);
                }
            }
        }
    }
    return out;
}

inline const char* messageName(UINT m) {
    switch (m) {
    case WM_ENABLE:
        return "WM_ENABLE";
    case WM_SETFONT:
        return "WM_SETFONT";
    case WM_SHOWWINDOW:
        return "WM_SHOWWINDOW";
    case WM_GETDLGCODE:
        return "WM_GETDLGCODE";
    case WM_INITDIALOG:
        return "WM_INITDIALOG";
    case EM_SETSEL:
        return "EM_SETSEL";
    case WM_ACTIVATE:
        return "WM_ACTIVATE";
    case WM_SETFOCUS:
        return "WM_SETFOCUS";
    case WM_KILLFOCUS:
        return "WM_KILLFOCUS";
    case WM_DESTROY:
        return "WM_DESTROY";
    case WM_COMMAND:
        return "WM_COMMAND";
    case WM_CLOSE:
        return "WM_CLOSE";
    case WM_NEXTDLGCTL:
        return "WM_NEXTDLGCTL";
    case DM_GETDEFID:
        return "DM_GETDEFID";
    case WM_KEYDOWN:
        return "WM_KEYDOWN";
    case WM_CHAR:
        return "WM_CHAR";
    case WM_LBUTTONDOWN:
        return "WM_LBUTTONDOWN";
    case WM_LBUTTONUP:
        return "WM_LBUTTONUP";
    default:
        return nullptr;
    }
}

// The messages the device records from construction on. This is the one place that knows the
// shape of the device's record.
class MessageRecord {
  public:
    MessageRecord() {
        auto& trace = pocket::kernel::kernel().trace;
        trace.recordMessages = true;
        from_ = trace.size();
    }

    struct Message {
        Delivery how;
        HWND hwnd;
        UINT message;
        intptr_t wParam;
        intptr_t lParam;
    };
    // The recorded messages; `complete` is false when the bounded record lost some of them.
    std::vector<Message> messages(bool* complete = nullptr) const {
        std::vector<Message> out;
        const auto events = pocket::kernel::kernel().trace.since(from_);
        if (complete != nullptr) {
            *complete = events.complete();
        }
        for (const auto& e : events) {
            if (e.kind != pocket::kernel::EventKind::Sent &&
                e.kind != pocket::kernel::EventKind::Posted) {
                continue;
            }
            out.push_back(Message{e.kind == pocket::kernel::EventKind::Sent ? sent : posted,
                                  reinterpret_cast<HWND>(e.hwnd), e.message,
                                  static_cast<intptr_t>(e.wParam), e.lParam});
        }
        return out;
    }

    ::testing::AssertionResult matches(const WindowNames& names,
                                       std::span<const MessageRow> rows) const;

  private:
    pocket::kernel::Trace::Position from_ = 0;
};

namespace detail {

// A window's name: a named one, or "parent-ID" for a control of a named one; "" otherwise.
inline std::string nameOf(const WindowNames& names, HWND hwnd) {
    if (hwnd == nullptr) {
        return "none";
    }
    for (const auto& [name, h] : names) {
        if (h == hwnd) {
            return name;
        }
    }
    auto& wm = pocket::kernel::kernel().windows;
    if (const auto* w = wm.find(hwnd); w != nullptr && w->isChild()) {
        for (const auto& [name, h] : names) {
            if (h == w->parent) {
                return name + "-" + std::to_string(w->id);
            }
        }
    }
    return "";
}

inline std::string argText(const WindowNames& names, intptr_t v) {
    std::string name = v > 0xFFFF ? nameOf(names, reinterpret_cast<HWND>(v)) : "";
    return name.empty() ? std::to_string(v) : name;
}

inline std::string rowText(const MessageRow& r) {
    auto arg = [](const MessageArg& a) {
        switch (a.kind) {
        case MessageArg::Kind::Any:
            return std::string("*");
        case MessageArg::Kind::Window:
            return std::string(a.window);
        default:
            return std::to_string(a.value);
        }
    };
    const char* name = messageName(r.message);
    return std::string(r.how == sent ? "sent " : "posted ") + r.window + " " +
           (name != nullptr ? name : std::to_string(r.message).c_str()) + " w=" + arg(r.wParam) +
           " l=" + arg(r.lParam);
}

inline std::string messageText(const WindowNames& names, const MessageRecord::Message& m) {
    const char* name = messageName(m.message);
    return std::string(m.how == sent ? "sent " : "posted ") + nameOf(names, m.hwnd) + " " +
           (name != nullptr ? name : std::to_string(m.message).c_str()) +
           " w=" + argText(names, m.wParam) + " l=" + argText(names, m.lParam);
}

inline bool argMatches(const WindowNames& names, const MessageArg& a, intptr_t v) {
    switch (a.kind) {
    case MessageArg::Kind::Any:
        return true;
    case MessageArg::Kind::Window:
        return nameOf(names, reinterpret_cast<HWND>(v)) == a.window;
    default:
        return a.value == v;
    }
}

inline bool rowMatches(const WindowNames& names, const MessageRow& r,
                       const MessageRecord::Message& m) {
    return r.how == m.how && r.message == m.message && nameOf(names, m.hwnd) == r.window &&
           argMatches(names, r.wParam, m.wParam) && argMatches(names, r.lParam, m.lParam);
}

} // namespace detail

inline ::testing::AssertionResult MessageRecord::matches(const WindowNames& names,
                                                         std::span<const MessageRow> rows) const {
    std::vector<UINT> kinds;
    for (const auto& r : rows) {
        kinds.push_back(r.message);
    }
    bool complete = true;
    std::vector<Message> all = messages(&complete);
    if (!complete) {
        return ::testing::AssertionFailure()
               << "the device's record lost messages of this step: record it whole";
    }
    std::vector<Message> found;
    for (const auto& m : all) {
        bool named = !detail::nameOf(names, m.hwnd).empty();
        if (named && std::find(kinds.begin(), kinds.end(), m.message) != kinds.end()) {
            found.push_back(m);
        }
    }
    bool same = found.size() == rows.size();
    for (size_t i = 0; same && i < rows.size(); ++i) {
        same = detail::rowMatches(names, rows[i], found[i]);
    }
    if (same) {
        return ::testing::AssertionSuccess();
    }
    auto failure = ::testing::AssertionFailure();
    failure << "the messages differ from the table (expected | found):\n";
    for (size_t i = 0; i < std::max(rows.size(), found.size()); ++i) {
        std::string expected = i < rows.size() ? detail::rowText(rows[i]) : "(nothing)";
        std::string got = i < found.size() ? detail::messageText(names, found[i]) : "(nothing)";
        bool ok =
            i < rows.size() && i < found.size() && detail::rowMatches(names, rows[i], found[i]);
        char head[32];
        std::snprintf(head, sizeof head, "%s %2zu ", ok ? "  " : "=>", i + 1);
        failure << head << expected << " | " << got;
        if (i < rows.size()) {
            failure << "   [" << rows[i].cite << ", " << rows[i].file << ":" << rows[i].line << "]";
        }
        failure << "\n";
    }
    return failure;
}

} // namespace testsupport
