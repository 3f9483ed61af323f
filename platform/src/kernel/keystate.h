// Key state as the messages retrieved so far left it (the platform's synchronous key state).
#pragma once

namespace pocket::kernel {
bool isKeyDown(int vk);
} // namespace pocket::kernel
