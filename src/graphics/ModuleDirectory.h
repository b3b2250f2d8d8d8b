#pragma once
// The folder of the program's own module: the executable, or the shared
// library this code was linked into. Data files delivered with the program
// (the effect file) are read from beside it first, which keeps a build
// folder working, and then from the installed data folder.

#include <string>
#include <vector>

namespace merivo {

// Without a final "/"; empty when it cannot be found.
std::string ProgramModuleDirectory();

// The folders that may hold the program's data files, in the order they are
// searched: the module's own folder; the installation's "share/merivo"
// reached from the module (from "bin/" for a program, from "lib/merivo/" for
// a library), so that a moved or unpacked installation finds its own data;
// then the data folder the build was configured to install into. Without
// final "/"s and without repeats.
std::vector<std::string> ProgramDataDirectories();

// The first of ProgramDataDirectories() that holds a file Name, joined with
// it; when none does, the path beside the module, so that a failure to read
// it names the place the program looked first.
std::string FindProgramDataFile(const std::string& Name);

}  // namespace merivo
