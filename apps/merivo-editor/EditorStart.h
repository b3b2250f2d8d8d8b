#pragma once
// The editor program's run from its command line to its exit code, for its
// entry point and for the tests that run the program with dialogs of their
// own (installed before the call).
//
//   int main(int argc, char** argv) { return merivo::RunEditorProgram(argc, argv, "com.talvane.MerivoEditor"); }

#include <string>

namespace merivo {

// BusName: where a host's start serves the editor's classes, and what
// "/RegServer" registers them under.
int RunEditorProgram(int argc, char** argv, const std::string& BusName);

}  // namespace merivo
