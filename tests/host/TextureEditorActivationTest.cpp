// The endoscope texture editor as another program reaches it: by its class
// identifier through the class registry, which has the session bus start
// the editor. The editor serves the texture editor while the caller holds
// it and ends by itself once the caller lets go, as long as no host made
// its window. The editor here answers its dialogs itself (ScriptedEditor.cpp).
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFileInfo>
#include <QProcess>

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "ProcessEnd.h"
#include "endoscope/EndoscopeTextureInterfaces.h"
#include "foundation/BitmapImage.h"
#include "platform/ClassRegistry.h"
#include "support/ScratchFolder.h"
#include "taskmodule/TaskModuleInterfaces.h"
#include "transport/LocalServerActivation.h"
#include "transport/RemoteClassObjects.h"

namespace merivo::testing {
namespace {

using namespace std::chrono_literals;

constexpr TGUID EditorClass = MakeGUID("{257D73EC-D556-467F-9A0A-D663152D7C6F}");
const QString EditorBusName = QStringLiteral("com.talvane.MerivoTest.ScriptedEditor");
// A bound, not a pause: an editor that needs longer has failed. Its end
// must come well within the minute after which a start nobody uses ends
// anyway, or an editor kept alive by mistake would pass.
constexpr auto ProgramBound = 30s;

int RunEditor(const QString& Switch) {
  QProcess process;
  process.setProcessChannelMode(QProcess::ForwardedChannels);
  process.start(MERIVO_SCRIPTED_EDITOR, {Switch});
  if (!process.waitForFinished(int(std::chrono::milliseconds(ProgramBound).count()))) {
    process.kill();
    process.waitForFinished();
    return -1;
  }
  return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// A caller's textures: the strip it hands the editor, and what came back.
class TTextureData : public TComObject<IEndoscopeTextureData> {
 public:
  HRESULT Reserved3() override { return E_NOTIMPL; }
  HRESULT GetData(IStream* Stream) override {
    Strip.SaveToStream(*Stream);
    return S_OK;
  }
  HRESULT SetData(IStream* Stream) override {
    ++SetCalls;
    Stream->Seek(0, STREAM_SEEK_SET, nullptr);
    Returned.LoadFromStream(*Stream);
    return S_OK;
  }
  TBitmapImage Strip;
  TBitmapImage Returned;
  int SetCalls = 0;
};

// Two tiles of 128 x 128, a colour each.
TBitmapImage TwoTileStrip() {
  std::vector<uint8_t> rgba(size_t(256) * 128 * 4);
  for (size_t pixel = 0; pixel < rgba.size() / 4; ++pixel) {
    const bool left = pixel % 256 < 128;
    rgba[pixel * 4 + 0] = left ? 200 : 20;
    rgba[pixel * 4 + 1] = 90;
    rgba[pixel * 4 + 2] = left ? 30 : 220;
    rgba[pixel * 4 + 3] = 255;
  }
  return TBitmapImage::FromPixels(256, 128, rgba);
}

class TextureEditorActivation : public TScratchFolderTest {
 protected:
  void SetUp() override {
    TScratchFolderTest::SetUp();
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "run under with-session-bus.sh";
    ASSERT_EQ(0, RunEditor("/RegServer"));
  }
  void TearDown() override {
    EXPECT_EQ(0, RunEditor("/UnregServer"));
    TScratchFolderTest::TearDown();
  }

  template <class I>
  ComPtr<I> Create(const TGUID& Clsid, const TGUID& Iid, pid_t& Server) {
    ComPtr<I> object = CreateComObject<I>(Clsid, Iid);
    EXPECT_TRUE(object) << activator.LastFailure().toStdString();
    Server = pid_t(QDBusConnection::sessionBus().interface()->servicePid(activator.LastPeer()).value());
    return object;
  }

  TDBusLocalServerActivator activator{QDBusConnection::sessionBus(), ConnectRemoteClassObject};
  TLocalServerActivation installed{activator};
};

TEST_F(TextureEditorActivation, RegistersBothClassesOfTheEditor) {
  const TLocalServer server{QFileInfo(MERIVO_SCRIPTED_EDITOR).canonicalFilePath().toStdString(),
                            EditorBusName.toStdString()};
  EXPECT_EQ(server, RegisteredLocalServer(EditorClass));
  EXPECT_EQ(server, RegisteredLocalServer(CLSID_EndoscopeTextureEditor));
}

TEST_F(TextureEditorActivation, TheStartedEditorEditsTheCallersTexturesAndEndsWhenReleased) {
  pid_t server = 0;
  ComPtr<IEndoscopeTextureEditor> editor =
      Create<IEndoscopeTextureEditor>(CLSID_EndoscopeTextureEditor, IID_IEndoscopeTextureEditor, server);
  ASSERT_TRUE(editor);
  ASSERT_NE(0, server);
  EXPECT_NE(QCoreApplication::applicationPid(), server);
  EXPECT_EQ(QFileInfo(MERIVO_SCRIPTED_EDITOR).canonicalFilePath(),
            QFileInfo(QString("/proc/%1/exe").arg(server)).canonicalFilePath());

  // The dialog reads the caller's strip and, confirmed as it stands, hands
  // the same strip back.
  auto data = MakeComObject<TTextureData>();
  data->Strip = TwoTileStrip();
  ASSERT_EQ(S_OK, editor->Edit(0, data.Get()));
  ASSERT_EQ(1, data->SetCalls);
  EXPECT_EQ(256, data->Returned.Width());
  EXPECT_TRUE(data->Strip == data->Returned);

  editor.Reset();
  EXPECT_TRUE(WaitForProcessEnd(server, ProgramBound)) << "the editor did not end";
  EXPECT_FALSE(QDBusConnection::sessionBus().interface()->isServiceRegistered(EditorBusName));
}

TEST_F(TextureEditorActivation, AHostsModuleTakesTheNameAlongAndTheTexturesStayWithTheirCaller) {
  pid_t first = 0, moduleServer = 0, second = 0;
  ComPtr<IEndoscopeTextureEditor> editor =
      Create<IEndoscopeTextureEditor>(CLSID_EndoscopeTextureEditor, IID_IEndoscopeTextureEditor, first);
  ASSERT_TRUE(editor);

  // A host makes the task module: the editor running already serves it and
  // gives up its name, so the next caller starts an editor of its own.
  ComPtr<ITaskModule> module = Create<ITaskModule>(EditorClass, IID_ITaskModule, moduleServer);
  ASSERT_TRUE(module);
  EXPECT_EQ(first, moduleServer);
  ComPtr<IEndoscopeTextureEditor> another =
      Create<IEndoscopeTextureEditor>(CLSID_EndoscopeTextureEditor, IID_IEndoscopeTextureEditor, second);
  ASSERT_TRUE(another);
  EXPECT_NE(first, second);

  // The first caller's editor still answers in the program that gave up the name.
  auto data = MakeComObject<TTextureData>();
  EXPECT_EQ(S_OK, editor->Edit(0, data.Get()));
  EXPECT_EQ(1, data->SetCalls);

  // No host made a window: each program ends once its callers let go.
  another.Reset();
  EXPECT_TRUE(WaitForProcessEnd(second, ProgramBound)) << "the second editor did not end";
  editor.Reset();
  module.Reset();
  EXPECT_TRUE(WaitForProcessEnd(first, ProgramBound)) << "the first editor did not end";
}

}  // namespace
}  // namespace merivo::testing
