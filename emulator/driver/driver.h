// driver.h - runs scenario commands against a booted pocket::Device: input as a person gives it
// (taps by hit-testing, keys, hardware buttons), then waits until the device is idle; expectations
// read the device's state and its record of what programs did. Parsing is pocket_script's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "pocket/device.h"
#include "script_commands.h"
#include "script_report.h"

namespace pocket::driver {

// What one command did, or why it failed (the expectation and what was found).
struct StepResult {
    bool ok = true;
    std::string message;
    bool deviceLost = false; // a program kept running past the budget: nothing more can run
};

class Driver {
  public:
    // The record of what programs did is read from this point on.
    explicit Driver(Device& device);

    StepResult run(const script::Action& action);

    // Runs the commands in order and stops at the first failure, printing
    // "FILE:LINE: COMMAND: why" to `errors`; `source` is the script's text, for the command as
    // written. 0 when every command held, 1 otherwise.
    int runScript(const std::vector<script::Command>& commands, std::string_view file,
                  std::string_view source, std::ostream& errors);

    Device& device() { return device_; }

  private:
    struct Runner;
    // A program start seen in the device's record, kept here because the record is a ring.
    struct Launch {
        std::u16string name;
        std::u16string commandLine;
        bool matched = false; // an `expect launched` has taken it already
    };
    // Takes the starts recorded since the last look into launches_.
    void collectLaunches();

    Device& device_;
    std::uint64_t mark_ = 0;         // the record's position at the last `mark` (or the start)
    std::uint64_t launchesSeen_ = 0; // the record's position up to which starts were collected
    std::uint64_t launchesLost_ = 0; // starts that left the ring before they were collected
    std::vector<Launch> launches_;   // every start since the driver began
};

// The line of `source` numbered `line` (1-based), trimmed and shortened for messages.
using script::sourceLine;

} // namespace pocket::driver
