// program_names.h - the control names of a device's programs, read from PROGRAM.names beside
// each program's module (the build writes it from the program's resource.h, and its package
// installs it beside the module), for scenarios and recordings. Leaves out what the names mean
// (control_names.h).
#pragma once

#include "control_names.h"
#include "pocket/device.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pocket::driver {

class ProgramNames {
  public:
    explicit ProgramNames(const Device& device) : device_(device) {}

    // The names of the program a start of `program` runs; null when it has none. A names file
    // that cannot be read counts as none and is told once in problems().
    const script::ControlNames* of(std::u16string_view program);
    script::NamesOf lookup() {
        return [this](std::u16string_view program) { return of(program); };
    }
    // "FILE: why" for each names file that could not be read.
    const std::vector<std::string>& problems() const { return problems_; }

  private:
    const Device& device_;
    std::map<std::filesystem::path, std::optional<script::ControlNames>> read_; // by module
    std::vector<std::string> problems_;
};

} // namespace pocket::driver
