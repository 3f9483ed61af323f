// console.h - pocketsim's console: scenario commands typed one a line, each run at once, with what
// it did or why it failed printed after it. Errors never end the session; EOF or `quit` does.
#pragma once

#include <istream>
#include <ostream>

#include "driver.h"

namespace pocket::sim {

// Ends at EOF or `quit` (or when the device stopped settling and nothing more can run) with what
// a script run would give: 0 when every command held, 1 when one failed, 2 when a line could not
// be understood.
int runConsole(driver::Driver& driver, std::istream& in, std::ostream& out);

} // namespace pocket::sim
