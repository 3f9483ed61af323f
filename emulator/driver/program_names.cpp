// program_names.cpp - a program's .names file found beside its module and read once.
#include "program_names.h"

#include "start_entries.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace pocket::driver {

const script::ControlNames* ProgramNames::of(std::u16string_view program) {
    std::optional<std::filesystem::path> module = device_.programModule(program);
    if (!module) {
        // A `startmenu` line names its program by the entry's label ("Help", "Remove Programs").
        for (const StartEntry& entry : devicePrograms()) {
            if (entry.label == program) {
                module = device_.programModule(entry.program);
                break;
            }
        }
    }
    if (!module) {
        return nullptr;
    }
    auto [at, fresh] = read_.try_emplace(*module);
    if (fresh) {
        std::filesystem::path file = std::filesystem::path(*module).replace_extension(".names");
        std::error_code ec;
        if (std::filesystem::is_regular_file(file, ec)) {
            std::ifstream in(file, std::ios::binary);
            std::string text((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
            Expected<script::ControlNames> names = script::ControlNames::parse(text);
            if (!in.bad() && names) {
                at->second = std::move(*names);
            } else {
                problems_.push_back(file.string() + ": " +
                                    (names ? std::string("cannot be read") : names.error()));
            }
        }
    }
    return at->second ? &*at->second : nullptr;
}

} // namespace pocket::driver
