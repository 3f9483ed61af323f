// The edit control's window state: its model and whether it shows the caret, for the renderer.
#pragma once

#include "controls/edit_model.h"
#include "gfx/look.h"
#include "windowing/window.h"

namespace pocket::controls {

struct EditControlState final : kernel::WindowExtension {
    edit::EditState model;        // text, selection, undo, layout
    bool focused = false;         // shows caret and selection
    std::size_t barFirstLine = 0; // the first visible line when the scroll bar was last set
};

EditControlState* editOf(const kernel::Window& window);
// Where the control draws its lines and scroll bar, in screen pixels.
gfx::EditLayout editLayout(const kernel::Window& window);

} // namespace pocket::controls
