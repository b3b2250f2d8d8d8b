// The editor program as the session bus starts it, with dialogs that answer
// themselves: every modal dialog (the endoscope textures dialog, for the
// tests that run this) is confirmed as it stands, so no test waits on a
// person. "/RegServer" registers it as the local server of the editor's
// classes under a bus name of its own.
#include <QDialog>

#include "EditorStart.h"
#include "support/ScriptedDialogs.h"

int main(int argc, char** argv) {
  merivo::testing::TScriptedDialogs dialogs;
  for (int run = 0; run < 8; ++run) dialogs.OnModal.push_back([](QDialog&) { return int(QDialog::Accepted); });
  return merivo::RunEditorProgram(argc, argv, "com.talvane.MerivoTest.ScriptedEditor");
}
