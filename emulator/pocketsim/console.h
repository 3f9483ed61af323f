// console.h - pocketsim's console: scenario commands typed one a line, each run at once, with what
// it did or why it failed printed after it. Errors never end the session; EOF or `quit` does.
#pragma once

#include <istream>
#include <ostream>

#include "driver.h"

namespace pocket::sim {

// Returns 0 at EOF or `quit`, 1 when the device stopped settling and nothing more can run.
int runConsole(driver::Driver& driver, std::istream& in, std::ostream& out);

} // namespace pocket::sim
