// The help pages a device has, for the help viewer: the .htm files in its Windows folder (the
// store's \Windows, where installs put the installed programs' pages, and the platform's own),
// found by name as the kernel finds Windows files, and the index page that lists them.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pocket::help {

struct HelpPage {
    std::u16string name;  // the file's name, as a link names it ("Stashpoint.htm")
    std::u16string title; // its <title>, or its name when it has none
};

// Every help page of the device, by title; a name in both folders counts once (the store's).
std::vector<HelpPage> devicePages();

// The page's HTML by its file name (any folder part is dropped, so a page can never be read
// from outside the Windows folder); none when the device has no such page. A page longer than
// the viewer reads (kLongestPage) comes cut one byte past it, so that the reader shows it cut.
std::optional<std::string> readPage(std::u16string_view name);

// The index: a page that links to each of the pages.
std::string indexPage(const std::vector<HelpPage>& pages);

} // namespace pocket::help
