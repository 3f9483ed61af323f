// An edit box repaints what a change changed (the rows, and in a left-aligned row only from where
// it changed) and nothing else: after typing, selecting and moving the caret, every pixel of the
// window is what painting the whole window again gives.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pocket/device.h"
#include "pocket/inspect.h"

namespace {

using namespace pocket;

// These globals carry a case into boxProgram, whose WinMain-style signature has no room for them.
// The test sets the first three before it starts the program, and g_frame comes back the other way
// for the captures.
std::u16string g_text;   // the box's text at the start
std::size_t g_caret = 0; // and where its caret is
DWORD g_align = ES_LEFT;
HWND g_frame = nullptr;

int WINAPI boxProgram(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = instance;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = u"RepaintFrame";
    RegisterClassW(&wc);
    // Created without WS_VISIBLE, so the frame first appears at ShowWindow, when the box already
    // holds its text.
    g_frame = CreateWindowExW(0, u"RepaintFrame", u"", WS_POPUP, 0, 26, 240, 120, nullptr, nullptr,
                              instance, nullptr);
    HWND box = CreateWindowExW(
        0, u"EDIT", u"",
        WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_WANTRETURN | g_align, 6,
        5, 180, 70, g_frame, reinterpret_cast<HMENU>(1), instance, nullptr);
    SetWindowTextW(box, g_text.c_str());
    ShowWindow(g_frame, SW_SHOW);
    SetFocus(box);
    // Equal start and end select nothing and just place the caret.
    SendMessageW(box, EM_SETSEL, g_caret, static_cast<LPARAM>(g_caret));
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0)) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
    return 0;
}

// Copies the frame's pixels out, so that a capture keeps its values while later painting goes on.
// Without painted pixels the result is empty.
std::vector<std::uint32_t> pixelsOfFrame() {
    const std::optional<inspect::PixelsView> p = inspect::paintedPixels(g_frame);
    return p ? std::vector<std::uint32_t>(p->pixels.begin(), p->pixels.end())
             : std::vector<std::uint32_t>();
}

// One case: the starting state, then the input in a fixed order of typing, Shift+Left and Left.
// Steps left out of an entry stay empty or zero.
struct Step {
    const char* name;
    std::u16string text;
    std::size_t caret;
    DWORD align;
    std::u16string typed; // characters typed at the caret
    int shiftLefts = 0;   // then this many Shift+Left, selecting back
    int lefts = 0;        // then this many Left
};

// Carets are offsets in UTF-16 units from the start of the text. In "one two three", 13 is the
// end: five Shift+Left select 8 to 13, the word "three", while four plain Left put the caret at 9.
// A combining mark is a unit of its own, so it arrives as a separate change after its letter.
const Step kSteps[] = {
    {"typing at the end of a line", u"one two three four", 18, ES_LEFT, u"ab"},
    {"typing in the middle of a line", u"one two three four", 4, ES_LEFT, u"xy"},
    {"typing at the start of a wrapped text",
     u"the quick brown fox jumps over the lazy dog and runs far away into the hills", 0, ES_LEFT,
     u"AW"},
    {"a combining mark after a letter", u"caf", 3, ES_LEFT, u"e\u0301e\u0300"},
    {"letters that reach left of their place", u"x", 1, ES_LEFT, u"jjfj"},
    {"a tab before the change", u"a\tb", 3, ES_LEFT, u"cd"},
    {"a selection made back", u"one two three", 13, ES_LEFT, u"", 5},
    {"the caret moved back", u"one two three", 13, ES_LEFT, u"", 0, 4},
    {"typing in a centred box", u"centred text", 7, ES_CENTER, u"ww"},
    {"typing in a right-aligned box", u"right text", 10, ES_RIGHT, u"ii"},
    {"a new line typed", u"first line", 5, ES_LEFT, u"\r"},
};

TEST(EditRepaint, WhatAChangeRepaintsIsWhatAWholeRepaintGives) {
    for (const Step& s : kSteps) {
        g_text = s.text;
        g_caret = s.caret;
        g_align = s.align;
        // A new device for each case, built after the globals are set, since boxProgram reads them
        // as it starts.
        Device device(DeviceOptions{POCKET_PROGRAMS_DIR});
        device.addProgram(u"box", boxProgram);
        ASSERT_TRUE(device.start(u"box")) << s.name;
        ASSERT_TRUE(device.waitIdle()) << s.name << ": " << device.error();
        const std::vector<std::uint32_t> first = pixelsOfFrame();
        for (char16_t c : s.typed) {
            device.character(c);
            // Waiting after each character lets its repaint finish before the next one, so every
            // change is painted by itself and not merged with its neighbours.
            ASSERT_TRUE(device.waitIdle()) << s.name << ": " << device.error();
        }
        if (s.shiftLefts > 0) {
            // Shift stays down across the whole loop, so each Left extends the same selection.
            device.keyDown(VK_SHIFT);
            for (int i = 0; i < s.shiftLefts; ++i) {
                device.keyDown(VK_LEFT);
                device.keyUp(VK_LEFT);
                ASSERT_TRUE(device.waitIdle()) << s.name << ": " << device.error();
            }
            device.keyUp(VK_SHIFT);
        }
        for (int i = 0; i < s.lefts; ++i) {
            device.keyDown(VK_LEFT);
            device.keyUp(VK_LEFT);
            ASSERT_TRUE(device.waitIdle()) << s.name << ": " << device.error();
        }
        ASSERT_TRUE(device.waitIdle()) << s.name << ": " << device.error();
        const std::vector<std::uint32_t> asTheyWent = pixelsOfFrame();
        // Guards the comparison below: input that changed nothing would pass it without testing
        // any partial repaint. It also fails if both captures came back empty.
        EXPECT_NE(asTheyWent, first) << s.name << ": the change shows";
        // A null rectangle and region mean the whole window, and RDW_ALLCHILDREN takes in the edit
        // box. Without RDW_UPDATENOW this only marks the area; the painting is done by the time
        // the wait below returns.
        RedrawWindow(g_frame, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
        ASSERT_TRUE(device.waitIdle()) << s.name << ": " << device.error();
        const std::vector<std::uint32_t> whole = pixelsOfFrame();
        // Stops here on unequal sizes, because the loop indexes both captures by the length of
        // one.
        ASSERT_EQ(whole.size(), asTheyWent.size()) << s.name;
        std::size_t differ = 0;
        for (std::size_t i = 0; i < whole.size(); ++i) {
            // Counting gives one failure with a total for the case instead of one for each
            // differing pixel.
            differ += whole[i] != asTheyWent[i] ? 1 : 0;
        }
        EXPECT_EQ(differ, 0u) << s.name << ": pixels that differ from a whole repaint";
    }
}

} // namespace
