// Start-up, settings, layout, title and the enabling of the menus.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QMenu>

#include <fstream>

#include "EditorFixture.h"
#include "editor/EditorView.h"
#include "foundation/ApplicationEvents.h"
#include "foundation/Exceptions.h"
#include "ui/Settings.h"

namespace merivo::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST_F(EditorWindow, FirstStartTakesTheDefaults) {
  MakeWindow();
  // The streamed CreationError is evaluated only when the assertion fails, so a failed start
  // prints its own reason.
  ASSERT_TRUE(window->Created) << window->CreationError;
  const TEditorOptions& options = window->Options;
  // With no settings file every option takes its built-in default, and this same background value
  // is what setting the defaults restores in a later test.
  EXPECT_EQ(0x800000, options.BackgroundColour);
  EXPECT_TRUE(options.StartMaximized);
  EXPECT_TRUE(options.UseLightingEffects);
  EXPECT_FALSE(options.UseWireframeColon);
  EXPECT_FALSE(options.UseSizeablePreview);
  EXPECT_EQ("", options.TaskPath);
  // Either form of the maximized state is accepted, because the window has not been shown at this
  // point.
  EXPECT_TRUE(window->isMaximized() || (window->windowState() & Qt::WindowMaximized));
  EXPECT_FALSE(window->TaskOpen);
  EXPECT_FALSE(window->Hosted);
  // With no file open the title is the program name alone, with no bracketed file part.
  EXPECT_EQ("Merivo Editor", window->windowTitle());
  EXPECT_THAT(Messages(), IsEmpty());
}

TEST_F(EditorWindow, ASettingsFileWithOneValueChangesThatOptionAlone) {
  // The ofstream is a temporary, so it is flushed and closed at the end of this statement, before
  // MakeWindow reads the file. Only one key is written, and the checks below show that every other
  // option keeps its default.
  std::ofstream(SettingsFile) << "[General]\nUseWireframeColon=true\n";
  MakeWindow();
  const TEditorOptions& options = window->Options;
  EXPECT_TRUE(options.UseWireframeColon);
  EXPECT_EQ(0x800000, options.BackgroundColour);
  EXPECT_TRUE(options.StartMaximized);
  EXPECT_TRUE(options.UseLightingEffects);
  EXPECT_FALSE(options.UseSizeablePreview);
}

TEST_F(EditorWindow, OptionsAndRecentFilesOutliveTheWindow) {
  MakeWindow({DemoAnimationFile()});
  window->Options.BackgroundColour = 0x102030;
  window->Options.TaskPath = "/home/author/animations";
  // Destroying the window and making a new one is the round trip under test: the checks that
  // follow expect the changed options and the opened file to be read back from the settings.
  window.reset();
  MakeWindow();
  EXPECT_EQ(0x102030, window->Options.BackgroundColour);
  EXPECT_EQ("/home/author/animations", window->Options.TaskPath);
  EXPECT_THAT(window->GetRecentFiles(), ElementsAre(DemoAnimationFile()));
  // Defaults again: the recent files stay.
  window->GetActions().SetDefaultOptions->trigger();
  EXPECT_EQ(0x800000, window->Options.BackgroundColour);
  EXPECT_THAT(window->GetRecentFiles(), ElementsAre(DemoAnimationFile()));
}

TEST_F(EditorWindow, ViewsShareTheClientAreaAboveTheGrid) {
  // StartMaximized is turned off so that the explicit resize below decides the window's size.
  std::ofstream(SettingsFile) << "[General]\nStartMaximized=false\n";
  MakeWindow();
  window->show();
  Settle();
  // The difference between the window height and the central widget height is everything outside
  // the client area, so adding it makes the client area 1000 by 600.
  window->resize(1000, 600 + window->height() - window->centralWidget()->height());
  Settle();
  ASSERT_EQ(1000, window->centralWidget()->width());
  const QRect left = window->GetLeftView().geometry();
  const QRect right = window->GetRightView().geometry();
  const int height = window->centralWidget()->height();
  // A 4-pixel margin and gap split 1000 as 4 + 494 + 4 + 494 + 4, so the right view starts at 502.
  // The views run from y 4 to height - 195, which leaves 8 pixels above the grid, and the grid
  // fills the bottom 187 rows.
  EXPECT_EQ(QRect(4, 4, 494, height - 199), left);
  EXPECT_EQ(QRect(502, 4, 494, height - 199), right);
  EXPECT_EQ(QRect(0, height - 187, 1000, 187), window->GetGrid().geometry());
}

TEST_F(EditorWindow, TitleNamesTheOpenFileWithoutItsFolder) {
  MakeWindow({DemoAnimationFile()});
  ASSERT_TRUE(window->Created) << window->CreationError;
  EXPECT_TRUE(window->TaskOpen);
  EXPECT_TRUE(window->FileNameIsFile);
  // Only the file name appears in brackets, and the demo file's folder is dropped.
  EXPECT_EQ("Merivo Editor - [demo.mvo]", window->windowTitle());
  // Opening a file does not count as a change to the task.
  EXPECT_FALSE(window->TaskChanged);
}

TEST_F(EditorWindow, CommandLineForms) {
  struct Case {
    std::vector<std::string> parameters;
    bool created;
    bool hosted;
  };
  // Here "-dtm" starts a standalone window and "+dtm" a hosted one. An unknown switch, or extra
  // parameters after a file name, fail the start.
  const Case cases[] = {
      {{"/fd", DemoAnimationFile()}, true, false},
      {{"-dtm"}, true, false},
      {{"+dtm"}, true, true},
      {{"/unknown"}, false, false},
      {{DemoAnimationFile(), "/x", "1"}, false, false},
  };
  // Each case begins with no messages and no window, so a message left by the previous case is not
  // counted. SCOPED_TRACE labels any failure with the case's first parameter.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameters.front());
    dialogs->Messages.clear();
    window.reset();
    MakeWindow(c.parameters);
    EXPECT_EQ(c.created, window->Created);
    if (c.created) {
      EXPECT_EQ(c.hosted, window->Hosted);
      EXPECT_THAT(Messages(), IsEmpty());
    } else {
      // A failed start keeps the error text and shows exactly that text once.
      EXPECT_EQ("Invalid command line parameters.", window->CreationError);
      EXPECT_THAT(Messages(), ElementsAre("Invalid command line parameters."));
    }
  }
}

TEST_F(EditorWindow, AFileThatCannotBeOpenedFailsTheStart) {
  // The path lies in the test's folder, but that file is never written.
  MakeWindow({(folder / "missing.mvo").string()});
  EXPECT_FALSE(window->Created);
  EXPECT_FALSE(window->CreationError.empty());
  EXPECT_EQ(1u, Messages().size());
}

// Enabled commands of a menu, as opening it leaves them.
std::vector<std::string> Enabled(TMain& Window, QMenu& Menu) {
  // PrepareMenu sets the enabled, visible and checked states as opening the menu would, so it has
  // to run before the actions are read.
  Window.PrepareMenu(Menu);
  std::vector<std::string> names;
  // Separators and hidden actions are skipped, so the list holds only commands a user could
  // choose. The names keep their & shortcut markers.
  for (QAction* action : Menu.actions())
    if (action->isEnabled() && action->isVisible() && !action->isSeparator())
      names.push_back(action->text().toStdString());
  return names;
}

TEST_F(EditorWindow, MenusEnableWhatAnAnimationAllows) {
  MakeWindow();
  const TEditorActions& a = window->GetActions();
  // Nothing loaded: New, Open, About and Exit, and the options.
  EXPECT_THAT(Enabled(*window, *a.FileMenu), ElementsAre("New", "&Open", "Abou&t", "E&xit"));
  EXPECT_THAT(Enabled(*window, *a.ActionsMenu), IsEmpty());
  EXPECT_THAT(Enabled(*window, *a.ViewMenu), IsEmpty());
  EXPECT_THAT(Enabled(*window, *a.ModeMenu), IsEmpty());
  // Five options commands are enabled even with nothing loaded; only their count is pinned.
  EXPECT_EQ(5u, Enabled(*window, *a.OptionsMenu).size());

  OpenDemo();
  EXPECT_THAT(Enabled(*window, *a.ActionsMenu),
              ElementsAre("Create mesentery focus", "Calculate endoscope from colon", "Change colon segment shape",
                          "Delete unused frames", "Change colon characteristics", "Change endoscope", "Change colon wall texture",
                          "Change mesentery texture", "Change background bitmap",
                          "Change background bitmap corner positions", "Clear embedded folder and file names"));
  // Once the demo is loaded, the view and mode menus open up; only their counts are checked.
  EXPECT_EQ(9u, Enabled(*window, *a.ViewMenu).size());
  EXPECT_EQ(3u, Enabled(*window, *a.ModeMenu).size());
  // Hosted, the standalone file commands are hidden and cannot run.
  window->Hosted = true;
  // The file menu is prepared again after Hosted is set, and the checks read the state this
  // leaves.
  window->PrepareMenu(*a.FileMenu);
  EXPECT_FALSE(a.Open->isVisible());
  EXPECT_FALSE(a.Open->isEnabled());
  EXPECT_FALSE(a.SaveAs->isVisible());
  EXPECT_TRUE(a.Export->isVisible());
}

TEST_F(EditorWindow, OptionChecksFollowTheOptions) {
  MakeWindow();
  const TEditorActions& a = window->GetActions();
  // Each trigger toggles its option, and PrepareMenu then copies the options into the check marks.
  a.UseWireframeColon->trigger();
  a.UseSizeablePreview->trigger();
  window->PrepareMenu(*a.OptionsMenu);
  EXPECT_TRUE(a.UseWireframeColon->isChecked());
  EXPECT_TRUE(a.UseSizeablePreview->isChecked());
  // Lighting effects are on by default, so this check is set although it was never triggered.
  EXPECT_TRUE(a.UseLightingEffects->isChecked());
  // The fake colour dialog answers the next request with this colour.
  dialogs->ColorAnswers.push_back(QColor(0x10, 0x20, 0x30));
  a.BackgroundColour->trigger();
  // The stored value keeps red in the low byte: red 0x10, green 0x20 and blue 0x30 become
  // 0x302010.
  EXPECT_EQ(0x302010, window->Options.BackgroundColour);
}

TEST_F(EditorWindow, ViewSwitchesMarkTheTaskChangedExceptTheFrameNumber) {
  OpenDemo();
  const TEditorActions& a = window->GetActions();
  window->PrepareMenu(*a.ViewMenu);
  // The results show that the demo starts with frame numbers off and mesenteries on. Only the
  // mesenteries switch marks the task changed.
  a.ViewFrameNumber->trigger();
  EXPECT_TRUE(window->GetSequence().ViewFrameNumber);
  EXPECT_FALSE(window->TaskChanged);
  a.ViewMesenteries->trigger();
  EXPECT_FALSE(window->GetSequence().ViewMesenteries);
  EXPECT_TRUE(window->TaskChanged);
  // A second PrepareMenu shows that the check marks are read back from the sequence.
  window->PrepareMenu(*a.ViewMenu);
  EXPECT_FALSE(a.ViewMesenteries->isChecked());
  EXPECT_TRUE(a.ViewFrameNumber->isChecked());
}

TEST_F(EditorWindow, UnhandledErrorsAreShownAndLogged) {
  // The log records each entry as its kind, a space and the text, and throws instead once Fail is
  // set.
  struct TLog : IEditorEventLog {
    std::vector<std::string>* Lines;
    bool Fail = false;
    void Write(const std::string& Text, int32_t Kind) override {
      if (Fail) throw std::runtime_error("no log");
      Lines->push_back(std::to_string(Kind) + " " + Text);
    }
  };
  std::vector<std::string> lines;
  auto log = std::make_unique<TLog>();
  log->Lines = &lines;
  TLog* logger = log.get();
  // The window is made directly, not through MakeWindow, so that it uses this log; HandleException
  // below is expected to reach it.
  window = std::make_unique<TMain>(TEditorStart{}, OpenSettingsFile(SettingsFile), std::move(log));
  ApplicationEvents().HandleException(nullptr, std::make_exception_ptr(E_ORV_InvalidArg()));
  // The log line carries kind 1, and the program name is put before the message.
  EXPECT_THAT(lines, ElementsAre("1 Merivo Editor: Invalid argument."));
  logger->Fail = true;
  ApplicationEvents().HandleException(nullptr, std::make_exception_ptr(E_ORV_InvalidArg()));
  // The first error is shown once. The second is shown too, and then a third message follows
  // because writing it to the failing log threw.
  EXPECT_THAT(Messages(), ElementsAre("Invalid argument.", "Invalid argument.", "Unable to write to application event log."));
}

TEST_F(EditorWindow, AboutNamesTheProgramAndItsTimeStamp) {
  MakeWindow();
  window->GetActions().About->trigger();
  ASSERT_EQ(1u, Messages().size());
  // The text starts with the program name and ends with a time stamp of eight digits, a space and
  // six digits.
  EXPECT_THAT(Messages()[0], ::testing::StartsWith("Merivo Editor\n\nApplication UTC time stamp: "));
  EXPECT_THAT(Messages()[0], ::testing::MatchesRegex(".*[0-9]{8} [0-9]{6}"));
}

}  // namespace
}  // namespace merivo::testing
