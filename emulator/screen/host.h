// The host interface: everything the emulated handheld needs from the machine it runs on (a
// surface to draw a frame into, showing it, reading it back, and the person's input). The device
// side never sees SDL or PNG; the host side never sees windows of the device.
#pragma once

#include "gfx/framebuffer.h"

#include <cstdint>
#include <optional>

namespace pocket::screen {

// One piece of input from the person, in screen pixels and the device's key codes.
struct InputEvent {
    enum class Kind {
        PenDown,        // x, y
        PenMove,        // x, y, while the pen is down
        PenUp,          // x, y
        KeyDown,        // key: a virtual-key code
        KeyUp,          // key
        Char,           // ch: a typed character (UTF-32)
        HardwareButton, // button: 1 to 4, pressed
        Wheel,          // x, y: where the pointer is; wheel: notches, positive away from the person
        Quit,           // the person closed the emulator
    };
    Kind kind = Kind::Quit;
    int x = 0;
    int y = 0;
    std::uint32_t key = 0;
    char32_t ch = 0;
    int button = 0;
    int wheel = 0;
};

// A frame goes: beginFrame (draw into the returned surface), endFrame (the frame is complete),
// present (show the last complete frame). readPixels returns what is shown. One thread at a time.
class Host {
  public:
    virtual ~Host() = default;
    // The surface for the next frame, screen-sized, holding the previous frame's pixels.
    virtual gfx::Framebuffer& beginFrame() = 0;
    virtual void endFrame() = 0;
    virtual void present() = 0;
    // A copy of the frame last presented (a black screen before the first).
    virtual gfx::Framebuffer readPixels() const = 0;
    // The next waiting input, or none; never blocks.
    virtual std::optional<InputEvent> pollInput() = 0;
};

} // namespace pocket::screen
