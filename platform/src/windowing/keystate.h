// The keyboard's modifier state as the kernel's input queue sees it, for the resource side's
// accelerators. Declaration only: the kernel defines it.
#pragma once

namespace pocket::kernel {

// True while the virtual key `vk` (VK_CONTROL, VK_SHIFT, VK_MENU, ...) is held down.
bool isKeyDown(int vk);

} // namespace pocket::kernel
