#pragma once
// The endoscope editor as a program of its own: "merivo-editor [FILE]
// +EndoscopeEditor" opens the Endoscope Editor window alone, on FILE when
// one is named (the menu entry of endoscope files starts it so).

#include <memory>
#include <string>
#include <vector>

namespace merivo {

class TEndoscopeEditor;

inline constexpr const char* EndoscopeEditorSwitch = "EndoscopeEditor";

// Whether the command line asks for the endoscope editor alone. A command
// line that does not parse does not: the main window reports it.
bool StartsEndoscopeEditorAlone(const std::vector<std::string>& Parameters);

// The window, not yet shown, with the command line's file opened. Raises
// for a parameter it does not understand; a file that cannot be opened is
// reported in a message box and the window starts without a document.
std::unique_ptr<TEndoscopeEditor> MakeEndoscopeEditorAlone(const std::vector<std::string>& Parameters);

// Makes the window, shows it and runs the application until it closes; the
// program's exit code (1 for a command line it does not understand).
int RunEndoscopeEditorAlone(const std::vector<std::string>& Parameters);

}  // namespace merivo
