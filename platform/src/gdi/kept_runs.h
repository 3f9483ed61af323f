// Runs of text kept as the pixels they leave: the second time a run is drawn in one face and
// colour over one background colour it is kept, and from then on copied wherever every pixel it
// touches is of that colour. Leaves out runs with advances of their own and surfaces of other
// depths than 32 bits (those are always drawn glyph by glyph).
#pragma once

#include <cstddef>

namespace pocket::gdi {

// Whether runs are kept (they are unless a test compares with drawing glyph by glyph); either way
// what was kept is forgotten.
void keepTextRuns(bool on);
// How many runs this host thread has drawn from what was kept of them.
std::size_t keptRunsLaid();

} // namespace pocket::gdi
