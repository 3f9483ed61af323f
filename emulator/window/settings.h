// The window's own preferences, kept between runs: whether the host clipboard is shared, and
// whether the person has been shown the hint that the switch exists. A small "name = value" file
// in the user's configuration folder; the device's own state is in its registry, never here.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace pocket::window {

struct WindowSettings {
    bool hostClipboard = false;
};

// A settings file is a few lines; anything larger is not one.
inline constexpr std::size_t kMaxSettingsBytes = std::size_t{64} * 1024;

struct LoadedSettings {
    enum class State {
        Missing, // no such file: a first run
        Read,    // read; lines it does not know are ignored
        Refused, // not a small regular text file: the defaults, and the file is left as it is
    };
    State state = State::Missing;
    WindowSettings settings;
    std::string problem; // Refused: why, naming the file
};

// pocketsim.conf in stashpoint's configuration folder (pocket/user_folders.h: by default
// ~/.config/stashpoint); empty when the user has none.
std::filesystem::path settingsFile();

// Reads at most kMaxSettingsBytes, never waits (a FIFO is refused, not opened for a writer), and
// refuses a folder, a device, a larger file and one with zero bytes in it.
LoadedSettings loadSettings(const std::filesystem::path& file);
// Replaces the file whole (a temporary file renamed over it); false with `error` on failure.
bool saveSettings(const std::filesystem::path& file, const WindowSettings& settings,
                  std::string& error);

} // namespace pocket::window
