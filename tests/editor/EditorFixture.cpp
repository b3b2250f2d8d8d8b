/*
 * Helpers for the editor window tests: each test gets a fresh folder named after it, with its own
 * settings file, a scripted double that answers modal dialogs, and a main window made on demand.
 * Animations come either from a small sample built in memory or from one demo file built once per
 * process and shared by all tests. TearDown drops the window before the dialogs it was made with.
 */
#include "EditorFixture.h"

#include <cstdlib>

#include "foundation/streams/FileHelpers.h"
#include "samples/GeneratedPictures.h"
#include "samples/SampleAnimations.h"
#include "samples/SampleEndoscopes.h"
#include "ui/Settings.h"

namespace merivo::testing {

// Whatever an earlier run left is removed, so each test starts in an empty folder such as
// /tmp/editor/Suite.Test when MERIVO_TEST_TMP is unset.
std::filesystem::path TestFolder() {
  const char* tmp = std::getenv("MERIVO_TEST_TMP");
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::filesystem::path folder = std::filesystem::path(tmp ? tmp : "/tmp") / "editor" /
                                 (std::string(test->test_suite_name()) + "." + test->name());
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

// The event loop runs at least once, even for zero, and keeps going until the given milliseconds
// have passed, each pass handling events for up to 10 ms.
void Settle(int Milliseconds) {
  QElapsedTimer timer;
  timer.start();
  do {
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  } while (timer.elapsed() < Milliseconds);
}

void SaveAnimation(const TColonoscopySequence& Sequence, const std::string& File) {
  SaveObjectToFile(File, FileShareMode::DenyWrite, [&](IStream& Stream) { Sequence.SaveToStream(Stream); });
}

void MakeSmallAnimation(TColonoscopySequence& Sequence, int Frames) {
  const auto endoscope = samples::MakeDemoEndoscope();
  const TBitmapImage wall = samples::MakeColonWallTexture();
  samples::NewAnimationFromAssets(Sequence, *endoscope, wall, nullptr);
  TColonoscopySequenceNodes& frames = Sequence.GetFrames();
  // Adds Frames minus one copies of the root: Frames 3 adds two, labelled Frame 1 and Frame 2, and
  // Frames of 1 or less adds none.
  for (int i = 1; i < Frames; ++i) {
    auto* frame = new TColonoscopySequenceNode();
    frames.Add(frame);
    frame->Assign(*frames.GetRoot());
    frame->Text = "Frame " + std::to_string(i);
  }
}

const std::string& DemoAnimationFile() {
  // Built and saved once per process in the shared editor folder, outside the per-test folders
  // that TestFolder clears.
  static const std::string file = [] {
    const char* tmp = std::getenv("MERIVO_TEST_TMP");
    const std::filesystem::path folder = std::filesystem::path(tmp ? tmp : "/tmp") / "editor";
    std::filesystem::create_directories(folder);
    TColonoscopySequence sequence;
    samples::BuildDemoAnimation(sequence);
    const std::string name = (folder / "demo.mvo").string();
    SaveAnimation(sequence, name);
    return name;
  }();
  return file;
}

void EditorWindow::SetUp() {
  folder = TestFolder();
  SettingsFile = (folder / "settings.ini").string();
  dialogs = std::make_unique<TScriptedDialogs>();
}

void EditorWindow::TearDown() {
  window.reset();
  dialogs.reset();
}

void EditorWindow::MakeWindow(std::vector<std::string> Parameters) {
  TEditorStart start;
  start.Parameters = std::move(Parameters);
  // Settings come from the test's own file, so no test sees another's.
  window = std::make_unique<TMain>(start, OpenSettingsFile(SettingsFile));
}

void EditorWindow::OpenDemo() {
  if (!window) MakeWindow();
  window->OpenFile(DemoAnimationFile());
}

std::vector<std::string> EditorWindow::Messages() const {
  std::vector<std::string> texts;
  for (const QString& text : dialogs->MessageTexts()) texts.push_back(text.toStdString());
  return texts;
}

}  // namespace merivo::testing
