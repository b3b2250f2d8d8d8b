// Render controls as real widgets; the program runs under a virtual X server.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "foundation/ExceptionMessages.h"
#include "foundation/Exceptions.h"
#include "widgets/QtGraphicsContext.h"
#include "widgets/RenderControl.h"

namespace merivo {
namespace {

// Spins the event loop for at least the given time, in slices of at most 10 ms, so that show,
// resize and paint events Qt has posted reach the widgets before a test reads their state.
void Settle(int milliseconds = 50) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < milliseconds) QApplication::processEvents(QEventLoop::AllEvents, 10);
}

// What the owning window of the design does: makes the device on first need
// and lets each of its controls make and release its buffers.
class TOwner {
 public:
  // Places the controls side by side, 190 px apart and each 160x120, all on the one shared device.
  // The handlers are registered before the window is shown, so the first paint that Settle
  // delivers already finds them.
  explicit TOwner(int controls) {
    Window.resize(400, 200);
    for (int i = 0; i < controls; ++i) {
      auto* control = new TRenderControlWithObjectViewer(&Window);
      control->setGeometry(10 + 190 * i, 10, 160, 120);
      control->SetGraphicsDevice(&Device);
      Controls.push_back(control);
    }
    Device.AddRequireGraphicsHandler(this, [this] {
      ++Requires;
      // Initializes only a device that is neither made nor died, so a second require, or one after
      // the device died, only lets the controls rebuild their own buffers.
      if (!Device.GetInitialized() && !Device.GetGraphicsDied()) Device.Initialize(2, true, 0, Factory, false);
      for (auto* control : Controls) control->RequireGraphics();
    });
    Device.AddCleanUpGraphicsHandler(this, [this] {
      ++CleanUps;
      for (auto* control : Controls) control->CleanUpGraphics();
    });
    Window.show();
    Settle();
  }
  // Cleaning up first runs the clean-up handler while the controls still exist, so each releases
  // its buffers before it is deleted. Deleting the controls before Window is destroyed leaves no
  // double delete, because a deleted QObject detaches itself from its parent.
  ~TOwner() {
    Device.CleanUp();
    Device.RemoveRequireGraphicsHandler(this);
    Device.RemoveCleanUpGraphicsHandler(this);
    for (auto* control : Controls) delete control;
    Device.Destroy();
  }

  // Members are destroyed in reverse order, so Window goes before Device and Device before
  // Factory.
  TQtGraphicsContextFactory Factory;
  TGraphicsDevice Device;
  QWidget Window;
  std::vector<TRenderControlWithObjectViewer*> Controls;
  int Requires = 0, CleanUps = 0;
};

// Compares through rgb(), which reports full alpha, so alpha differences are ignored. An empty
// image counts as a match.
bool AllPixels(const QImage& picture, QColor colour) {
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      if (picture.pixelColor(x, y).rgb() != colour.rgb()) return false;
    }
  }
  return true;
}

// TColor keeps red in its lowest byte, so 0x800000 is a dark blue and gets white text, while the
// grey 0x808080 gets black.
TEST(RenderControl, ContrastColours) {
  struct {
    TColor colour;
    QColor text;
  } cases[] = {{0x000000, Qt::white}, {0x800000, Qt::white}, {0xFFFFFF, Qt::black},
               {clBtnFace, Qt::black}, {0x808080, Qt::black}};
  for (const auto& c : cases) EXPECT_EQ(TRenderControl::ContrastColour(c.colour), c.text) << c.colour;
}

// A died device makes the control paint its placeholder, whose words are drawn in the contrast
// colour on the control's colour.
TEST(RenderControl, PlaceholdersNameTheStateOnTheControlsColour) {
  TOwner owner(1);
  TRenderControl& control = *owner.Controls[0];
  control.SetColor(0x800000);  // navy
  owner.Device.SetGraphicsDied(true);
  const QImage shown = control.grabFramebuffer().convertToFormat(QImage::Format_RGB32);
  const QImage died = control.PlaceholderPicture(true);
  EXPECT_EQ(shown, died);
  // The colour 0x800000 becomes QColor(0, 0, 0x80): its bytes swap in the conversion, and a corner
  // pixel holds no text.
  EXPECT_EQ(shown.pixelColor(shown.width() - 1, shown.height() - 1), QColor(0, 0, 0x80));
  int white = 0;
  // The words sit in the top-left band, so enough white pixels there show that the white contrast
  // text was drawn on navy.
  for (int y = 4; y < 24; ++y) {
    for (int x = 4; x < 120; ++x) white += shown.pixelColor(x, y) == QColor(Qt::white);
  }
  EXPECT_GT(white, 20);

  // A device that is alive but not made says so instead.
  TGraphicsDevice idle;
  control.SetGraphicsDevice(&idle);
  control.SetColor(0xFFFFFF);
  const QImage notInitialized = control.grabFramebuffer().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(notInitialized, control.PlaceholderPicture(true));
  EXPECT_NE(notInitialized, died);
  // The local idle device is destroyed before owner, so the control must point back at the shared
  // device before the test ends.
  control.SetGraphicsDevice(&owner.Device);
}

// (Qt paints no widget of size 0: the design's zero-size cases cannot arise.)
TEST(RenderControl, PaintingWithoutADeviceIsAProgramError) {
  std::vector<std::string> failures;
  // The handler is static, so it is cleared again before failures goes out of scope, or later
  // tests would write into a dead vector.
  TRenderControl::SetPaintFailureHandler([&](std::exception_ptr failure) {
    failures.push_back(GetExceptionMessage(failure));
  });
  TRenderControl control;
  control.resize(50, 30);
  control.show();
  Settle();
  // Grabbing forces a paint, and that paint reports its failure through the handler.
  control.grabFramebuffer();
  TRenderControl::SetPaintFailureHandler(nullptr);
  ASSERT_FALSE(failures.empty());
  EXPECT_NE(failures.front().find("GraphicsDevice property is not set in object of type TRenderControl."),
            std::string::npos)
      << failures.front();
}

TEST(RenderControl, APictureThatFailsToDrawShowsTheFailuresSentence) {
  std::vector<std::string> failures;
  TRenderControl::SetPaintFailureHandler([&](std::exception_ptr failure) {
    failures.push_back(GetExceptionMessage(failure));
  });
  TOwner owner(1);
  TRenderControl& control = *owner.Controls[0];
  control.SetColor(0xFFFFFF);
  // The exception leaves OnPaint. The control keeps its message as the failure text and shows the
  // placeholder instead, without marking the device as died.
  control.OnPaint = [](TRenderControl&) { throw E_ORV_InvalidArg("The colon has no nodes"); };
  const QImage failed = control.grabFramebuffer().convertToFormat(QImage::Format_RGB32);
  TRenderControl::SetPaintFailureHandler(nullptr);
  ASSERT_FALSE(failures.empty());
  EXPECT_EQ(control.GetFailureText().toStdString(), failures.back());
  EXPECT_NE(failures.back().find("The colon has no nodes"), std::string::npos);
  EXPECT_EQ(failed, control.PlaceholderPicture(true));
  EXPECT_FALSE(owner.Device.GetGraphicsDied()) << "the device itself is fine";

  // A paint that draws forgets the failure.
  control.OnPaint = [](TRenderControl& sender) {
    // Only TOwner's controls are painted here, and each of them is a
    // TRenderControlWithObjectViewer.
    static_cast<TRenderControlWithObjectViewer&>(sender).GetObjectViewer().ClearBackground();
  };
  EXPECT_TRUE(AllPixels(control.grabFramebuffer(), QColor(255, 255, 255)));
  EXPECT_TRUE(control.GetFailureText().isEmpty());

  // The owner may ask for the plain placeholder: the control's colour, no words.
  control.SetColor(0x000080);
  control.PaintPlaceholder(false);
  // TColor 0x000080 has its low byte zero and its third byte 0x80, so the grab is QColor(0x80, 0,
  // 0).
  EXPECT_TRUE(AllPixels(control.grabFramebuffer(), QColor(0x80, 0, 0)));
}

// The swap interval follows the device's VerticalSync at the moment the device is set: true gives
// 1 and false gives 0. The device never needs to be initialized for this.
TEST(RenderControl, TheWindowSwapsAtTheDevicesVerticalSync) {
  for (bool sync : {true, false}) {
    TGraphicsDevice device;
    device.VerticalSync = sync;
    TRenderControl control;
    control.SetGraphicsDevice(&device);
    EXPECT_EQ(control.format().swapInterval(), sync ? 1 : 0);
  }
}

TEST(RenderControl, TwoControlsShareOneDeviceAndEachShowsItsOwnPicture) {
  TOwner owner(2);
  // As a TColor, 0x0000FF puts 0xFF in the red byte, which is why the first grab is QColor(255, 0,
  // 0).
  owner.Controls[0]->SetColor(0x0000FF);  // red
  owner.Controls[1]->SetColor(0xFF0000);  // blue
  for (auto* control : owner.Controls) {
    control->OnPaint = [](TRenderControl& sender) {
      static_cast<TRenderControlWithObjectViewer&>(sender).GetObjectViewer().ClearBackground();
    };
  }
  const QImage first = owner.Controls[0]->grabFramebuffer();
  const QImage second = owner.Controls[1]->grabFramebuffer();
  EXPECT_TRUE(owner.Device.IsDeviceReady());
  EXPECT_TRUE(AllPixels(first, QColor(255, 0, 0)));
  EXPECT_TRUE(AllPixels(second, QColor(0, 0, 255)));
  // One context, two back buffers and two depth buffers.
  EXPECT_EQ(owner.Device.LiveResourceCount(), 4u);
}

TEST(RenderControl, ResizingCleansUpTheWholeLayerAndTheNextPaintRebuildsIt) {
  TOwner owner(2);
  for (auto* control : owner.Controls) {
    control->SetColor(0x00FF00);
    control->OnPaint = [](TRenderControl& sender) {
      static_cast<TRenderControlWithObjectViewer&>(sender).GetObjectViewer().ClearBackground();
    };
  }
  owner.Controls[0]->grabFramebuffer();
  ASSERT_TRUE(owner.Device.GetInitialized());
  const int cleanUps = owner.CleanUps;
  // Resizing one control fires the clean-up handler once. That uninitializes the shared device and
  // releases the other control's buffers as well.
  owner.Controls[0]->resize(100, 70);
  EXPECT_EQ(owner.CleanUps, cleanUps + 1);
  EXPECT_FALSE(owner.Device.GetInitialized());
  EXPECT_FALSE(owner.Controls[1]->GetGraphicsReady());
  // This grab runs the require handler, which makes the device and the buffers again.
  const QImage picture = owner.Controls[0]->grabFramebuffer();
  EXPECT_TRUE(owner.Device.IsDeviceReady());
  // The back surface is sized in device pixels, while the viewer keeps logical width, so a ratio
  // of 2 gives a back surface 200 wide and a viewer 100 wide.
  EXPECT_EQ(owner.Controls[0]->GetBackSurface()->GetWidth(),
            static_cast<int32_t>(100 * owner.Controls[0]->devicePixelRatioF()));
  EXPECT_TRUE(AllPixels(picture, QColor(0, 255, 0)));
  EXPECT_EQ(owner.Controls[0]->GetObjectViewer().Width, 100);
}

TEST(RenderControl, TheObjectViewerDrawsAFrame) {
  TOwner owner(1);
  auto& control = *owner.Controls[0];
  control.SetColor(0x000000);
  TGraphics3DScene scene;
  TGraphics3DFrame frame;
  TGraphics3DMesh& mesh = *frame.AddMesh();
  mesh.SetVertexCount(3);
  mesh.SetTriangleCount(1);
  mesh.SetVertex(0, MakeVertex({-0.5f, -0.5f, 0}, {0, 0, -1}, {0, 0}));
  mesh.SetVertex(1, MakeVertex({0.5f, -0.5f, 0}, {0, 0, -1}, {0, 0}));
  mesh.SetVertex(2, MakeVertex({0.0f, 0.5f, 0}, {0, 0, -1}, {0, 0}));
  mesh.SetTriangle(0, MakeTriangle(0, 1, 2));
  mesh.FrontFaces = mesh.BackFaces = 1;
  mesh.Colour = 0x00FFFF;  // yellow
  TGraphics3DObjectViewer& viewer = control.GetObjectViewer();
  // The camera sits at z = -2 looking along +z at the triangle in the z = 0 plane. With a parallel
  // projection the triangle covers the centre but not the corners.
  viewer.Camera = MakePlacement({0, 0, -2}, {0, 0, 1}, {0, 1, 0});
  viewer.Projection = TViewProjection::ParallelProjection;
  control.OnPaint = [&](TRenderControl&) {
    viewer.ClearBackground();
    viewer.DrawScene(scene, frame);
  };
  const QImage picture = control.grabFramebuffer();
  // The TColor 0x00FFFF is drawn as QColor(255, 255, 0), while a corner keeps the black
  // background.
  EXPECT_EQ(picture.pixelColor(picture.width() / 2, picture.height() / 2), QColor(255, 255, 0));
  EXPECT_EQ(picture.pixelColor(2, 2), QColor(0, 0, 0));
}

}  // namespace
}  // namespace merivo

int main(int argc, char** argv) {
  // Qt takes this attribute only if it is set before QApplication is constructed.
  QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
