// The window's own preferences, kept between runs: whether the host clipboard is shared, and
// whether the person has been shown the hint that the switch exists. A small "name = value" file
// in the user's configuration folder; the device's own state is in its registry, never here.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace pocket::window {

struct WindowSettings {
    bool hostClipboard = false;
};

// pocketsim.conf in stashpoint's configuration folder (pocket/user_folders.h: by default
// ~/.config/stashpoint); empty when the user has none.
std::filesystem::path settingsFile();

// None when the file does not exist (a first run). Lines it does not know are ignored.
std::optional<WindowSettings> loadSettings(const std::filesystem::path& file);
// Replaces the file whole (a temporary file renamed over it); false with `error` on failure.
bool saveSettings(const std::filesystem::path& file, const WindowSettings& settings,
                  std::string& error);

} // namespace pocket::window
