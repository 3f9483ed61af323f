// input.h - real input for the scenario runner: mouse and keyboard events given to the system
// with SendInput, as a person's hand gives them; where they go is the window manager's business.
#pragma once

#include <windows.h>

#include <string>

namespace pocket::winrunner {

// Moves the pointer to a screen point; false (with the reason) when it did not get there.
bool movePointer(POINT at, std::string& error);
void pressLeftButton();
void releaseLeftButton();

// A key with optional Shift and Ctrl held around it.
void pressKey(unsigned vk, bool shift, bool ctrl);
// Letters, digits, the space and line breaks as their keys (Shift for capitals, one Enter for
// "\r\n"); every other character as a character alone (a key of no key, VK_PACKET).
void typeText(std::u16string_view text);
// A hardware application button as the handheld gives it: the Windows key held with VK_APPn.
void pressAppButton(int button);

} // namespace pocket::winrunner
