// The memory a run may take, against which the runs too large for it are
// refused before they allocate.
#pragma once

#include <cstddef>
#include <string>

// The machine's memory, or less under a limit set on the process.
size_t memory_available();

// `bytes` in whole mebibytes, rounded down: "1536".
std::string mebibytes(double bytes);
