// The edit control's window state: its model, whether it shows the caret and where it draws its
// lines, for the renderer.
#pragma once

#include "controls/edit_model.h"
#include "gfx/look.h"
#include "windowing/window.h"

namespace pocket::controls {

// The margins of the device's one font (EC_USEFONTINFO), which a box takes with its font
// (WM_SETFONT); a box given no font has none.
inline constexpr int kFontMargin = 2;

struct EditControlState final : kernel::WindowExtension {
    edit::EditState model;        // text, selection, undo, layout
    bool focused = false;         // shows caret and selection
    std::size_t barFirstLine = 0; // the first visible line when the scroll bar was last set
    RECT format{};                // EM_GETRECT: where the lines are laid out and drawn, in client
                                  // coordinates; the client area less the margins until a program
                                  // sets one (EM_SETRECT), and again when the box is resized
    int leftMargin = 0;           // EM_GETMARGINS
    int rightMargin = 0;
    HFONT font = nullptr; // WM_SETFONT's, answered by WM_GETFONT; the box draws with the device's
};

EditControlState* editOf(const kernel::Window& window);
// Where the control draws its lines (its formatting rectangle) and scroll bar, in screen pixels.
gfx::EditLayout editLayout(const kernel::Window& window);
// The text as the box shows it: a password box shows its password character for each unit.
std::u16string shownText(const EditControlState& state);

LRESULT CALLBACK editWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

} // namespace pocket::controls
