// commands.h - the scenario commands on a real Win32 desktop: each action gives real input and
// waits until the device programs are idle; each expectation reads what can be seen from outside
// the programs. What the desktop cannot show (who holds a hotkey, broadcasts, registry writes,
// device pixels, the handheld's screen) is reported as not applicable, never as held.
#pragma once

#include <string>
#include <vector>

#include "programs.h"
#include "script_commands.h"

namespace pocket::winrunner {

struct StepResult {
    // NotApplicable: an expectation the desktop cannot check; NotPerformed: an action it cannot
    // perform, after which what the desktop shows may differ from the handheld until a reset.
    enum class Kind { Held, Failed, NotApplicable, NotPerformed };
    Kind kind = Kind::Held;
    std::string message;
};

class CommandRunner {
  public:
    explicit CommandRunner(Programs& programs) : programs_(programs) {}
    StepResult run(const script::Action& action);

  private:
    struct Visitor;
    Programs& programs_;
    std::vector<bool> launchTaken_; // the launch records an `expect launched` has matched
};

} // namespace pocket::winrunner
