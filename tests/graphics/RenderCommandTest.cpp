// The render command as a user runs it: a separate process, its exit code,
// what it writes on standard error and the picture file it leaves.

#include <gtest/gtest.h>

#include <QImage>

// Before fcntl.h, whose LOCK_WRITE macro would clash with the stream constant.
#include "support/AnimationTestSupport.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Passed to posix_spawn, so the child process gets this process's whole environment.
extern char** environ;

namespace merivo {
namespace {

// ExitCode stays -1 when posix_spawn fails; Out and Err hold everything the program wrote to each
// stream.
struct TRun {
  int ExitCode = -1;
  std::string Out;
  std::string Err;
};

// A file that cannot be opened reads as an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TRun RunRender(const std::string& folder, const std::vector<std::string>& arguments) {
  std::vector<std::string> all = {MERIVO_RENDER_PROGRAM};
  all.insert(all.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // The pointers point into the strings held by all, which must outlive the spawn; data() is used
  // because argv needs non-const char pointers.
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string out = folder + "/stdout.txt", err = folder + "/stderr.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard input is /dev/null so the program cannot wait on input; standard output and error go
  // to files in the folder, truncated on each run.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  TRun run;
  // argv[0] is used as the path itself, without a PATH search.
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    // A program killed by a signal reports 128 plus the signal number, so it never looks like a
    // normal exit code of 0, 1 or 2.
    run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  run.Out = ReadFile(out);
  run.Err = ReadFile(err);
  return run;
}

class RenderCommand : public ::testing::Test {
 protected:
  // Runs once for the whole suite: every test shares one scratch folder and one test animation
  // written into it.
  static void SetUpTestSuite() {
    folder = new std::string(testing::ScratchFolder("command"));
    animation = new std::string(testing::WriteTestAnimation(*folder));
  }
  static void TearDownTestSuite() {
    // Deletes the folder with every picture the tests wrote.
    std::filesystem::remove_all(*folder);
    delete folder;
    delete animation;
  }
  static std::string* folder;
  static std::string* animation;
};
std::string* RenderCommand::folder = nullptr;
std::string* RenderCommand::animation = nullptr;

TEST_F(RenderCommand, WritesAPictureOfTheAskedSize) {
  const std::string png = *folder + "/frame1.png";
  const TRun run = RunRender(*folder, {*animation, "--frame", "1", "--out", png, "--size", "160x100", "--angle", "90"});
  ASSERT_EQ(0, run.ExitCode) << run.Err;
  EXPECT_EQ("", run.Err);
  const QImage picture(QString::fromStdString(png));
  ASSERT_FALSE(picture.isNull());
  EXPECT_EQ(QSize(160, 100), picture.size());

  // The default size.
  const TRun plain = RunRender(*folder, {"--out", png, *animation, "--frame", "0"});
  ASSERT_EQ(0, plain.ExitCode) << plain.Err;
  EXPECT_EQ(QSize(640, 480), QImage(QString::fromStdString(png)).size());
}

TEST_F(RenderCommand, HelpGoesToStandardOutput) {
  const TRun run = RunRender(*folder, {"--help"});
  EXPECT_EQ(0, run.ExitCode);
  EXPECT_NE(std::string::npos, run.Out.find("usage: merivo-render FILE --frame N --out PNG")) << run.Out;
  EXPECT_EQ("", run.Err);
}

TEST_F(RenderCommand, AWrongCommandLineExitsWithTwo) {
  const std::string png = *folder + "/usage.png";
  // Each command line must give exit code 2, a usage text and no picture; usage.png is never
  // written because no case succeeds.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {*animation, "--frame", "0"},
      {*animation, "--out", png},
      {"--frame", "0", "--out", png},
      {*animation, "--frame", "-1", "--out", png},
      {*animation, "--frame", "one", "--out", png},
      {*animation, "--frame", "0", "--out", png, "--size", "100"},
      {*animation, "--frame", "0", "--out", png, "--size", "0x100"},
      {*animation, "--frame", "0", "--out", png, "--size", "100x9000"},
      {*animation, "--frame", "0", "--out", png, "--size", "10x10x10"},
      {*animation, "--frame", "0", "--out", png, "--angle", "north"},
      {*animation, "--frame", "0", "--out", png, "--angle", "nan"},
      {*animation, "--frame", "0", "--out", png, "--colour", "red"},
      {*animation, *animation, "--frame", "0", "--out", png},
      {*animation, "--frame", "0", "--out"},
  };
  for (const auto& arguments : cases) {
    std::string line;
    for (const std::string& a : arguments) line += a + " ";
    SCOPED_TRACE(line);
    const TRun run = RunRender(*folder, arguments);
    EXPECT_EQ(2, run.ExitCode);
    EXPECT_NE(std::string::npos, run.Err.find("usage:")) << run.Err;
    EXPECT_FALSE(std::filesystem::exists(png));
  }
}

TEST_F(RenderCommand, FailuresGiveTheSentenceAndLeaveNoPicture) {
  const std::string png = *folder + "/failed.png";
  const std::string missing = *folder + "/missing.mvo";
  struct TCase {
    std::vector<std::string> Arguments;
    std::string Message;
  };
  const TCase cases[] = {
      {{missing, "--frame", "0", "--out", png}, "File name='" + missing + "'"},
      {{*folder + "/wall.bmp", "--frame", "0", "--out", png}, "File name='" + *folder + "/wall.bmp'"},
      {{*animation, "--frame", "2", "--out", png}, "Invalid argument. There is no frame 2: the animation has 2 frames.\n"},
      {{*animation, "--frame", "0", "--out", *folder + "/no-folder/x.png"}, "no-folder/x.png"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Message);
    const TRun run = RunRender(*folder, c.Arguments);
    EXPECT_EQ(1, run.ExitCode);
    EXPECT_NE(std::string::npos, run.Err.find(c.Message)) << run.Err;
    EXPECT_EQ(std::string::npos, run.Err.find("usage:")) << run.Err;
    EXPECT_FALSE(std::filesystem::exists(png));
  }
}

TEST_F(RenderCommand, AFailureKeepsAnEarlierPicture) {
  const std::string png = *folder + "/kept.png";
  ASSERT_EQ(0, RunRender(*folder, {*animation, "--frame", "0", "--out", png, "--size", "40x30"}).ExitCode);
  const std::string before = ReadFile(png);
  // Frame 5 fails, and the earlier picture at the same path must be unchanged byte for byte.
  EXPECT_EQ(1, RunRender(*folder, {*animation, "--frame", "5", "--out", png}).ExitCode);
  EXPECT_EQ(before, ReadFile(png));
}

TEST_F(RenderCommand, WritesTheFrameNumberWhenTheAnimationAsksForIt) {
  const std::string numberedFolder = testing::ScratchFolder("numbered");
  // WriteTestAnimation's second argument adjusts the sequence before it is written, here turning
  // on the frame number in a black 16 pixel font.
  const std::string numbered = testing::WriteTestAnimation(numberedFolder, [](TColonoscopySequence& s) {
    s.ViewFrameNumber = true;
    s.Font.Color = 0x000000;
    s.Font.Height = -16;
    s.Font.Name = "DejaVu Sans";
  });
  const std::string plainPng = *folder + "/plain.png", numberedPng = *folder + "/numbered.png";
  ASSERT_EQ(0, RunRender(*folder, {*animation, "--frame", "1", "--out", plainPng, "--size", "200x120"}).ExitCode);
  const TRun run = RunRender(*folder, {numbered, "--frame", "1", "--out", numberedPng, "--size", "200x120"});
  ASSERT_EQ(0, run.ExitCode) << run.Err;
  EXPECT_EQ("", run.Err);
  const QImage plain(QString::fromStdString(plainPng)), withNumber(QString::fromStdString(numberedPng));
  // Black text in the top left corner, over the background colour.
  int dark = 0;
  for (int y = 0; y < plain.height(); ++y) {
    for (int x = 0; x < plain.width(); ++x) {
      // Every pixel where the two pictures differ must lie in the top 40 rows, and more than 20 of
      // them must be dark text.
      if (plain.pixel(x, y) != withNumber.pixel(x, y)) {
        EXPECT_LT(y, 40);
        if (qRed(withNumber.pixel(x, y)) < 80) ++dark;
      }
    }
  }
  EXPECT_GT(dark, 20);
  std::filesystem::remove_all(numberedFolder);
}

}  // namespace
}  // namespace merivo
