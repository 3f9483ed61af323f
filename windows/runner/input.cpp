// input.cpp - SendInput for the scenario runner: the pointer in absolute screen coordinates, keys
// with their scan codes, characters without a key as Unicode packets.
#include "input.h"

#include <vector>

namespace pocket::winrunner {

namespace {

void send(std::vector<INPUT>& inputs) {
    if (!inputs.empty()) {
        SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    }
    inputs.clear();
}

INPUT mouse(DWORD flags, LONG dx = 0, LONG dy = 0) {
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dx = dx;
    in.mi.dy = dy;
    in.mi.dwFlags = flags;
    return in;
}

// Absolute positions are in 1/65536 of the screen: aim at the middle of the pixel.
INPUT mouseAt(DWORD flags, POINT at) {
    int width = GetSystemMetrics(SM_CXSCREEN);
    int height = GetSystemMetrics(SM_CYSCREEN);
    return mouse(flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE,
                 static_cast<LONG>((at.x * 65536LL + 32768) / width),
                 static_cast<LONG>((at.y * 65536LL + 32768) / height));
}

POINT pointerTarget = {};

INPUT atPointer(DWORD flags) {
    return mouseAt(flags, pointerTarget);
}

// Keys whose scan code comes with the extended prefix on a real keyboard.
bool isExtended(unsigned vk) {
    switch (vk) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_INSERT:
    case VK_DELETE:
    case VK_LWIN:
    case VK_RWIN:
        return true;
    }
    return false;
}

INPUT key(unsigned vk, bool down) {
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = static_cast<WORD>(vk);
    in.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    in.ki.dwFlags = (down ? 0 : KEYEVENTF_KEYUP) | (isExtended(vk) ? KEYEVENTF_EXTENDEDKEY : 0);
    return in;
}

INPUT character(char16_t c, bool down) {
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wScan = c;
    in.ki.dwFlags = KEYEVENTF_UNICODE | (down ? 0 : KEYEVENTF_KEYUP);
    return in;
}

void addPress(std::vector<INPUT>& inputs, unsigned vk, bool shift, bool ctrl) {
    if (ctrl) {
        inputs.push_back(key(VK_CONTROL, true));
    }
    if (shift) {
        inputs.push_back(key(VK_SHIFT, true));
    }
    inputs.push_back(key(vk, true));
    inputs.push_back(key(vk, false));
    if (shift) {
        inputs.push_back(key(VK_SHIFT, false));
    }
    if (ctrl) {
        inputs.push_back(key(VK_CONTROL, false));
    }
}

} // namespace

bool movePointer(POINT at, std::string& error) {
    int width = GetSystemMetrics(SM_CXSCREEN);
    int height = GetSystemMetrics(SM_CYSCREEN);
    if (at.x < 0 || at.y < 0 || at.x >= width || at.y >= height) {
        error = "the point " + std::to_string(at.x) + ", " + std::to_string(at.y) +
                " is off the screen";
        return false;
    }
    pointerTarget = at;
    std::vector<INPUT> inputs{mouseAt(0, at)};
    send(inputs);
    // The desktop moves the pointer when it takes the input, which may be a moment later.
    POINT now = {};
    for (int waited = 0; waited < 2000; waited += 2) {
        GetCursorPos(&now);
        if (now.x == at.x && now.y == at.y) {
            break;
        }
        Sleep(2);
    }
    if (now.x != at.x || now.y != at.y) {
        error = "the pointer went to " + std::to_string(now.x) + ", " + std::to_string(now.y) +
                " instead of " + std::to_string(at.x) + ", " + std::to_string(at.y);
        return false;
    }
    return true;
}

// A button's press and release say where they happen, so that they land there whenever the
// desktop takes them.
void pressLeftButton() {
    std::vector<INPUT> inputs{atPointer(MOUSEEVENTF_LEFTDOWN)};
    send(inputs);
}

void releaseLeftButton() {
    std::vector<INPUT> inputs{atPointer(MOUSEEVENTF_LEFTUP)};
    send(inputs);
}

void pressKey(unsigned vk, bool shift, bool ctrl) {
    std::vector<INPUT> inputs;
    addPress(inputs, vk, shift, ctrl);
    send(inputs);
}

void typeText(std::u16string_view text) {
    std::vector<INPUT> inputs;
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
                ++i;
            }
            addPress(inputs, VK_RETURN, false, false);
        } else if (c >= u'a' && c <= u'z') {
            addPress(inputs, c - u'a' + 'A', false, false);
        } else if (c >= u'A' && c <= u'Z') {
            addPress(inputs, c, true, false);
        } else if ((c >= u'0' && c <= u'9') || c == u' ') {
            addPress(inputs, c, false, false);
        } else {
            inputs.push_back(character(c, true));
            inputs.push_back(character(c, false));
        }
    }
    send(inputs);
}

void pressAppButton(int button) {
    constexpr unsigned kFirstAppKey = 0xC1; // VK_APP1 of the handheld
    std::vector<INPUT> inputs{key(VK_LWIN, true)};
    inputs.push_back(key(kFirstAppKey + static_cast<unsigned>(button - 1), true));
    inputs.push_back(key(kFirstAppKey + static_cast<unsigned>(button - 1), false));
    inputs.push_back(key(VK_LWIN, false));
    send(inputs);
}

} // namespace pocket::winrunner
