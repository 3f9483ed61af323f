// The device's help pages: listed from the two Windows folders, each page's title read with the
// page reader, the index written as a page of links.
#include "help_pages.h"

#include "controls/help_document.h"
#include "runtime/kernel.h"
#include "runtime/text.h"
#include "store/store.h"
#include "text/utf.h"

#include <algorithm>
#include <fstream>

namespace pocket::help {

namespace {

bool isPageName(const std::u16string& name) {
    auto endsWith = [&](std::u16string_view tail) {
        return name.size() > tail.size() &&
               kernel::equalsIgnoreCase(std::u16string_view(name).substr(name.size() - tail.size()),
                                        tail);
    };
    return endsWith(u".htm") || endsWith(u".html");
}

// A page's bytes up to one past the most the viewer reads, so that a longer page is known to be
// longer (and shown cut) without the rest of it ever being read.
std::optional<std::string> readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string bytes(kLongestPage + 1, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

void addPagesOf(const std::filesystem::path& folder, std::vector<std::u16string>& names) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::u16string name = text::utf8ToUtf16Replacing(entry.path().filename().string());
        const bool known = std::any_of(names.begin(), names.end(), [&](const auto& n) {
            return kernel::equalsIgnoreCase(n, name);
        });
        if (!known && isPageName(name) && entry.is_regular_file(ec)) {
            names.push_back(name);
        }
    }
}

std::string escaped(std::u16string_view text) {
    std::string out;
    for (char c : text::utf16ToUtf8(text)) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace

std::vector<HelpPage> devicePages() {
    const kernel::Kernel& k = kernel::kernel();
    std::vector<std::u16string> names;
    if (!k.store.root().empty()) {
        if (auto windows = k.store.existing(store::kWindowsFolder)) {
            addPagesOf(*windows, names);
        }
    }
    addPagesOf(k.programsDir, names);
    std::vector<HelpPage> pages;
    for (const std::u16string& name : names) {
        std::optional<std::string> html = readPage(name);
        std::u16string title = html ? readHelpPage(*html).title : std::u16string();
        pages.push_back(HelpPage{name, title.empty() ? name : title});
    }
    std::sort(pages.begin(), pages.end(), [](const HelpPage& a, const HelpPage& b) {
        return kernel::foldedCopy(a.title) < kernel::foldedCopy(b.title);
    });
    return pages;
}

std::optional<std::string> readPage(std::u16string_view name) {
    if (const std::size_t slash = name.find_last_of(u"\\/"); slash != std::u16string_view::npos) {
        name.remove_prefix(slash + 1);
    }
    std::optional<std::filesystem::path> file = kernel::kernel().findWindowsFile(name);
    if (!file) {
        return std::nullopt;
    }
    return readFile(*file);
}

std::string indexPage(const std::vector<HelpPage>& pages) {
    std::string html = "<html><head><title>Help</title></head><body>\n<h1>Help</h1>\n";
    if (pages.empty()) {
        html += "<p>No program on this device has a help page.</p>\n";
    } else {
        html += "<p>The help pages of the programs on this device:</p>\n<ul>\n";
        for (const HelpPage& p : pages) {
            html += "<li><a href=\"" + escaped(p.name) + "\">" + escaped(p.title) + "</a></li>\n";
        }
        html += "</ul>\n";
    }
    return html + "</body></html>\n";
}

} // namespace pocket::help
