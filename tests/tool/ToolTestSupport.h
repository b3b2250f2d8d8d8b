/*
 * Helpers for tests that run the command-line tool inside the test process and then inspect the
 * files it writes. Tool hands an argument list to tool::RunTool and returns the exit status
 * together with everything written to its output and error streams. The byte helpers move file
 * contents in and out of Bytes through ReadFile and WriteFile, and LoadAnimation reads a file into
 * a new TColonoscopySequence. ToolFolderTest fills Folder in SetUp, so InFolder and MakeDemo are
 * only valid once SetUp has run.
 */
#pragma once
// Running the tool in-process and looking at the files it leaves.

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/StreamTestSupport.h"
#include "foundation/streams/FileHelpers.h"
#include "merivo-tool/Tool.h"
#include "sequence/ColonoscopySequence.h"

namespace merivo::testing {

struct TToolRun {
  int Status = -1;
  std::string Out, Err;
};

inline TToolRun Tool(const std::vector<std::string>& Args) {
  std::ostringstream out, err;
  TToolRun run;
  // RunTool writes into these string streams, not to the process's own console, so tests can match
  // on the text.
  run.Status = tool::RunTool(Args, out, err);
  run.Out = out.str();
  run.Err = err.str();
  return run;
}

inline Bytes BytesOfFile(const std::filesystem::path& Path) {
  const std::string content = ReadFile(Path);
  return Bytes(content.begin(), content.end());
}

inline void WriteBytes(const std::filesystem::path& Path, const Bytes& Content) {
  WriteFile(Path, std::string(Content.begin(), Content.end()));
}

inline std::unique_ptr<TColonoscopySequence> LoadAnimation(const std::filesystem::path& Path) {
  auto animation = std::make_unique<TColonoscopySequence>();
  // The callback loads the sequence from the opened stream; the file is opened with DenyWrite for
  // as long as loading takes.
  LoadObjectFromFile(Path.string(), FileShareMode::DenyWrite, [&](IStream& stream) { animation->LoadFromStream(stream); });
  return animation;
}

// A test folder with the demo animation in it (demo.mvo).
class ToolFolderTest : public ::testing::Test {
 protected:
  void SetUp() override { Folder = TestFolder(); }

  std::string InFolder(const std::string& Name) const { return (Folder / Name).string(); }
  std::string MakeDemo(const std::string& Name = "demo.mvo") {
    const std::string path = InFolder(Name);
    const TToolRun run = Tool({"demo", path});
    // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions returning
    // void; a failed demo run still returns the path.
    EXPECT_EQ(run.Status, 0) << run.Err;
    return path;
  }

  std::filesystem::path Folder;
};

}  // namespace merivo::testing
