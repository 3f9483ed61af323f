// Recording what a person does in the window as a scenario that `pocketsim --script` replays:
// the registry as the recording began, program starts, taps (`tap #NAME`, by the name the
// program's resource.h gives the control, or `tap #ID`, on a button or other control whose centre
// does as well, else `tap-at X Y`), drags, typing and keys, hardware
// buttons, soft resets and the host's clipboard texts; at power-off, expectations of the end
// state (the foreground window, and the text and selection of the focused edit box).
// The front end tells it each input just before the input goes to the device.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

namespace pocket {
class Device;
}
namespace pocket::driver {
class ProgramNames;
}

namespace pocket::window {

class Recorder {
  public:
    // Opens the file and writes the registry as it is now (the device booted, nothing started
    // yet). Null with `error` set when the file cannot be written.
    static std::unique_ptr<Recorder> open(const std::filesystem::path& file, std::string& error);
    ~Recorder();
    void begin(Device& device);

    void started(std::u16string_view program);
    // The pen on the screen: down and up (a tap when it came up where it went down), and where
    // it moved between.
    void penDown(int x, int y);
    void penMove(int x, int y);
    void penUp(int x, int y);
    // Keys as the device gets them; Shift and Control are held for the keys that follow.
    void wheel(int x, int y, int notches);
    void keyDown(int vk);
    void keyUp(int vk);
    void character(char16_t ch);
    void appButton(int n);
    void reset();
    void clipboard(const std::u16string& text);
    // Device time passed since the last input; long pauses keep taps apart on replay.
    void elapsed(std::uint32_t milliseconds);
    // Appends the end state's expectations and closes the file.
    void powerOff();

    const std::filesystem::path& file() const { return file_; }

  private:
    Recorder(std::filesystem::path file, std::ofstream out);
    void line(const std::string& text);
    void flushTyping();

    std::filesystem::path file_;
    std::ofstream out_;
    std::u16string typing_;           // typed text not yet written as one `type`
    std::optional<std::string> down_; // the command a tap at the pen-down point would be
    int downX_ = 0, downY_ = 0, lastX_ = 0, lastY_ = 0;
    bool moved_ = false;
    bool shift_ = false, ctrl_ = false;
    std::uint32_t quiet_ = 0; // milliseconds since the last pen-down
    bool closed_ = false;
    std::unique_ptr<driver::ProgramNames> names_; // the programs' control names, once begun
};

} // namespace pocket::window
