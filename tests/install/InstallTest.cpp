// An installed Merivo, looked at as a user's desktop sees it: the tree under
// MERIVO_INSTALL_PREFIX (a `cmake --install` or an unpacked package), its
// programs started from there, its menu entries through the validator, and
// its file types through the MIME database built from the installed
// definition (XDG_DATA_HOME points into the installation).

#include <QMimeDatabase>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "endoscope/Endoscope.h"
#include "foundation/StreamTestSupport.h"
#include "foundation/streams/FileHelpers.h"
#include "platform/ClassRegistry.h"
#include "sequence/SequenceTestSupport.h"
#include "support/OlderEndoscopeBlock.h"

namespace merivo::testing {
namespace {

namespace fs = std::filesystem;

// The type names that the installed merivo.xml defines and the tests expect back.
const std::string AnimationType = "application/x-merivo-animation";
const std::string EndoscopeType = "application/x-merivo-endoscope";

// An unset or empty variable gives an empty path, which SetUp rejects before any test body runs.
fs::path Prefix() {
  const char* prefix = std::getenv("MERIVO_INSTALL_PREFIX");
  return prefix && *prefix ? fs::path(prefix) : fs::path();
}

// Status stays -1 when the program could not start, ran past the bound or crashed; Err then holds
// the reason instead of the program's output.
struct TRun {
  int Status = -1;
  std::string Out, Err;
};

// Waits up to 120000 ms, and reads the output only after the program exits. The environment
// defaults to this process's own.
TRun RunProgram(const fs::path& Program, const std::vector<std::string>& Args,
                const QProcessEnvironment& Environment = QProcessEnvironment::systemEnvironment()) {
  QProcess process;
  process.setProcessEnvironment(Environment);
  QStringList arguments;
  for (const std::string& arg : Args) arguments << QString::fromStdString(arg);
  process.start(QString::fromStdString(Program.string()), arguments);
  TRun run;
  // A crash counts as not finished, so it never yields an exit code to compare.
  if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit) {
    run.Err = "did not finish: " + process.errorString().toStdString();
    return run;
  }
  run.Status = process.exitCode();
  run.Out = process.readAllStandardOutput().toStdString();
  run.Err = process.readAllStandardError().toStdString();
  return run;
}

// Writes the bytes unchanged in binary mode, replacing any file already there.
void WriteBytes(const fs::path& Path, const Bytes& Content) {
  std::ofstream(Path, std::ios::binary).write(reinterpret_cast<const char*>(Content.data()),
                                               static_cast<std::streamsize>(Content.size()));
}

// MatchDefault weighs both name and content. MatchContent ignores the name, for files whose suffix
// points at another type.
std::string TypeOf(const fs::path& File, QMimeDatabase::MatchMode Mode = QMimeDatabase::MatchDefault) {
  return QMimeDatabase().mimeTypeForFile(QString::fromStdString(File.string()), Mode).name().toStdString();
}

class InstalledMerivo : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(Prefix().empty()) << "MERIVO_INSTALL_PREFIX names the installation to look at";
    ASSERT_TRUE(fs::is_directory(Prefix() / "bin")) << Prefix();
    // Each test works in its own scratch folder, where demos and copies are written.
    Folder = TestFolder();
  }
  fs::path Bin(const std::string& Program) const { return Prefix() / "bin" / Program; }
  // The installed tool's demo animation, under the given name.
  fs::path Demo(const std::string& Name) const {
    const fs::path file = Folder / Name;
    const TRun run = RunProgram(Bin("merivo-tool"), {"demo", file.string()});
    EXPECT_EQ(run.Status, 0) << run.Err;
    return file;
  }
  fs::path Folder;
};

// ---- The tree ----

TEST_F(InstalledMerivo, HoldsTheProgramsTheirDataTheDocumentationAndTheDesktopFiles) {
  std::vector<std::string> expected = {
      "bin/merivo-tool",
      "bin/merivo-render",
      "share/merivo/Graphic objects.fx",
      "share/doc/merivo/README.md",
      "share/doc/merivo/copyright",
      "share/mime/packages/merivo.xml",
      "share/man/man1/merivo-tool.1.gz",
      "share/man/man1/merivo-render.1.gz",
  };
  // Five icons, each as a scalable SVG and as PNGs at seven sizes: 5 × 8 = 40 icon files on top of
  // the eight listed above.
  for (const char* icon : {"apps/merivo-player", "apps/merivo-editor", "apps/merivo-endoscope-editor",
                           "mimetypes/application-x-merivo-animation", "mimetypes/application-x-merivo-endoscope"}) {
    expected.push_back(std::string("share/icons/hicolor/scalable/") + icon + ".svg");
    for (const char* size : {"16x16", "24x24", "32x32", "48x48", "64x64", "128x128", "256x256"})
      expected.push_back(std::string("share/icons/hicolor/") + size + "/" + icon + ".png");
  }
  for (const std::string& path : expected) EXPECT_TRUE(fs::is_regular_file(Prefix() / path)) << path;
  for (const char* program : {"merivo-tool", "merivo-render"}) {
    const fs::perms perms = fs::status(Bin(program)).permissions();
    // Only execution by others is checked, since any user of the installation must be able to
    // start the programs.
    EXPECT_NE(perms & fs::perms::others_exec, fs::perms::none) << program;
  }
  // Data lives in the data folder, not beside the programs.
  EXPECT_FALSE(fs::exists(Bin("Graphic objects.fx")));
}

TEST_F(InstalledMerivo, HoldsNothingOfTheBuildOrOfTheLibrariesItUsed) {
  std::set<std::string> top;
  for (const fs::directory_entry& entry : fs::directory_iterator(Prefix())) top.insert(entry.path().filename());
  // Erasing lib makes that folder optional; when it exists, only files of the form libmerivo-*.so
  // may be in it.
  top.erase("lib");  // the viewer library's folder, once there is one
  EXPECT_EQ(top, (std::set<std::string>{"bin", "share"}));
  if (fs::exists(Prefix() / "lib")) {
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(Prefix() / "lib")) {
      if (!entry.is_regular_file()) continue;
      const std::string name = entry.path().filename();
      EXPECT_TRUE(name.starts_with("libmerivo-") && name.ends_with(".so")) << entry.path();
    }
  }
  // Any folder under share outside this set fails the test.
  const std::set<std::string> shares = {"merivo", "doc", "man", "mime", "icons", "applications", "dbus-1"};
  for (const fs::directory_entry& entry : fs::directory_iterator(Prefix() / "share"))
    EXPECT_TRUE(shares.count(entry.path().filename())) << entry.path();
}

// ---- The programs ----

TEST_F(InstalledMerivo, ProgramsWithoutADesignedCommandLineAnswerVersionAndHelp) {
  int found = 0;
  // A program that is not installed is skipped, but at least two must answer; merivo-tool and
  // merivo-render are required by the tree test.
  for (const char* program : {"merivo-tool", "merivo-render", "merivo-player", "merivo-host"}) {
    if (!fs::exists(Bin(program))) continue;
    ++found;
    const TRun version = RunProgram(Bin(program), {"--version"});
    EXPECT_EQ(version.Status, 0) << program << ": " << version.Err;
    // One line: the program's name (a Qt program's application name) and the version.
    EXPECT_TRUE(version.Out.ends_with(" " MERIVO_VERSION "\n")) << program << ": " << version.Out;
    // Exactly one newline means the output is a single line.
    EXPECT_EQ(std::count(version.Out.begin(), version.Out.end(), '\n'), 1) << program << ": " << version.Out;
    const TRun help = RunProgram(Bin(program), {"--help"});
    EXPECT_EQ(help.Status, 0) << program << ": " << help.Err;
    EXPECT_NE(help.Out.find("--version"), std::string::npos) << program << ":\n" << help.Out;
  }
  EXPECT_GE(found, 2);
}

// Where the program finds "Graphic objects.fx": beside itself in a build
// folder, in the installation's data folder once installed, and in the data
// folder of a copy of the installation moved elsewhere.
TEST_F(InstalledMerivo, TheRendererFindsItsEffectInTheInstallationItRunsFrom) {
  const fs::path demo = Demo("demo.mvo");
  // Renders frame 0 at 96×72 from the same demo with whichever program copy is given.
  const auto render = [&](const fs::path& Program, const fs::path& Picture) {
    return RunProgram(Program, {demo.string(), "--frame", "0", "--size", "96x72", "--out", Picture.string()});
  };
  const TRun installed = render(Bin("merivo-render"), Folder / "installed.png");
  EXPECT_EQ(installed.Status, 0) << installed.Err;
  EXPECT_TRUE(fs::is_regular_file(Folder / "installed.png"));

  // A copy of the program (a hard link where the file system allows: the
  // program sees the path it was started by), with and without its data.
  const auto place = [&](const fs::path& Root) {
    fs::create_directories(Root / "bin");
    std::error_code error;
    fs::create_hard_link(Bin("merivo-render"), Root / "bin/merivo-render", error);
    // A hard link fails across file systems; a plain copy then takes its place.
    if (error) fs::copy_file(Bin("merivo-render"), Root / "bin/merivo-render");
    return Root / "bin/merivo-render";
  };
  const fs::path bare = place(Folder / "bare");
  const TRun without = render(bare, Folder / "without.png");
  // With no share/merivo beside the copy's bin, the render exits with 1, names the missing effects
  // file and writes no picture.
  EXPECT_EQ(without.Status, 1) << without.Err;
  EXPECT_NE(without.Err.find("Failed to load OpenGL effects file."), std::string::npos) << without.Err;
  EXPECT_FALSE(fs::exists(Folder / "without.png"));

  const fs::path moved = place(Folder / "moved");
  // The data folder sits at root/share/merivo, beside root/bin, as in the installation, so the
  // effect is found from the copy's own path.
  fs::create_directories(Folder / "moved/share/merivo");
  fs::copy_file(Prefix() / "share/merivo/Graphic objects.fx", Folder / "moved/share/merivo/Graphic objects.fx");
  const TRun relocated = render(moved, Folder / "moved.png");
  EXPECT_EQ(relocated.Status, 0) << relocated.Err;
  EXPECT_TRUE(fs::is_regular_file(Folder / "moved.png"));
}

// ---- Menu entries ----

TEST_F(InstalledMerivo, MenuEntriesPassTheValidatorAndStartInstalledPrograms) {
  std::vector<fs::path> entries;
  // The source entries from the packaging folder are validated as well, whether or not any are
  // installed.
  for (const fs::directory_entry& entry : fs::directory_iterator(MERIVO_PACKAGING_DIR "/applications"))
    if (entry.path().extension() == ".desktop") entries.push_back(entry.path());
  const fs::path installed = Prefix() / "share/applications";
  if (fs::exists(installed)) {
    for (const fs::directory_entry& entry : fs::directory_iterator(installed)) {
      if (entry.path().extension() != ".desktop") continue;
      entries.push_back(entry.path());
      // TryExec and Exec name a program of this installation.
      std::ifstream in(entry.path());
      for (std::string line; std::getline(in, line);) {
        if (!line.starts_with("TryExec=")) continue;
        // substr(8) strips the eight characters of "TryExec=", leaving the program name looked up
        // in bin.
        EXPECT_TRUE(fs::exists(Bin(line.substr(8)))) << entry.path() << ": " << line;
      }
    }
  }
  EXPECT_GE(entries.size(), 3u);
  for (const fs::path& entry : entries) {
    const TRun run = RunProgram("desktop-file-validate", {entry.string()});
    EXPECT_EQ(run.Status, 0) << entry << ":\n" << run.Out << run.Err;
    // The validator can exit with 0 while still printing warnings, so any error or warning line
    // also fails the test.
    for (const char* complaint : {"error:", "warning:"})
      EXPECT_EQ(run.Out.find(complaint), std::string::npos) << entry << ":\n" << run.Out;
  }
}

// The endoscope editor is the editor started with its switch: its entry
// comes with the editor and passes the file it is given.
TEST_F(InstalledMerivo, TheEndoscopeEditorHasAMenuEntryOfItsOwn) {
  if (!fs::exists(Bin("merivo-editor"))) GTEST_SKIP() << "the editor is not installed";
  const fs::path entry = Prefix() / "share/applications/merivo-endoscope-editor.desktop";
  ASSERT_TRUE(fs::is_regular_file(entry));
  std::ifstream in(entry);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // Each line must appear exactly as written; a reordered or extended value does not match.
  for (const char* expected : {"Exec=merivo-editor %f +EndoscopeEditor", "MimeType=application/x-merivo-endoscope;",
                               "Icon=merivo-endoscope-editor"})
    EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected;
}

// Training hosts (and programs that edit endoscope textures) start the
// installed editor through the session bus: the installation registers it
// for every user, where the class registry and
// the bus look after the user's own folders.
TEST_F(InstalledMerivo, RegistersTheEditorAsTheLocalServerThatHostsStart) {
  if (!fs::exists(Bin("merivo-editor"))) GTEST_SKIP() << "the editor is not installed";
  const std::string shareFolder = (Prefix() / "share").string();
  const char* old = std::getenv("XDG_DATA_DIRS");
  const std::string saved = old ? old : "";
  // Pointing XDG_DATA_DIRS at the installation's share folder makes the registry read the
  // installed registrations.
  setenv("XDG_DATA_DIRS", shareFolder.c_str(), 1);
  const std::optional<TLocalServer> editor =
      RegisteredLocalServer(MakeGUID("{257D73EC-D556-467F-9A0A-D663152D7C6F}"));
  // Other programs start it for its endoscope texture editor.
  const std::optional<TLocalServer> textureEditor =
      RegisteredLocalServer(MakeGUID("{72134420-8566-11D3-B613-0060087BDD26}"));
  // The variable is restored before any assertion, so a failing one cannot leave it changed for
  // later tests.
  if (old)
    setenv("XDG_DATA_DIRS", saved.c_str(), 1);
  else
    unsetenv("XDG_DATA_DIRS");
  ASSERT_TRUE(editor) << "no registration under " << shareFolder << "/merivo/classes";
  // The program as it stands once installed (a package is unpacked here
  // with its own prefix).
  EXPECT_TRUE(editor->Program.ends_with("/bin/merivo-editor")) << editor->Program;
  EXPECT_EQ(editor->BusName, "com.talvane.MerivoEditor");
  // Both class identifiers must resolve to the same program and bus name.
  EXPECT_EQ(editor, textureEditor);
  std::ifstream in(Prefix() / "share/dbus-1/services/com.talvane.MerivoEditor.service");
  const std::string service((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The service file must match byte for byte: its Exec line is the registered program followed by
  // the /Automation switch.
  EXPECT_EQ(service, "[D-BUS Service]\nName=com.talvane.MerivoEditor\nExec=" + editor->Program + " /Automation\n");
}

// What a file manager on GLib does with an animation: GIO, given the
// installed file types and menu entries (with the caches the package's
// scripts refresh), recognises demo.bin by content, opens it in the player
// and offers the editor besides. Programs not installed yet stand in as
// stubs, so the entries are checked as they will be installed.
TEST_F(InstalledMerivo, FileManagersPlayAnAnimationAndOfferTheEditor) {
  // Builds private data, config and stub folders, so GIO sees only this installation's types and
  // entries, not the machine's.
  const fs::path data = Folder / "data", stubs = Folder / "stubs";
  fs::create_directories(data / "applications");
  fs::create_directories(data / "mime/packages");
  fs::create_directories(stubs);
  fs::create_directories(Folder / "config");
  const fs::path installed = Prefix() / "share/applications";
  // The installed entries are used only when both the player's and the editor's are there;
  // otherwise the packaging sources stand in.
  const fs::path entries = fs::exists(installed / "merivo-player.desktop") && fs::exists(installed / "merivo-editor.desktop")
                               ? installed
                               : fs::path(MERIVO_PACKAGING_DIR "/applications");
  for (const fs::directory_entry& entry : fs::directory_iterator(entries))
    fs::copy_file(entry.path(), data / "applications" / entry.path().filename());
  for (const char* program : {"merivo-player", "merivo-editor"}) {
    if (fs::exists(Bin(program))) continue;
    // A stub is just a shell header made executable by its owner. It is enough for PATH and
    // TryExec to find a program.
    std::ofstream(stubs / program) << "#!/bin/sh\n";
    fs::permissions(stubs / program, fs::perms::owner_all);
  }
  fs::copy_file(Prefix() / "share/mime/packages/merivo.xml", data / "mime/packages/merivo.xml");
  ASSERT_EQ(RunProgram("update-mime-database", {(data / "mime").string()}).Status, 0);
  ASSERT_EQ(RunProgram("update-desktop-database", {(data / "applications").string()}).Status, 0);

  QProcessEnvironment environment;
  environment.insert("HOME", QString::fromStdString(Folder.string()));
  // The installation's bin comes first, then the stubs, then the system folders, so an installed
  // program wins over its stub.
  environment.insert("PATH", QString::fromStdString((Prefix() / "bin").string() + ":" + stubs.string() + ":/usr/bin:/bin"));
  environment.insert("XDG_DATA_HOME", QString::fromStdString(data.string()));
  // Limiting the system data to /usr/share and keeping config in the scratch folder stops the
  // user's own defaults from changing the answer.
  environment.insert("XDG_DATA_DIRS", "/usr/share");
  environment.insert("XDG_CONFIG_HOME", QString::fromStdString((Folder / "config").string()));
  environment.insert("XDG_CONFIG_DIRS", QString::fromStdString((Folder / "config").string()));
  const auto gio = [&](const std::vector<std::string>& Args) {
    const TRun run = RunProgram("gio", Args, environment);
    EXPECT_EQ(run.Status, 0) << run.Err;
    return run.Out;
  };

  EXPECT_NE(gio({"info", "--attributes=standard::content-type", Demo("demo.bin").string()})
                .find("standard::content-type: " + AnimationType),
            std::string::npos);
  const std::string animation = gio({"mime", AnimationType});
  // The first line of the gio mime output names the default application.
  const std::string defaultLine = animation.substr(0, animation.find('\n'));
  EXPECT_TRUE(defaultLine.ends_with(": merivo-player.desktop")) << animation;
  EXPECT_NE(animation.find("Registered applications:"), std::string::npos) << animation;
  EXPECT_NE(animation.find("\tmerivo-editor.desktop"), std::string::npos) << animation;
  // The endoscope entry is checked only when it was copied, since its editor may not be installed.
  if (fs::exists(data / "applications/merivo-endoscope-editor.desktop")) {
    const std::string endoscope = gio({"mime", EndoscopeType});
    EXPECT_TRUE(endoscope.substr(0, endoscope.find('\n')).ends_with(": merivo-endoscope-editor.desktop")) << endoscope;
  }
}

// ---- File types by content ----

TEST_F(InstalledMerivo, TheDemoAnimationIsRecognisedByItsContentWhateverItsName) {
  EXPECT_EQ(TypeOf(Demo("demo.bin")), AnimationType);
  EXPECT_EQ(TypeOf(Demo("demo")), AnimationType);
  // The .end suffix belongs to the endoscope type, so only a content match can name this file an
  // animation.
  EXPECT_EQ(TypeOf(Demo("demo.end"), QMimeDatabase::MatchContent), AnimationType);
  EXPECT_EQ(TypeOf(Demo("demo.mvo")), AnimationType);
}

TEST_F(InstalledMerivo, EveryAnimationVersionIsRecognisedByItsContent) {
  // Every version from 0 to the newest, with and without the leading identifier, gives 2 ×
  // (NewestSequenceVersion + 1) files.
  for (int version = 0; version <= NewestSequenceVersion; ++version) {
    for (bool leading : {false, true}) {
      TTestBlock block;
      block.Version = version;
      block.Leading = leading;
      const fs::path file = Folder / ("v" + std::to_string(version) + (leading ? "-leading" : "") + ".bin");
      WriteBytes(file, block.Write());
      EXPECT_EQ(TypeOf(file), AnimationType) << file.filename();
    }
  }
}

TEST_F(InstalledMerivo, BothEndoscopeVersionsAreRecognisedByTheirContent) {
  const fs::path current = Folder / "scope.bin";
  const TRun run = RunProgram(Bin("merivo-tool"), {"endoscope-new", current.string()});
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(TypeOf(current), EndoscopeType);

  TEndoscope scope;
  // The current file is loaded and written again in the older block format, so both formats come
  // from one endoscope.
  LoadObjectFromFile(current.string(), FileShareMode::DenyWrite, [&](IStream& s) { scope.LoadFromStream(s); });
  TBlockWriter older;
  test_support::WriteOlderEndoscopeBlock(*older, scope);
  WriteBytes(Folder / "older.bin", older.Take());
  EXPECT_EQ(TypeOf(Folder / "older.bin"), EndoscopeType);
  // The content decides, also against the name.
  fs::copy_file(current, Folder / "scope.mvo");
  // By name alone, .mvo would mean an animation, so this shows the content match overriding the
  // suffix.
  EXPECT_EQ(TypeOf(Folder / "scope.mvo", QMimeDatabase::MatchContent), EndoscopeType);
}

TEST_F(InstalledMerivo, OtherContentIsNotTakenForMerivoFiles) {
  // The leading identifier before a version nobody wrote.
  TTestBlock block;
  block.Leading = true;
  Bytes leadingOnly = block.Write();
  // Keeps the first 16 bytes of the written block and fills the next 16 with one repeated byte.
  std::fill(leadingOnly.begin() + 16, leadingOnly.begin() + 32, uint8_t{0x5a});
  const std::vector<std::pair<std::string, Bytes>> files = {
      {"text.bin", Bytes{'M', 'e', 'r', 'i', 'v', 'o', '\n'}},
      {"zeros.bin", Bytes(64, 0)},
      {"leading-only.bin", leadingOnly},
      {"short.bin", Bytes(leadingOnly.begin(), leadingOnly.begin() + 8)},
  };
  for (const auto& [name, content] : files) {
    WriteBytes(Folder / name, content);
    const std::string type = TypeOf(Folder / name, QMimeDatabase::MatchContent);
    EXPECT_NE(type, AnimationType) << name;
    EXPECT_NE(type, EndoscopeType) << name;
  }
}

TEST_F(InstalledMerivo, TheTypesCarryTheirDescriptionsNamesAndIcons) {
  QMimeDatabase database;
  const QMimeType animation = database.mimeTypeForName(QString::fromStdString(AnimationType));
  ASSERT_TRUE(animation.isValid());
  EXPECT_EQ(animation.comment().toStdString(), "Merivo animation");
  EXPECT_EQ(animation.genericIconName().toStdString(), "video-x-generic");
  EXPECT_EQ(animation.iconName().toStdString(), "application-x-merivo-animation");
  QStringList suffixes = animation.suffixes();
  // Sorted because the order of the suffixes QMimeType returns is not relied on.
  suffixes.sort();
  EXPECT_EQ(suffixes, (QStringList{"can", "csq", "mvo"}));

  const QMimeType endoscope = database.mimeTypeForName(QString::fromStdString(EndoscopeType));
  ASSERT_TRUE(endoscope.isValid());
  EXPECT_EQ(endoscope.comment().toStdString(), "Merivo endoscope");
  EXPECT_EQ(endoscope.suffixes(), QStringList{"end"});
}

}  // namespace
}  // namespace merivo::testing
