// The sentences the user reads when a scene object refuses an argument: the
// class's own sentence, with nothing added.

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "foundation/ExceptionMessages.h"
#include "foundation/StreamTestSupport.h"
#include "scene/Graphics3DBitmap.h"
#include "scene/Graphics3DFrame.h"
#include "scene/ViewProjection.h"
#include "support/Sentences.h"

namespace merivo {
namespace {

using testing::SentenceOf;

// Each case triggers one refusal; SentenceOf runs the action and gives the sentence its failure
// produces, which must be the class's message alone.
TEST(SceneFailureSentences, AreTheDesignedOnes) {
  TGraphics3DMesh mesh;
  // Two vertices and one triangle put vertex index 2 and triangle index 1 just out of range.
  mesh.SetVertexCount(2);
  mesh.SetTriangleCount(1);
  TGraphics3DFrame frame;
  frame.AddMesh();
  TGraphics3DBitmap bitmap;
  // With a nonzero size, only the out-of-range fit can make UpdateScales fail.
  TViewProjection view;
  view.Width = 200;
  view.Height = 100;

  struct Case {
    const char* what;
    std::function<void()> action;
    std::string sentence;
  };
  // One ring is too few for tube normals, and a fresh memory stream is empty, so reading a picture
  // from it fails.
  const Case cases[] = {
      {"vertex index", [&] { mesh.GetVertex(2); }, "Invalid argument."},
      {"vertex index set", [&] { mesh.SetVertex(-1, {}); }, "Invalid argument."},
      {"triangle index", [&] { mesh.SetTriangle(1, {}); }, "Invalid argument."},
      {"negative count", [&] { mesh.SetVertexCount(-1); }, "Invalid argument."},
      {"normals of one ring", [&] { mesh.CalculateTubeNormals(2, 1, false); }, "Invalid argument."},
      {"disc of two segments", [&] { mesh.BuildDisc(2, DefaultPlacement, 1); }, "Invalid argument."},
      {"mesh index", [&] { frame.Meshes(1); }, "Invalid argument."},
      {"empty picture stream", [&] { bitmap.LoadFromStream(*CreateMemoryStream()); }, "Loading error."},
      {"view fit", [&] { view.ViewFit = 5; view.UpdateScales(); }, "Enumeration out of range."},
  };
  // The case name is printed so a failing sentence can be told apart.
  for (const Case& c : cases) EXPECT_EQ(c.sentence, SentenceOf(c.action)) << c.what;
}

}  // namespace
}  // namespace merivo
