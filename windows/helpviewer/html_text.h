// Turns a help page's HTML into the plain text the viewer shows: block elements become line
// breaks, list items bullets, entities their characters. Leaves out styles, tables and images.
#pragma once

#include <string>
#include <string_view>

namespace pocket::help {

struct PageText {
    std::u16string title; // the page's <title>, or empty
    std::u16string body;  // lines separated by CRLF, as an edit box shows them
};

PageText pageTextFromHtml(std::string_view html);

} // namespace pocket::help
