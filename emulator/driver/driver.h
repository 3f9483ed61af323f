// driver.h - runs scenario commands against a booted pocket::Device: input as a person gives it
// (taps by hit-testing, keys, hardware buttons), then waits until the device is idle; expectations
// read the device's state and its record of what programs did. Parsing is pocket_script's.
#pragma once

#include <cstddef>
#include <set>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "pocket/device.h"
#include "script_commands.h"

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
    Device& device_;
    std::size_t scriptStart_ = 0;        // the trace's length when the driver began
    std::size_t mark_ = 0;               // the trace's length at the last `mark`
    std::set<std::size_t> launchesSeen_; // starts an `expect launched` has matched already
};

// The line of `source` numbered `line` (1-based), trimmed and shortened for messages.
std::string sourceLine(std::string_view source, int line);

} // namespace pocket::driver
