/*
 * Checks the layer rule on the real source tree, where each breach becomes its own failure, and
 * checks the parts of the check on made-up input. IncludedPath is tried on sample lines. The
 * LayerBreaches fixture writes small trees of two-line files into a scratch folder made in SetUp
 * and removed in TearDown. On those trees it checks the report text and order, the folders that
 * may include anything, and the single report of an unknown src folder.
 */
#include "IncludeLayers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/AnimationTestSupport.h"

namespace merivo::layers {
namespace {

TEST(SourceTree, NoFolderIncludesAHigherLayer) {
  const std::vector<std::string> breaches = FindLayerBreaches(MERIVO_SOURCE_DIR);
  // Each breach is reported separately, so a failing run lists every offending line.
  for (const std::string& breach : breaches) ADD_FAILURE() << breach;
  EXPECT_TRUE(breaches.empty());
}

TEST(IncludeLines, GiveTheIncludedPath) {
  struct TCase {
    const char* Line;
    std::optional<std::string> Path;
  };
  // A commented-out include starts with '/', not '#', so it yields nothing, and a macro include
  // has neither quote nor angle bracket.
  const TCase cases[] = {
      {"#include \"graphics/GraphicsDevice.h\"", "graphics/GraphicsDevice.h"},
      {"  #  include <scene/SceneLayer.h>  // why", "scene/SceneLayer.h"},
      {"#include <QImage>", "QImage"},
      {"// #include \"graphics/GraphicsDevice.h\"", std::nullopt},
      {"#pragma once", std::nullopt},
      {"#include \"unterminated", std::nullopt},
      {"#include MACRO_NAME", std::nullopt},
  };
  for (const TCase& c : cases) EXPECT_EQ(c.Path, IncludedPath(c.Line)) << c.Line;
}

// A small tree of one-line files, each including Included.
struct TTreeFile {
  // The file's path relative to the scratch root, such as "src/maths/Low.h".
  const char* Path;
  // The path written between quotes in the file's one include.
  const char* Included;
};

class LayerBreaches : public ::testing::Test {
 protected:
  void SetUp() override { root = testing::ScratchFolder("layers"); }
  void TearDown() override { std::filesystem::remove_all(root); }
  std::vector<std::string> BreachesOf(const std::vector<TTreeFile>& Files) {
    for (const TTreeFile& file : Files) {
      const std::filesystem::path path = std::filesystem::path(root) / file.Path;
      std::filesystem::create_directories(path.parent_path());
      std::ofstream(path) << "#pragma once\n#include \"" << file.Included << "\"\n";
    }
    return FindLayerBreaches(root);
  }
  std::string root;
};

TEST_F(LayerBreaches, NameTheFileTheLineAndBothLayers) {
  // The graphics, transport and playerscene files include lower layers and so pass; deep files
  // rank by their second path segment.
  const std::vector<std::string> breaches = BreachesOf({
      {"src/maths/Low.h", "graphics/High.h"},
      {"src/graphics/High.cpp", "maths/Low.h"},
      {"src/viewer/internal/Deep.cpp", "editor/Editor.h"},
      {"src/transport/Proxy.cpp", "taskmodule/TaskModuleInterfaces.h"},
      {"src/transport/internal/Stub.cpp", "ui/Dialogs.h"},
      {"tests/sequence/SequenceTest.cpp", "playerscene/PlayerScene.h"},
      {"tests/playerscene/SceneTest.cpp", "sequence/ColonoscopySequence.h"},
  });
  EXPECT_EQ((std::vector<std::string>{
                "src/maths/Low.h:2: maths includes graphics/High.h, from the higher layer graphics",
                "src/transport/internal/Stub.cpp:2: transport includes ui/Dialogs.h, from the higher layer ui",
                "src/viewer/internal/Deep.cpp:2: viewer includes editor/Editor.h, from the higher layer editor",
                "tests/sequence/SequenceTest.cpp:2: sequence includes playerscene/PlayerScene.h, from the higher "
                "layer playerscene",
            }),
            breaches);
}

TEST_F(LayerBreaches, ProgramsTestSupportAndLibrariesMayIncludeAnything) {
  // apps has no rank, support and tool under tests are not layers, and support/ and QtCore/ name
  // no layer, so nothing is reported.
  EXPECT_EQ(std::vector<std::string>{}, BreachesOf({
                                            {"apps/merivo-player/main.cpp", "viewer/PlayerWindow.h"},
                                            {"tests/support/FakeDialogs.h", "ui/Dialogs.h"},
                                            {"tests/tool/ToolTest.cpp", "graphics/OffscreenRenderer.h"},
                                            {"tests/maths/VectorsTest.cpp", "support/MathsPrinting.h"},
                                            {"src/foundation/Text.cpp", "QtCore/QString"},
                                        }));
}

TEST_F(LayerBreaches, AFolderOfTheSourcesOutsideTheOrderIsReportedOnce) {
  // Both gadgets files give the same error text and only the first is kept; neither file's include
  // is checked.
  EXPECT_EQ((std::vector<std::string>{"src/gadgets is not a layer: give it its place in the layer order"}),
            BreachesOf({{"src/gadgets/A.cpp", "maths/Vectors.h"}, {"src/gadgets/B.cpp", "maths/Vectors.h"}}));
}

}  // namespace
}  // namespace merivo::layers
