// merivo-editor [FILE | /fd FILE] [+dtm | -dtm]
// merivo-editor [FILE] +EndoscopeEditor: the Endoscope Editor window alone
// merivo-editor /RegServer | /UnregServer: registers the editor for this
//   user as the local server of its task module and its endoscope texture
//   editor, or removes that
// merivo-editor /Automation: the start the session bus makes for a host or
//   for a program that edits endoscope textures
//
// With "+dtm" or "/Automation" the editor offers its task module on the
// session bus and waits for a training host to make it, which makes the
// main window. Started by the bus, it ends once the programs it serves have
// let go of everything before any host made the window (or when none came
// within a minute).
// With MERIVO_SCREENSHOT=FILE.png the editor writes a picture of its window
// to that file once it has shown the animation, and ends.

#include "EditorStart.h"

int main(int argc, char** argv) { return merivo::RunEditorProgram(argc, argv, MERIVO_EDITOR_BUS_NAME); }
