// Recording what a person does in the window as a scenario that `pocketsim --script` replays and
// a person reads as a test: program starts (`start stashpoint`, `startmenu "Help"`, a failed
// start as a comment), taps on buttons and labels by caption where it is unique, else by the name
// the program's resource.h gives the control, else by id, menu picks as `menu "Tools" "About"`,
// the frame's `tap ok` and `tap close`, `tap-at X Y` elsewhere; drags, typing and keys, hardware
// buttons, soft resets and the host's clipboard texts; a pause only where the replay needs it (a
// second tap that is no double tap, a timer that falls due). When the window closes, the file is
// written whole: the registry keys the programs used as they were when it began, what the person
// did, and expectations of the end state (the window in front, the focused box, the programs and
// their windows, the clipboard and the registry values that changed). While it runs, the file
// holds what was done so far.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pocket/inspect.h"

namespace pocket {
class Device;
}
namespace pocket::driver {
class ProgramNames;
}

namespace pocket::window {

class Recorder {
  public:
    // Opens the file for what is done as it is done. Null with `error` set when the file cannot
    // be written.
    static std::unique_ptr<Recorder> open(const std::filesystem::path& file, std::string& error);
    ~Recorder();
    // The device booted, nothing started yet: what the replay starts from.
    void begin(Device& device);

    // A start at power-on or after a reset, or from the Start menu's entry `label`; `started`
    // says whether the program runs.
    void started(std::u16string_view program, bool started);
    void startedFromMenu(std::u16string_view label, std::u16string_view program, bool started);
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
    // Device time about to pass before the next input (told before the clock moves).
    void elapsed(std::uint32_t milliseconds);
    // Writes the whole recording with the end state's expectations; nullopt, or why the file
    // could not be written.
    std::optional<std::string> powerOff();

    const std::filesystem::path& file() const { return file_; }

  private:
    Recorder(std::filesystem::path file, std::ofstream out);
    void line(const std::string& text);
    void flushTyping();
    // What every input does first: the typing and a finished menu pick written, a pause the
    // replay needs kept, the registry writes noted.
    void beforeInput();
    void flushMenu();
    void notePause(int x, int y);
    void collectWrites();
    std::vector<std::string> preamble() const;
    std::vector<std::string> endState() const;

    struct Snapshot;
    struct PendingMenu {
        std::u16string button;
        std::vector<std::u16string> items;
    };
    // What a pen-down would be as a tap: a step of a menu pick, or a command.
    struct MenuStep {
        bool opensMenu = false; // a menu bar button; else an item of the open pop-up
        std::u16string text;
    };

    std::filesystem::path file_;
    std::ofstream out_;
    Device* device_ = nullptr;
    std::vector<std::string> body_;   // what the person did, as written
    std::u16string typing_;           // typed text not yet written as one `type`
    std::optional<PendingMenu> menu_; // a menu pick still going on
    std::optional<std::string> down_; // the command a tap at the pen-down point would be
    std::optional<MenuStep> downMenu_;
    int downX_ = 0, downY_ = 0;
    bool moved_ = false;
    bool shift_ = false, ctrl_ = false;
    std::optional<POINT> lastDown_; // where the pen last went down
    std::uint32_t sinceDown_ = 0;   // milliseconds since then
    std::uint32_t pause_ = 0;       // milliseconds since the last input
    bool timerDue_ = false;         // a timer or a wait fell due in that pause
    bool closed_ = false;
    std::unique_ptr<Snapshot> before_; // the device when the recording began
    // The keys the programs opened or wrote, each once: as compared, and as first spelled.
    std::map<std::u16string, std::u16string> usedKeys_;
    inspect::RecordPosition seen_ = 0;            // the device's record read up to here
    bool writesLost_ = false;                     // some left the record unread
    std::unique_ptr<driver::ProgramNames> names_; // the programs' control names
};

} // namespace pocket::window
