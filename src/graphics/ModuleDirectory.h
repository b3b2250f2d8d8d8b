#pragma once
// The folder of the program's own module: the executable, or the shared
// library this code was linked into. Data files delivered with the program
// (the effect file) are read from there.

#include <string>

namespace merivo {

// Without a final "/"; empty when it cannot be found.
std::string ProgramModuleDirectory();

}  // namespace merivo
