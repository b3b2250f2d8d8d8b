#pragma once
// A main window made as the program makes it, with its settings in a file of
// the test's own, its message boxes answered by a script, and animations
// written to files for it to open.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ScriptedDialogs.h"
#include "editor/MainWindow.h"
#include "sequence/ColonoscopySequence.h"

namespace merivo::testing {

// The folder of the running test, emptied.
std::filesystem::path TestFolder();

// Lets the window system deliver what is pending (shows, paints).
void Settle(int Milliseconds = 30);

// Writes Sequence to File as the editor saves animations.
void SaveAnimation(const TColonoscopySequence& Sequence, const std::string& File);

// A new animation (the demo endoscope, the generated textures) of Frames
// frames, each a copy of the root's state.
void MakeSmallAnimation(TColonoscopySequence& Sequence, int Frames);

// The demo animation in a file of its own, written once per run.
const std::string& DemoAnimationFile();

class EditorWindow : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Makes the window with these command-line parameters; the settings file
  // is SettingsFile.
  void MakeWindow(std::vector<std::string> Parameters = {});
  // The window on an animation of Frames frames (links made by Prepare).
  template <class TPrepare>
  void OpenSmall(int Frames, TPrepare&& Prepare) {
    TColonoscopySequence sequence;
    MakeSmallAnimation(sequence, Frames);
    Prepare(sequence);
    const std::string file = (folder / "small.mvo").string();
    SaveAnimation(sequence, file);
    if (!window) MakeWindow();
    window->OpenFile(file);
  }
  void OpenSmall(int Frames) {
    OpenSmall(Frames, [](TColonoscopySequence&) {});
  }
  void OpenDemo();

  // The texts of the message boxes shown so far.
  std::vector<std::string> Messages() const;

  std::filesystem::path folder;
  std::string SettingsFile;
  std::unique_ptr<TScriptedDialogs> dialogs;
  std::unique_ptr<TMain> window;
};

}  // namespace merivo::testing
