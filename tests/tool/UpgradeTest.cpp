// upgrade: every readable version in, the newest out, the content unchanged;
// a newest-version file comes out byte for byte as it went in.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ToolTestSupport.h"
#include "endoscope/Endoscope.h"
#include "foundation/StreamIO.h"
#include "samples/SampleEndoscopes.h"
#include "sequence/SequenceTestSupport.h"
#include "support/OlderEndoscopeBlock.h"

namespace merivo::testing {
namespace {

using ToolUpgrade = ToolFolderTest;

// The dump without the version it names.
nlohmann::json Content(const std::string& File) {
  // Both files are read through the tool's own dump command, so the comparison covers what the
  // tool reads back, not the raw bytes.
  const TToolRun run = Tool({"dump", File});
  EXPECT_EQ(run.Status, 0) << run.Err;
  nlohmann::json dump = nlohmann::json::parse(run.Out);
  // Removing both version keys is what lets an older input and its upgraded output compare equal
  // when only their versions differ.
  dump.erase("version");
  dump.erase("newestVersion");
  return dump;
}

// The first GUID in the stream identifies the file's format, which the tests compare with the
// newest format's ID.
TGUID FirstGUID(const std::string& File) {
  TGUID id;
  LoadObjectFromFile(File, FileShareMode::DenyWrite, [&](IStream& s) { id = ReadGUID(s); });
  return id;
}

Bytes OlderEndoscopeBlock(const TEndoscope& Scope) {
  TBlockWriter w;
  // The test-support writer lays the scope out in the older endoscope block format, and Take
  // returns the finished bytes.
  test_support::WriteOlderEndoscopeBlock(*w, Scope);
  return w.Take();
}

TEST_F(ToolUpgrade, ANewestFileWhoseScopeStandsForItsRootComesOutByteForByte) {
  const std::string in = InFolder("in.mvo"), once = InFolder("once.mvo"), twice = InFolder("twice.mvo");
  // The input is the default test block; each of the two upgrades that follow must leave the bytes
  // exactly as they were.
  WriteBytes(in, TTestBlock().Write());
  ASSERT_EQ(Tool({"upgrade", in, once}).Status, 0);
  EXPECT_EQ(BytesOfFile(once), BytesOfFile(in));
  ASSERT_EQ(Tool({"upgrade", once, twice}).Status, 0);
  EXPECT_EQ(BytesOfFile(twice), BytesOfFile(once));
}

TEST_F(ToolUpgrade, FilesTheToolChangedComeOutByteForByte) {
  const std::string demo = MakeDemo(), simulated = InFolder("simulated.mvo"), again = InFolder("again.mvo");
  ASSERT_EQ(Tool({"simulate", demo, "--frame", "4", "--mode", "both", "--updates", "2", "--out", simulated}).Status, 0);
  for (const std::string& file : {demo, simulated}) {
    // The output file is reused and overwritten on each pass of the loop.
    ASSERT_EQ(Tool({"upgrade", file, again}).Status, 0);
    EXPECT_EQ(BytesOfFile(again), BytesOfFile(file)) << file;
  }
}

TEST_F(ToolUpgrade, EveryOlderAnimationVersionBecomesTheNewestWithTheSameContent) {
  // Every version below NewestSequenceVersion counts as older, so each one must be upgraded.
  for (int version = 0; version < NewestSequenceVersion; ++version) {
    SCOPED_TRACE(version);
    TTestBlock block;
    block.Version = version;
    block.Leading = version == 0;
    // Each version gets its own input file; the output name is shared and overwritten each time.
    const std::string in = InFolder("v" + std::to_string(version) + ".csq"), out = InFolder("upgraded.mvo");
    WriteBytes(in, block.Write());
    const TToolRun run = Tool({"upgrade", in, out});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(FirstGUID(out), TColonoscopySequence::FormatID);
    EXPECT_EQ(Content(out), Content(in));
    // Running info on the untouched input must still report it as an older version.
    EXPECT_NE(Tool({"info", in}).Out.find("(older; upgrade writes the newest)"), std::string::npos);
  }
}

TEST_F(ToolUpgrade, AnOlderEndoscopeBlockBecomesTheNewestWithTheSameContent) {
  auto scope = samples::MakeFactoryEndoscope();
  TEndoscopeParameters parameters = scope->GetParameters();
  parameters.TipSphereRadius = parameters.TipSphereSetback = 0;  // the older block has no tip sphere
  scope->SetParameters(parameters);
  // The loop includes NumLinks, so it places NumLinks + 1 nodes, for example node 3 at x = 0.03.
  for (int32_t k = 0; k <= parameters.NumLinks; ++k)
    scope->SetNodePlacement(k, {{0.01f * k, 0.5f, -0.25f}, {1, 0, 0}, {0, 1, 0}});
  scope->SetAngulationX(0.5f);
  scope->UpdateCurves();  // links that hold something

  const std::string in = InFolder("older.end"), out = InFolder("newest.end"), again = InFolder("again.end");
  WriteBytes(in, OlderEndoscopeBlock(*scope));
  ASSERT_EQ(Tool({"upgrade", in, out}).Status, 0);
  EXPECT_EQ(FirstGUID(out), TEndoscope::FormatGUID);
  EXPECT_EQ(Content(out), Content(in));
  // A second upgrade of the newest output must change nothing.
  ASSERT_EQ(Tool({"upgrade", out, again}).Status, 0);
  EXPECT_EQ(BytesOfFile(again), BytesOfFile(out));
}

TEST_F(ToolUpgrade, AFailedUpgradeLeavesTheOutputAsItWas) {
  const std::string out = InFolder("out.mvo");
  WriteFile(out, "precious");
  TTestBlock block;
  Bytes truncated = block.Write();
  // Cutting off the last 10 bytes makes the file fail to load.
  truncated.resize(truncated.size() - 10);
  const std::string broken = InFolder("broken.mvo");
  WriteBytes(broken, truncated);
  const TToolRun run = Tool({"upgrade", broken, out});
  EXPECT_EQ(run.Status, 1);
  // rfind with a start position of 0 returning 0 means Err begins with "Loading error.".
  EXPECT_EQ(run.Err.rfind("Loading error.", 0), 0u) << run.Err;
  EXPECT_EQ(ReadFile(out), "precious");
  // Only broken.mvo and out.mvo may remain in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder), std::filesystem::directory_iterator()), 2)
      << "no temporary file is left behind";
}

}  // namespace
}  // namespace merivo::testing
