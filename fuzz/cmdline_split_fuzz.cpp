// Fuzzes the Windows command-line rules: any bytes split without fault, every argument quoted
// back splits to itself, and the rest after a program's name is a tail of the line.
#include "desktop/command_line.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> arguments = pocket::desktop::splitCommandLine(text);

    std::string requoted;
    for (const std::string& argument : arguments) {
        if (!requoted.empty())
            requoted.push_back(' ');
        requoted += pocket::desktop::quoteArgument(argument);
    }
    if (pocket::desktop::splitCommandLine(requoted) != arguments)
        std::abort();

    std::string_view rest = pocket::desktop::skipProgramName(text);
    if (rest.size() > text.size() || text.substr(text.size() - rest.size()) != rest)
        std::abort();
    return 0;
}
