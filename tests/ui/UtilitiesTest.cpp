/*
 * Checks the small user-interface helpers one at a time: program icons, the nested wait cursor,
 * the recent-files list and its round trip through a settings file, typed settings values, menu
 * item enabling, and font and colour conversion. Tests that write settings get their path from
 * TestFile, under the folder named by MERIVO_TEST_TMP or else /tmp, with any file left by an
 * earlier run deleted first. The busy-cursor test counts on the process-wide count starting at
 * zero, and it checks that the count is zero again at the end. The editor settings test requires
 * XDG_CONFIG_HOME to be set by the run, so that it never writes a real user's file.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>

#include <cstdlib>

#include "foundation/Exceptions.h"
#include "ui/BusyCursor.h"
#include "ui/Colors.h"
#include "ui/Fonts.h"
#include "ui/Menus.h"
#include "ui/ProgramIcon.h"
#include "ui/RecentFiles.h"
#include "ui/Settings.h"

namespace merivo {
namespace {

// Builds a path in a ui subfolder of the test folder and creates that folder if needed. For
// example, Name "recent.ini" with no variable set gives /tmp/ui/recent.ini.
std::string TestFile(const std::string& Name) {
  const char* folder = std::getenv("MERIVO_TEST_TMP");
  const QString path = QString::fromUtf8(folder ? folder : "/tmp") + "/ui";
  QDir().mkpath(path);
  const QString file = path + "/" + QString::fromStdString(Name);
  // Removing an old file means every test starts from an empty settings file. When there is no
  // such file, QFile::remove just returns false and changes nothing.
  QFile::remove(file);
  return file.toStdString();
}

// Without an installed theme (as here) each program still has its pictures.
TEST(ProgramIcon, EveryProgramHasItsPicturesWithoutAnInstalledTheme) {
  // Each of the three program names must give a usable icon that renders at 48 by 48. The check
  // after the loop shows that an unknown name gives a null icon, not some fallback picture.
  for (const char* name : {"merivo-player", "merivo-editor", "merivo-endoscope-editor"}) {
    const QIcon icon = ProgramIcon(QString::fromLatin1(name));
    EXPECT_FALSE(icon.isNull()) << name;
    EXPECT_EQ(icon.pixmap(48, 48).size(), QSize(48, 48)) << name;
  }
  EXPECT_TRUE(ProgramIcon(QStringLiteral("merivo-unknown")).isNull());
}

// True only while an override cursor is set and its shape is the wait cursor. With no override
// cursor, the pointer is the normal one.
bool ShowsWaitCursor() {
  const QCursor* cursor = QGuiApplication::overrideCursor();
  return cursor && cursor->shape() == Qt::WaitCursor;
}

// Two increments need two decrements: after the first decrement the wait cursor is still on, and
// after the second it is gone. A third decrement has nothing left to undo, so it must throw E_ORV
// with exactly that message.
TEST(BusyCursor, NestsAndOnlyTheLastDecrementRestoresTheCursor) {
  IncBusyCursor();
  IncBusyCursor();
  DecBusyCursor();
  EXPECT_TRUE(ShowsWaitCursor());
  DecBusyCursor();
  EXPECT_FALSE(ShowsWaitCursor());
  try {
    DecBusyCursor();
    FAIL() << "no exception";
  } catch (const E_ORV& e) {
    EXPECT_EQ(e.Message, "Invalid call to DecBusyCursor.");
  }
  // The refused call leaves the count intact: the next pair still works.
  {
    // The scoped guard increments on construction and decrements when the block ends. If the
    // refused call had pushed the count below zero, this pair would not bring it back to zero and
    // the last check would fail.
    TBusyCursor busy;
    EXPECT_TRUE(ShowsWaitCursor());
  }
  EXPECT_FALSE(ShowsWaitCursor());
  EXPECT_EQ(BusyCursorCount(), 0);
}

TEST(BusyCursor, IsRestoredWhenTheWorkInBetweenFails) {
  try {
    TBusyCursor busy;
    // Throwing out of the guard's scope still runs its destructor during unwinding, so the cursor
    // is restored without any explicit decrement.
    throw E_ORV_LoadingError();
  } catch (const E_ORV_LoadingError&) {
  }
  EXPECT_FALSE(ShowsWaitCursor());
}

// The three files are added oldest first, so the list holds them newest first. Saving replaces the
// whole group, so the stale value under key 7 is gone when the file is reloaded.
TEST(RecentFiles, RoundTripThroughASettingsFile) {
  const std::string file = TestFile("recent.ini");
  TRecentFiles saved;
  for (const char* name : {"/a/one.mvo", "/b/two.mvo", "/c/Drei.mvo"}) saved.AddFile(name);
  {
    auto settings = OpenSettingsFile(file);
    settings->WriteString("RecentFiles", "7", "/stale.mvo");
    saved.SaveToRegistry(*settings, "");
    // Flush writes the file before this settings object is dropped and a new one is opened on the
    // same path below.
    settings->Flush();
  }
  auto settings = OpenSettingsFile(file);
  TRecentFiles loaded;
  loaded.AddFile("/forgotten.mvo");
  loaded.LoadFromRegistry(*settings, "");
  // /forgotten.mvo is absent from the result: loading replaces the list rather than adding to it.
  EXPECT_EQ(loaded.Files(), (std::vector<std::string>{"/c/Drei.mvo", "/b/two.mvo", "/a/one.mvo"}));
  // Key 0 holds the newest entry.
  EXPECT_EQ(settings->ReadString("RecentFiles", "0"), "/c/Drei.mvo");
}

// Only keys 0 to 9 are read. Gaps are skipped and the order is kept, so "0" and "3" come back,
// while "10" and "x" are ignored.
TEST(RecentFiles, ReadsOnlyTheTenNumberedValuesThatExist) {
  auto settings = OpenSettingsFile(TestFile("numbered.ini"));
  settings->WriteString("Editor\\RecentFiles", "0", "zero");
  settings->WriteString("Editor\\RecentFiles", "3", "three");
  settings->WriteString("Editor\\RecentFiles", "10", "ten");
  settings->WriteString("Editor\\RecentFiles", "x", "other");
  TRecentFiles files;
  // The prefix "Editor" makes the list read from the group Editor\RecentFiles. The empty prefix in
  // the test above used plain RecentFiles.
  files.LoadFromRegistry(*settings, "Editor");
  EXPECT_EQ(files.Files(), (std::vector<std::string>{"zero", "three"}));
}

// After files 0 to 9 are added, /f/9.mvo is at the top. /F/5.MVO matches /f/5.mvo when letter case
// is ignored, so the old entry is removed and the new spelling goes to the top, and the count
// stays 10.
TEST(RecentFiles, ANameInOtherLetterCaseReplacesItsEntryAtTheTop) {
  TRecentFiles files;
  for (int i = 0; i < 10; ++i) files.AddFile("/f/" + std::to_string(i) + ".mvo");
  files.AddFile("/F/5.MVO");
  ASSERT_EQ(files.GetCount(), 10);
  EXPECT_EQ(files[0], "/F/5.MVO");
  EXPECT_EQ(files[1], "/f/9.mvo");
  EXPECT_EQ(std::count(files.Files().begin(), files.Files().end(), "/f/5.mvo"), 0);
  // The list is now F5, 9, 8, 7, 6, 4, 3, 2, 1, 0. Adding an eleventh name drops /f/0.mvo, which
  // leaves /f/1.mvo last.
  files.AddFile("/new.mvo");
  EXPECT_EQ(files.GetCount(), 10);
  EXPECT_EQ(files[9], "/f/1.mvo");  // the oldest dropped
  // Lowering the limit cuts the list at once and keeps the three newest entries.
  files.SetMaxCount(3);
  EXPECT_EQ(files.Files(), (std::vector<std::string>{"/new.mvo", "/F/5.MVO", "/f/9.mvo"}));
}

// Each value reads back with the type it was written with. A missing value, and a value read as
// the wrong type (the path read as an integer), both give std::nullopt instead of a default.
TEST(Settings, ValuesKeepTheirTypesAndMissingOnesReadAsNothing) {
  const std::string file = TestFile("options.ini");
  {
    auto settings = OpenSettingsFile(file);
    settings->WriteString("", "Task Path", "/home/author/tasks");
    settings->WriteInteger("", "BackgroundColor", 0x800000);
    settings->WriteBool("", "UseWireframeColon", true);
    settings->Flush();
  }
  auto settings = OpenSettingsFile(file);
  EXPECT_EQ(settings->ReadString("", "Task Path"), "/home/author/tasks");
  EXPECT_EQ(settings->ReadInteger("", "BackgroundColor"), 0x800000);
  EXPECT_EQ(settings->ReadBool("", "UseWireframeColon"), true);
  EXPECT_FALSE(settings->ValueExists("", "StartMaximized"));
  EXPECT_EQ(settings->ReadBool("", "StartMaximized"), std::nullopt);
  EXPECT_EQ(settings->ReadInteger("", "Task Path"), std::nullopt);
}

TEST(Settings, TheEditorsSettingsLiveInTheUsersConfigurationFolder) {
  // The test runs with a private XDG_CONFIG_HOME: the user's file is never touched.
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // Fails and stops here if the run did not set a private configuration folder, so no real user's
  // configuration is ever written.
  ASSERT_NE(config, nullptr);
  auto settings = OpenEditorSettings();
  settings->WriteBool("", "StartMaximized", false);
  settings->Flush();
  // The editor's file is expected at a fixed relative path under that folder once Flush has
  // written it.
  EXPECT_TRUE(QFile::exists(QString::fromUtf8(config) + "/Talvane/Zentrik/Merivo Editor.ini"));
}

TEST(Menus, HiddenItemsAreDisabledAndVisibleOnesKeepTheirState) {
  QMenu menu;
  QAction* shown = menu.addAction("&Save");
  QAction* hidden = menu.addAction("&Open");
  QAction* shownDisabled = menu.addAction("&Close");
  hidden->setVisible(false);
  shownDisabled->setEnabled(false);
  // Only the hidden item gets disabled. Visible items keep whatever state they had, so Save stays
  // enabled and the already disabled Close stays disabled.
  DisableHiddenMenuItems(menu);
  EXPECT_TRUE(shown->isEnabled());
  EXPECT_FALSE(hidden->isEnabled());
  EXPECT_FALSE(shownDisabled->isEnabled());
}

// The stored height has two meanings. A positive value is the full line height (ascent plus
// descent, within a pixel). A negative value is the character height and becomes a pixel size of
// its magnitude, so -11 gives pixelSize 11.
TEST(Fonts, MissingFacesFallBackAndHeightsMeanWhatTheStoredDataMeans) {
  const TFontData verdana = CreateFont("Verdana", 20, TFontData::TPitch::Default, fsBold, RGB(0, 0, 0));
  EXPECT_EQ(verdana.Name, "Verdana");
  EXPECT_EQ(verdana.Height, 20);
  EXPECT_TRUE(verdana.Bold);
  EXPECT_FALSE(verdana.Italic);

  const QFont line = ToQFont(verdana);
  const QFontMetrics metrics(line);
  EXPECT_NEAR(metrics.ascent() + metrics.descent(), 20, 1);  // a positive height is the line's
  EXPECT_TRUE(line.bold());
  EXPECT_GT(TextWidth(line, "abcdefg"), 0);

  TFontData character = verdana;
  character.Height = -11;
  EXPECT_EQ(ToQFont(character).pixelSize(), 11);

  // Converting back keeps the negative height and the bold flag. The colour comes from the
  // argument, because a QFont carries no colour.
  const TFontData back = FromQFont(ToQFont(character), clWindowText);
  EXPECT_EQ(back.Height, -11);
  EXPECT_EQ(back.Color, static_cast<uint32_t>(clWindowText));
  EXPECT_TRUE(back.Bold);
}

TEST(Colors, SystemColoursComeFromThePaletteAndOthersStay) {
  QPalette palette;
  palette.setColor(QPalette::Active, QPalette::Base, QColor(1, 2, 3));
  palette.setColor(QPalette::Active, QPalette::Button, QColor(10, 20, 30));
  // clWindow and clBtnFace are looked up in the given palette's Active Base and Button roles, so
  // the values set above come back.
  EXPECT_EQ(ColorToRGB(clWindow, palette), RGB(1, 2, 3));
  EXPECT_EQ(ColorToRGB(clBtnFace, palette), RGB(10, 20, 30));
  // A plain RGB value is returned as it is. clScrollBar has no palette role, so it resolves the
  // same as it does with no palette passed.
  EXPECT_EQ(ColorToRGB(0x8080FF, palette), 0x8080FF);
  EXPECT_EQ(ColorToRGB(clScrollBar, palette), ColorToRGB(clScrollBar));  // no role: the standard scheme
  // This pair shows the stored layout: 0x8080FF is red 0xFF, green 0x80 and blue 0x80, so red sits
  // in the lowest byte.
  EXPECT_EQ(ToQColor(0x8080FF), QColor(0xFF, 0x80, 0x80));
  EXPECT_EQ(FromQColor(QColor(0xFF, 0x80, 0x80)), 0x8080FF);
}

}  // namespace
}  // namespace merivo
