// desktop_view.cpp - reads windows, dialogs and controls of the desktop for the scenario runner.
// Works across processes: only calls the window manager answers for any window, and messages
// that the system carries between processes.
#include "desktop_view.h"

namespace pocket::winrunner {

std::wstring wide(std::u16string_view text) {
    return std::wstring(text.begin(), text.end());
}

std::u16string utf16(std::wstring_view text) {
    return std::u16string(text.begin(), text.end());
}

std::string shown(std::wstring_view text) {
    return script::shownText(utf16(text));
}

std::wstring className(HWND window) {
    wchar_t name[256] = L"";
    GetClassNameW(window, name, 256);
    return name;
}

std::wstring windowText(HWND window) {
    int length = GetWindowTextLengthW(window);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    int got = GetWindowTextW(window, text.data(), length + 1);
    text.resize(static_cast<size_t>(got > 0 ? got : 0));
    return text;
}

std::wstring controlText(HWND control) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(control, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, 5000, &length)) {
        return windowText(control);
    }
    std::wstring text(length + 1, L'\0');
    DWORD_PTR got = 0;
    SendMessageTimeoutW(control, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data()),
                        SMTO_NORMAL, 5000, &got);
    text.resize(got <= length ? got : length);
    return text;
}

std::vector<HWND> topLevelWindows() {
    std::vector<HWND> out;
    EnumWindows(
        [](HWND w, LPARAM p) {
            reinterpret_cast<std::vector<HWND>*>(p)->push_back(w);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&out));
    return out;
}

std::vector<HWND> topLevelTitled(std::wstring_view title) {
    std::vector<HWND> out;
    for (HWND w : topLevelWindows()) {
        if (windowText(w) == title) {
            out.push_back(w);
        }
    }
    return out;
}

// The class the window manager gives every window made from a dialog template.
static bool isDialog(HWND window) {
    return className(window) == L"#32770";
}

std::vector<HWND> visibleDialogs() {
    std::vector<HWND> out;
    for (HWND w : topLevelWindows()) {
        if (IsWindowVisible(w) && isDialog(w)) {
            out.push_back(w);
        }
    }
    return out;
}

HWND dialogTitled(std::wstring_view title) {
    for (HWND w : visibleDialogs()) {
        if (windowText(w) == title) {
            return w;
        }
    }
    return nullptr;
}

static std::vector<HWND> descendants(HWND parent) {
    std::vector<HWND> out;
    EnumChildWindows(
        parent,
        [](HWND w, LPARAM p) {
            reinterpret_cast<std::vector<HWND>*>(p)->push_back(w);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&out));
    return out;
}

static bool isPushButton(HWND window) {
    if (className(window) != L"Button") {
        return false;
    }
    LONG kind = GetWindowLongW(window, GWL_STYLE) & 0x0F;
    return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON;
}

// A button's caption as a person reads it: "&Yes" (the desktop's message box marks its keys so)
// is "Yes", "&&" one "&".
static std::wstring shownCaption(std::wstring_view text) {
    std::wstring out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'&' && i + 1 < text.size()) {
            ++i;
        }
        out += text[i];
    }
    return out;
}

ControlLookup findControl(HWND dialog, const script::Target& target) {
    ControlLookup result;
    if (target.kind == script::Target::Kind::Name) {
        result.error = describeTarget(target) + " was never given its id";
        return result;
    }
    std::vector<HWND> matches;
    for (HWND c : descendants(dialog)) {
        if (target.kind == script::Target::Kind::Id) {
            if (GetDlgCtrlID(c) == target.id) {
                matches.push_back(c);
            }
        } else if ((isPushButton(c) || className(c) == L"Static") &&
                   (windowText(c) == wide(target.caption) ||
                    shownCaption(windowText(c)) == wide(target.caption))) {
            matches.push_back(c);
        }
    }
    if (matches.size() == 1) {
        result.control = matches.front();
    } else if (matches.empty()) {
        result.error = "no control " + describeTarget(target) + " in " + shown(windowText(dialog));
    } else {
        result.error = std::to_string(matches.size()) + " controls " + describeTarget(target) +
                       " in " + shown(windowText(dialog));
    }
    return result;
}

HWND focusOfThread(HWND window) {
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) {
        return nullptr;
    }
    return info.hwndFocus;
}

std::string windowName(HWND window) {
    if (window == nullptr) {
        return "nothing";
    }
    bool child = (GetWindowLongW(window, GWL_STYLE) & WS_CHILD) != 0;
    int id = child ? GetDlgCtrlID(window) : 0;
    std::string out = id != 0 ? "#" + std::to_string(id) : "a window";
    std::wstring text = child ? controlText(window) : windowText(window);
    if (!text.empty()) {
        out += " " + shown(text);
    }
    return out;
}

POINT centreOf(HWND window) {
    RECT r = {};
    GetWindowRect(window, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

static LRESULT hitTest(HWND window, int x, int y) {
    DWORD_PTR hit = HTNOWHERE;
    SendMessageTimeoutW(window, WM_NCHITTEST, 0, MAKELPARAM(x, y), SMTO_NORMAL, 5000, &hit);
    return static_cast<LRESULT>(hit);
}

// The run of pixels around `from` (inclusive) along one axis where `inside` holds.
template <typename Inside>
static std::pair<int, int> runAround(int from, int low, int high, Inside inside) {
    int first = from;
    int last = from;
    while (first - 1 >= low && inside(first - 1)) {
        --first;
    }
    while (last + 1 < high && inside(last + 1)) {
        ++last;
    }
    return {first, last};
}

RECT framePart(HWND window, LRESULT part) {
    RECT r = {};
    GetWindowRect(window, &r);
    int middle = (r.left + r.right) / 2;
    // The caption's rows, at the middle of the window, then across the row at their middle.
    int captionTop = r.top;
    while (captionTop < r.bottom && captionTop < r.top + 64 &&
           hitTest(window, middle, captionTop) != HTCAPTION) {
        ++captionTop;
    }
    if (captionTop >= r.bottom || hitTest(window, middle, captionTop) != HTCAPTION) {
        return RECT{};
    }
    auto [top, bottom] = runAround(captionTop, r.top, r.bottom,
                                   [&](int y) { return hitTest(window, middle, y) == HTCAPTION; });
    int row = (top + bottom) / 2;
    int x = part == HTCAPTION ? middle : r.right - 1;
    while (x >= r.left && hitTest(window, x, row) != part) {
        --x;
    }
    if (x < r.left) {
        return RECT{};
    }
    auto [left, right] =
        runAround(x, r.left, r.right, [&](int at) { return hitTest(window, at, row) == part; });
    int centre = (left + right) / 2;
    auto [partTop, partBottom] =
        runAround(row, r.top, r.bottom, [&](int y) { return hitTest(window, centre, y) == part; });
    return RECT{left, partTop, right + 1, partBottom + 1};
}

} // namespace pocket::winrunner
