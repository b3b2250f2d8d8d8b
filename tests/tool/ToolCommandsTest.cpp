// Every command of the tool on its main path, its failures (exit status 1,
// no file written or changed) and wrong use (exit status 2).

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ToolTestSupport.h"
#include "colon/Colon.h"
#include "endoscope/Colonoscopy.h"
#include "endoscope/ColonoscopySimulation.h"
#include "endoscope/Endoscope.h"
#include "foundation/StreamIO.h"
#include "merivo-tool/Sha256.h"
#include "samples/GeneratedPictures.h"

namespace merivo::testing {
namespace {

using ToolCommand = ToolFolderTest;

// ---- Wrong use ----

TEST_F(ToolCommand, WrongUseExitsWithTwoShowsTheUsageAndWritesNothing) {
  // demo's bytes are compared after all the cases. out names a file that no case may create.
  const std::string demo = MakeDemo(), out = InFolder("out.mvo");
  const Bytes before = BytesOfFile(demo);
  // Each case must be rejected as wrong use, with status 2. Both --frame -1 and --updates -1 break
  // a range and count as wrong use, unlike the frame 14 further down, which fails with status 1.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"frobnicate"},
      {"info"},
      {"info", demo, demo},
      {"dump", "--pretty", demo},
      {"upgrade", demo},
      {"new", out},
      {"new", out, "--endoscope", "e.end"},
      {"endoscope-new"},
      {"fit-endoscope", demo, "--frame", "1"},
      {"fit-endoscope", demo, "--frame", "1", "--depth", "deep"},
      {"fit-endoscope", demo, "--frame", "-1", "--depth", "0.2"},
      {"simulate", demo, "--frame", "0", "--mode", "sideways", "--updates", "1"},
      {"simulate", demo, "--frame", "0", "--mode", "colon", "--updates", "-1", "--out", out},
      {"simulate", demo, "--frame", "0", "--mode", "colon"},
      {"insert-node", demo, "--segment"},
      {"insert-node", demo, "--segment", "1", "--segment", "2"},
      {"demo"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(::testing::PrintToString(args));
    // Wrong use writes the usage to standard error and leaves standard output empty.
    const TToolRun run = Tool(args);
    EXPECT_EQ(run.Status, 2);
    EXPECT_NE(run.Err.find("usage: merivo-tool"), std::string::npos) << run.Err;
    EXPECT_TRUE(run.Out.empty());
  }
  EXPECT_EQ(BytesOfFile(demo), before);
  EXPECT_FALSE(std::filesystem::exists(out));
}

// Help goes to standard output with status 0. It must begin with "usage: merivo-tool <command> "
// and run past 150 characters, so a bare synopsis line fails.
TEST_F(ToolCommand, EveryCommandHasHelp) {
  for (const char* command :
       {"info", "dump", "upgrade", "new", "endoscope-new", "fit-endoscope", "simulate", "insert-node", "demo"}) {
    const TToolRun run = Tool({command, "--help"});
    EXPECT_EQ(run.Status, 0) << command;
    EXPECT_EQ(run.Out.rfind(std::string("usage: merivo-tool ") + command + " ", 0), 0u) << run.Out;
    EXPECT_GT(run.Out.size(), 150u) << command << ": a description follows the usage";
  }
  // Help with no command lists the commands; one of them is checked.
  const TToolRun run = Tool({"--help"});
  EXPECT_EQ(run.Status, 0);
  EXPECT_NE(run.Out.find("fit-endoscope"), std::string::npos);
}

// ---- Reading ----

TEST_F(ToolCommand, InfoNamesTheBlockAndCountsWhatItHolds) {
  // The endoscope file is made by the tool itself, so info has a scope file to read.
  const std::string demo = MakeDemo(), scope = InFolder("scope.end");
  ASSERT_EQ(Tool({"endoscope-new", scope}).Status, 0);

  TToolRun run = Tool({"info", demo});
  EXPECT_EQ(run.Status, 0) << run.Err;
  // Each text is searched for anywhere in the output, so the order of the lines and anything
  // between them are free.
  for (const char* text : {"animation, version {E4979A98-9B64-40E4-B30F-2929A7113F9D} (newest)", "frames: 14",
                           "colon: 65 nodes, 8 rings per segment", "2 mesentery groups", "33 nodes stored per frame",
                           "links: 32", "mesentery texture: 12342 bytes", "background bitmap: none"})
    EXPECT_NE(run.Out.find(text), std::string::npos) << text << " in\n" << run.Out;

  run = Tool({"info", scope});
  EXPECT_EQ(run.Status, 0) << run.Err;
  // The factory scope's strip is 768 pixels wide: six 128-pixel depth-mark tiles.
  for (const char* text : {"endoscope, version {3261F260-71DC-11D3-B613-0060087BDD26} (newest)",
                           "links: 16 (4 in the angulation section), length 0.725 m", "768 x 128 pixels, 4 bits"})
    EXPECT_NE(run.Out.find(text), std::string::npos) << text << " in\n" << run.Out;
}

TEST_F(ToolCommand, AFileIsRecognisedByItsContentNotItsName) {
  // The names are swapped against the extensions: the animation ends in .end and the scope in
  // .mvo. Info must still name each by what it holds.
  const std::string demo = MakeDemo("looks-like-a-scope.end");
  const std::string scope = InFolder("looks-like-an-animation.mvo");
  ASSERT_EQ(Tool({"endoscope-new", scope}).Status, 0);
  EXPECT_NE(Tool({"info", demo}).Out.find(": animation,"), std::string::npos);
  EXPECT_NE(Tool({"info", scope}).Out.find(": endoscope,"), std::string::npos);
}

TEST_F(ToolCommand, UnreadableFilesFailWithTheUsersSentence) {
  const std::string garbage = InFolder("garbage.mvo"), shortFile = InFolder("short.mvo");
  // The 64-byte file and the 3-byte file give different sentences: the first is reported as an
  // unrecognised format, the second as a loading error. The message for the missing file names its
  // path.
  WriteFile(garbage, std::string(64, 'x'));
  WriteFile(shortFile, "abc");
  struct TCase {
    std::string File;
    std::string Sentence;
  };
  const TCase cases[] = {
      {garbage, "Unrecognised data format. File name='" + garbage + "'.\n"},
      {shortFile, "Loading error."},
      {InFolder("missing.mvo"), "File name='" + InFolder("missing.mvo") + "'"},
  };
  // Both reading commands must fail with status 1 and write nothing to standard output.
  for (const TCase& c : cases)
    for (const char* command : {"info", "dump"}) {
      const TToolRun run = Tool({command, c.File});
      EXPECT_EQ(run.Status, 1) << command << " " << c.File;
      EXPECT_NE(run.Err.find(c.Sentence), std::string::npos) << run.Err;
      EXPECT_TRUE(run.Out.empty());
    }
}

TEST_F(ToolCommand, DumpGivesTheWholeAnimationAsJson) {
  const std::string demo = MakeDemo();
  const TToolRun run = Tool({"dump", demo});
  ASSERT_EQ(run.Status, 0) << run.Err;
  // Parsing throws if standard output holds anything but valid JSON. The same file, loaded in
  // process, supplies the values to compare.
  const nlohmann::json dump = nlohmann::json::parse(run.Out);
  auto animation = LoadAnimation(demo);

  EXPECT_EQ(dump["block"], "animation");
  EXPECT_EQ(dump["newestVersion"], true);
  EXPECT_EQ(dump["colonNodeCount"], 65);
  EXPECT_EQ(dump["endoscopeNodeCount"], 33);
  ASSERT_EQ(dump["frames"].size(), 14u);
  const nlohmann::json& root = dump["frames"][0];
  EXPECT_EQ(root["links"].size(), 16u);
  EXPECT_EQ(root["links"][0], 1) << "the root's Push in";
  EXPECT_EQ(root["links"][1], -1);
  EXPECT_EQ(root["text"], animation->GetFrames().GetRoot()->Text);
  EXPECT_EQ(root["state"]["colonPlacements"].size(), 65u);
  EXPECT_EQ(root["state"]["endoscopePlacements"].size(), 33u);
  const TPlacement node7 = animation->GetFrames().GetRoot()->State.ColonPlacements[7];
  // Floats are compared exactly after get<float>, so the dump must write enough digits for each
  // single to read back unchanged.
  EXPECT_EQ(root["state"]["colonPlacements"][7]["position"][0].get<float>(), node7.Position.X);
  EXPECT_EQ(root["state"]["colonPlacements"][7]["direction"][1].get<float>(), node7.Direction.Y);
  // Compared with the double 0.04. The single nearest 0.04 must be written as "0.04", its shortest
  // decimal, and not as its longer exact expansion.
  EXPECT_EQ(root["state"]["insertionDepth"], 0.04) << "the shortest decimal of the single";
  EXPECT_EQ(dump["colonTemplate"]["ringPositions"].size(), 9u);
  EXPECT_EQ(dump["colonTemplate"]["ringProfiles"].size(), 8u);
  EXPECT_EQ(dump["mesenteryGroups"].size(), 2u);
  EXPECT_EQ(dump["endoscope"]["parameters"]["numLinks"], 32);
  EXPECT_EQ(dump["endoscope"]["nodes"].size(), 33u);
  EXPECT_EQ(dump["endoscope"]["links"].size(), 32u);

  // The wall texture is summarised by the size and SHA-256 of its encoded bytes. They are
  // recomputed here from a freshly made texture, so the demo must embed exactly those bytes.
  const Bytes wall = samples::MakeColonWallTexture().EncodedBytes();
  EXPECT_EQ(dump["colonWallTexture"]["size"], wall.size());
  EXPECT_EQ(dump["colonWallTexture"]["sha256"], tool::Sha256Hex(wall));
  EXPECT_EQ(dump["backgroundBitmap"]["size"], 0);
  EXPECT_EQ(dump["backgroundBitmap"]["sha256"], "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(dump["font"]["name"], "Verdana");
}

TEST_F(ToolCommand, DumpOfAnEndoscopeFileIsTheWholeBlock) {
  const std::string scope = InFolder("scope.end");
  ASSERT_EQ(Tool({"endoscope-new", scope}).Status, 0);
  const TToolRun run = Tool({"dump", scope});
  ASSERT_EQ(run.Status, 0) << run.Err;
  // An endoscope file dumps as its own block: 17 nodes for 16 links, and its parameters as plain
  // numbers.
  const nlohmann::json dump = nlohmann::json::parse(run.Out);
  EXPECT_EQ(dump["block"], "endoscope");
  EXPECT_EQ(dump["endoscope"]["parameters"]["stretchingCoefficient"], 11800);
  EXPECT_EQ(dump["endoscope"]["parameters"]["nodeMass"], 0.0082);
  EXPECT_EQ(dump["endoscope"]["nodes"].size(), 17u);
  EXPECT_EQ(dump["endoscope"]["textureStrip"]["width"], 768);
  // Only the digest's length is checked: 64 hex characters for 32 bytes.
  EXPECT_EQ(dump["endoscope"]["textureStrip"]["sha256"].get<std::string>().size(), 64u);
}

// ---- Making files ----

TEST_F(ToolCommand, EndoscopeNewWritesTheFactoryScopeWithDepthMarks) {
  const std::string scope = InFolder("scope.end");
  const TToolRun run = Tool({"endoscope-new", scope});
  ASSERT_EQ(run.Status, 0) << run.Err;
  TEndoscope endoscope;
  // The file is read back directly into a TEndoscope, without the tool.
  LoadObjectFromFile(scope, FileShareMode::DenyWrite, [&](IStream& s) { endoscope.LoadFromStream(s); });
  EXPECT_EQ(endoscope.GetParameters(), DefaultEndoscopeParameters);
  // The arguments are tile count, first number and step, as the strip tests show: here six tiles
  // reading 20, 30 and so on up to 70.
  EXPECT_EQ(endoscope.GetTextureStrip(), samples::MakeDepthMarkStrip(6, 20, 10));
  // Node 0 keeps the default placement: the file stores no laid-out shape.
  EXPECT_EQ(endoscope.GetNode(0).Placement, TPlacement{}) << "New places no node";
}

TEST_F(ToolCommand, NewMakesTheEditorsNewAnimation) {
  const std::string scope = InFolder("scope.end"), wall = InFolder("wall.bmp"), out = InFolder("new.mvo");
  ASSERT_EQ(Tool({"endoscope-new", scope}).Status, 0);
  // The wall bytes are not a picture. New embeds them unread, which is checked below through the
  // stream size.
  const std::string wallBytes = "not even a picture: the bytes are only embedded";
  WriteFile(wall, wallBytes);
  const TToolRun run = Tool({"new", "--endoscope", scope, "--wall-texture", wall, out});
  ASSERT_EQ(run.Status, 0) << run.Err;
  auto animation = LoadAnimation(out);
  // One frame, and as many colon nodes as the factory scope has nodes, 17.
  EXPECT_EQ(animation->GetFrames().GetCount(), 1);
  EXPECT_EQ(animation->GetColonNodeCount(), 17);
  EXPECT_EQ(animation->GetEndoscopeNodeCount(), 17);
  EXPECT_EQ(animation->EndoscopeFileName, scope);
  EXPECT_FALSE(animation->HasMesenteryTexture);
  EXPECT_EQ(GetStreamSize(*animation->GetColonWallTextureData()), static_cast<int32_t>(wallBytes.size()));
  const TFrameState& root = animation->GetFrames().GetRoot()->State;
  // In the root frame, colon node 16 lies at y = 0.2 and the scope's first node at y = -0.2.
  EXPECT_NEAR(root.ColonPlacements[16].Position.Y, 0.2f, 1e-6f);
  EXPECT_EQ(root.EndoscopePlacements[0].Position, (TVector3D{0, -0.2f, 0}));
}

// out is filled with known text first, and after each failing case it must still hold that text.
TEST_F(ToolCommand, NewThatFailsSaysWhyAndLeavesTheOldFile) {
  const std::string scope = InFolder("scope.end"), wall = InFolder("wall.bmp"), out = InFolder("old.mvo");
  ASSERT_EQ(Tool({"endoscope-new", scope}).Status, 0);
  WriteFile(wall, "wall");
  WriteFile(out, "the old file");
  struct TCase {
    std::vector<std::string> Args;
    const char* Sentence;
  };
  const TCase cases[] = {
      {{"new", "--endoscope", InFolder("none.end"), "--wall-texture", wall, out}, "Failed to load endoscope file."},
      {{"new", "--endoscope", wall, "--wall-texture", wall, out}, "Failed to load endoscope file."},
      {{"new", "--endoscope", scope, "--wall-texture", InFolder("none.bmp"), out},
       "Failed to load colon wall texture file."},
      {{"new", "--endoscope", scope, "--wall-texture", wall, "--mesentery-texture", InFolder("none.bmp"), out},
       "Failed to load mesentery texture file."},
  };
  for (const TCase& c : cases) {
    const TToolRun run = Tool(c.Args);
    EXPECT_EQ(run.Status, 1);
    // rfind(x, 0) == 0 means Err begins with the sentence; more text may follow it.
    EXPECT_EQ(run.Err.rfind(c.Sentence, 0), 0u) << run.Err;
    EXPECT_EQ(ReadFile(out), "the old file");
  }
}

TEST_F(ToolCommand, AFileThatCannotBeWrittenFailsCleanly) {
  // The parent folder does not exist. Creating the file fails, and the tool must not make the
  // folder.
  const TToolRun run = Tool({"demo", InFolder("no-such-folder/demo.mvo")});
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Err.rfind("Error creating file.", 0), 0u) << run.Err;
  EXPECT_FALSE(std::filesystem::exists(Folder / "no-such-folder"));
}

// ---- Changing animations ----

// What the tool must have done to frame Index, worked out in-process.
template <class TChange>
TFrameState ExpectedFrame(const std::string& File, int32_t Index, TChange Change) {
  // Loads a fresh copy and applies the frame to the live models. It then runs Change and captures
  // the models back into the frame, returning the resulting snapshot for comparison with what the
  // tool saved.
  auto animation = LoadAnimation(File);
  TColonoscopySequenceNode& frame = *animation->GetFrames().GetFrame(Index);
  animation->ApplyFrame(frame);
  Change(*animation, frame);
  animation->CaptureFrame(frame);
  return frame.State;
}

// Compares the raw bytes of the whole snapshot, so every field must match bit for bit.
void ExpectSameState(const TFrameState& A, const TFrameState& B) {
  EXPECT_EQ(std::memcmp(&A, &B, sizeof A), 0) << "the frame snapshots differ";
}

TEST_F(ToolCommand, FitEndoscopeLaysTheFramesScopeAlongItsColon) {
  const std::string demo = MakeDemo(), out = InFolder("fitted.mvo");
  const Bytes before = BytesOfFile(demo);
  // Sets the frame's depth to 0.3 and its EndoscopeFromColon flag, then lays the scope along the
  // colon at that depth, matching the tool's --depth 0.3.
  const TFrameState expected = ExpectedFrame(demo, 2, [](TColonoscopySequence& a, TColonoscopySequenceNode& f) {
    f.State.InsertionDepth = 0.3f;
    f.State.EndoscopeFromColon = 1;
    TColonoscopy::CalculateEndoscopeFromColon(a.GetEndoscope(), a.GetColon(), 0.3f);
  });

  const TToolRun run = Tool({"fit-endoscope", demo, "--frame", "2", "--depth", "0.3", "--out", out});
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(BytesOfFile(demo), before) << "with --out the input stays as it was";
  auto fitted = LoadAnimation(out);
  auto original = LoadAnimation(demo);
  ExpectSameState(fitted->GetFrames().GetFrame(2)->State, expected);
  // Frames next to 2, and the last one, 13, must come through untouched.
  for (int32_t f : {0, 1, 3, 13}) ExpectSameState(fitted->GetFrames().GetFrame(f)->State, original->GetFrames().GetFrame(f)->State);

  // Without --out, in place.
  ASSERT_EQ(Tool({"fit-endoscope", demo, "--frame", "2", "--depth", "0.3"}).Status, 0);
  // The in-place run on the unchanged input must give exactly the bytes of the --out run.
  EXPECT_EQ(BytesOfFile(demo), BytesOfFile(out));
}

TEST_F(ToolCommand, SimulateRunsTheEditorsUpdatesOnTheFrame) {
  const std::string demo = MakeDemo();
  // Maps each word passed to --mode onto the mode run in process.
  const struct {
    const char* Name;
    TSimulationMode Mode;
  } modes[] = {{"colon", smColon}, {"endoscope", smEndoscope}, {"both", smEndoscopeAndColon}};
  for (const auto& mode : modes) {
    SCOPED_TRACE(mode.Name);
    const std::string out = InFolder(std::string(mode.Name) + ".mvo");
    // Three updates in process, matching --updates 3.
    const TFrameState expected = ExpectedFrame(demo, 5, [&](TColonoscopySequence& a, TColonoscopySequenceNode&) {
      for (int update = 0; update < 3; ++update) SimulateUpdate(a.GetColon(), a.GetEndoscope(), mode.Mode);
    });
    const TToolRun run =
        Tool({"simulate", demo, "--frame", "5", "--mode", mode.Name, "--updates", "3", "--out", out});
    ASSERT_EQ(run.Status, 0) << run.Err;
    auto simulated = LoadAnimation(out);
    ExpectSameState(simulated->GetFrames().GetFrame(5)->State, expected);
    // Keeps the comparison from passing trivially: the expected state must differ from the frame
    // as stored.
    EXPECT_FALSE(std::memcmp(&expected, &LoadAnimation(demo)->GetFrames().GetFrame(5)->State, sizeof expected) == 0)
        << "the models moved";
  }
}

TEST_F(ToolCommand, AFailingSimulationSaysSoAndSavesNothing) {
  // A scope without mass cannot be moved.
  const std::string broken = InFolder("broken.mvo"), out = InFolder("out.mvo");
  {
    // Made in a block of its own, so the loaded animation is gone before the tool opens the file.
    // Only the node mass is changed before saving.
    auto animation = LoadAnimation(MakeDemo());
    TEndoscopeParameters parameters = animation->GetEndoscope().GetParameters();
    parameters.NodeMass = 0;
    animation->GetEndoscope().SetParameters(parameters);
    SaveObjectToFile(broken, FileShareMode::Exclusive, [&](IStream& s) { animation->SaveToStream(s); });
  }
  const Bytes before = BytesOfFile(broken);
  // Both modes that move the scope are tried, with and without --out. Neither may change
  // broken.mvo or create out.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"simulate", broken, "--frame", "3", "--mode", "endoscope", "--updates", "2"},
           {"simulate", broken, "--frame", "3", "--mode", "both", "--updates", "2", "--out", out}}) {
    const TToolRun run = Tool(args);
    EXPECT_EQ(run.Status, 1);
    // The whole of standard error must be exactly this sentence and its newline.
    EXPECT_EQ(run.Err, "Simulation error - occurred whilst calculating new node positions. Simulation disabled.\n");
    EXPECT_EQ(BytesOfFile(broken), before);
    EXPECT_FALSE(std::filesystem::exists(out));
  }
}

// An index past the end fails with status 1, unlike the negative index in the wrong-use test. The
// bound depends on what the file holds.
TEST_F(ToolCommand, AFrameOrSegmentThatIsNotThereFailsAndChangesNothing) {
  const std::string demo = MakeDemo();
  const Bytes before = BytesOfFile(demo);
  const std::vector<std::vector<std::string>> cases = {
      {"fit-endoscope", demo, "--frame", "14", "--depth", "0.2"},
      {"simulate", demo, "--frame", "99", "--mode", "colon", "--updates", "1"},
      {"insert-node", demo, "--segment", "64"},
  };
  for (const auto& args : cases) {
    const TToolRun run = Tool(args);
    EXPECT_EQ(run.Status, 1) << args[0];
    EXPECT_EQ(run.Err.rfind("Invalid argument. There is no ", 0), 0u) << run.Err;
    EXPECT_EQ(BytesOfFile(demo), before);
  }
  // The message gives the valid range: 14 frames run from 0 to 13.
  EXPECT_EQ(Tool(cases[0]).Err, "Invalid argument. There is no frame 14; the animation has 14 frames (0 to 13).\n");
}

TEST_F(ToolCommand, InsertNodeSplitsTheSegmentInEveryFrame) {
  const std::string scope = InFolder("scope.end"), wall = InFolder("wall.bmp"), file = InFolder("new.mvo");
  ASSERT_EQ(Tool({"endoscope-new", scope}).Status, 0);
  WriteFile(wall, "wall");
  ASSERT_EQ(Tool({"new", "--endoscope", scope, "--wall-texture", wall, file}).Status, 0);
  // The root state is copied before the insert, so it can be compared with the state after it.
  const TFrameState old = LoadAnimation(file)->GetFrames().GetRoot()->State;

  const TToolRun run = Tool({"insert-node", file, "--segment", "3"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  auto animation = LoadAnimation(file);
  // Splitting segment 3 puts a node at index 4, midway in y between old nodes 3 and 4 and in the
  // free state. Later nodes shift up by one, so old node 16 is now 17.
  EXPECT_EQ(animation->GetColonNodeCount(), 18);
  const TFrameState& now = animation->GetFrames().GetRoot()->State;
  EXPECT_EQ(now.ColonPlacements[4].Position.Y, (old.ColonPlacements[3].Position.Y + old.ColonPlacements[4].Position.Y) / 2);
  EXPECT_EQ(now.ColonNodeStates[4], ColonNodeFree);
  EXPECT_EQ(now.ColonPlacements[17].Position, old.ColonPlacements[16].Position);
}

// The demo already holds 65 colon nodes. A 66th is refused and the file is left byte for byte as
// it was.
TEST_F(ToolCommand, InsertNodeRefusesTheSixtySixthNode) {
  const std::string demo = MakeDemo();
  const Bytes before = BytesOfFile(demo);
  const TToolRun run = Tool({"insert-node", demo, "--segment", "10"});
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Err, "No more colon nodes may be created.\n");
  EXPECT_EQ(BytesOfFile(demo), before);
}

TEST_F(ToolCommand, ChangingCommandsRefuseAnEndoscopeFile) {
  const std::string scope = InFolder("scope.end");
  ASSERT_EQ(Tool({"endoscope-new", scope}).Status, 0);
  const Bytes before = BytesOfFile(scope);
  // A changing command given an endoscope file fails with a sentence naming what the file holds,
  // and leaves the file unchanged.
  const TToolRun run = Tool({"insert-node", scope, "--segment", "1"});
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Err.rfind("Unrecognised data format. The file holds an endoscope, not an animation.", 0), 0u) << run.Err;
  EXPECT_EQ(BytesOfFile(scope), before);
}

}  // namespace
}  // namespace merivo::testing
