// The endoscope texture editor as another program reaches it: the caller's
// data object goes along with Edit and is called back while the caller
// waits. Run in-process and across the session bus with one set of
// expectations.

#include <gtest/gtest.h>

#include "endoscope/EndoscopeTextureInterfaces.h"
#include "foundation/StreamIO.h"
#include "foundation/streams/MemoryStream.h"
#include "platform/ClassFactory.h"
#include "transport/RemoteClassObjects.h"
#include "transport/internal/RemoteObject.h"
#include "TransportTestSupport.h"

namespace merivo::testing {
namespace {

// The bytes of Stream from its start up to its position.
TBytes BytesBefore(IStream& Stream) {
  // Seeking by 0 from the current position only reports it, giving the number of bytes written so
  // far.
  uint64_t end = 0;
  Stream.Seek(0, STREAM_SEEK_CUR, &end);
  TBytes bytes(end);
  // Rewinds and reads those bytes from the start; at position 0 nothing is read and the result is
  // empty.
  Stream.Seek(0, STREAM_SEEK_SET, nullptr);
  if (end > 0) ReadBuffer(Stream, bytes.data(), static_cast<uint32_t>(end));
  return bytes;
}

// A caller's data object that keeps its strip in a byte array.
class TTextureData : public TComObject<IEndoscopeTextureData> {
 public:
  HRESULT Reserved3() override { return E_NOTIMPL; }
  HRESULT GetData(IStream* Stream) override {
    // A set GetFailure is returned before anything is written, so the stream stays empty.
    if (FAILED(GetFailure)) return GetFailure;
    if (!Bytes.empty()) WriteBuffer(*Stream, Bytes.data(), static_cast<uint32_t>(Bytes.size()));
    return S_OK;
  }
  HRESULT SetData(IStream* Stream) override {
    ++SetCalls;
    // The editor's answer was just written, so its whole content lies before the position.
    Bytes = BytesBefore(*Stream);
    return S_OK;
  }
  TBytes Bytes;
  HRESULT GetFailure = S_OK;
  int SetCalls = 0;
};

// Stands in for the dialog: reads the caller's strip, hands back an edited
// one (reversed, with a byte added) as the dialog's OK does.
class TStandInTextureEditor : public TComObject<IEndoscopeTextureEditor> {
 public:
  HRESULT Edit(TWindowHandle ParentWindow, IEndoscopeTextureData* Data) override {
    Parents.push_back(ParentWindow);
    if (!Data) return E_INVALIDARG;
    QString peer;
    uint64_t id = 0;
    DataWasProxy = transport::RemoteAddressOf(Data, peer, id);
    // Calls back into a reserved slot of the caller's object, to check its result crosses back.
    ReservedOfData = Data->Reserved3();
    ComPtr<IStream> current = CreateMemoryStream();
    const HRESULT read = Data->GetData(current.Get());
    // Any result other than S_OK goes back unchanged, and SetData is never called.
    if (read != S_OK) return read;
    Received = BytesBefore(*current);
    // {'B', 'M', 0x00, 0xFF, 0x10} becomes {0x10, 0xFF, 0x00, 'M', 'B', 0x42}.
    TBytes edited(Received.rbegin(), Received.rend());
    edited.push_back(0x42);
    ComPtr<IStream> answer = CreateMemoryStream();
    WriteBuffer(*answer, edited.data(), static_cast<uint32_t>(edited.size()));
    return Data->SetData(answer.Get());
  }
  HRESULT Reserved4() override { return E_NOTIMPL; }
  HRESULT Reserved5(TGUID* Value) override {
    // Clears Value even while failing, so the caller can see that an out value crossed back.
    if (Value) *Value = TGUID{};
    return E_NOTIMPL;
  }
  HRESULT Reserved6(const void*) override { return E_NOTIMPL; }

  std::vector<TWindowHandle> Parents;
  TBytes Received;
  HRESULT ReservedOfData = S_OK;
  bool DataWasProxy = false;
};

class TextureEditorAcrossProcesses : public ::testing::TestWithParam<TWiring> {
 public:
  void SetUp() override {
    if (GetParam() == TWiring::InProcess) {
      // In process the caller holds the served editor itself, with no transport or class object.
      editor = ComPtr<IEndoscopeTextureEditor>(served.Get());
      return;
    }
    transport = std::make_unique<TBusTaskModuleTransport>(false, QStringLiteral("com.talvane.MerivoTest.Textures"),
                                                          server);
    const ComPtr<TStandInTextureEditor> object = served;
    // Each instance made hands back the same served object, so the test can inspect what the
    // remote caller reached.
    auto factory = MakeComObject<TClassFactory>(
        [object] { return ComPtr<IUnknown>(static_cast<IEndoscopeTextureEditor*>(object.Get())); });
    ASSERT_EQ(S_OK, transport->RegisterClassObject(CLSID_EndoscopeTextureEditor, factory.Get(), TInstancing::Multiple));
    ComPtr<IClassFactory> classObject;
    // The client connection reaches the class object under the server connection's unique bus
    // name.
    ASSERT_EQ(S_OK, ConnectRemoteClassObject(client, server.baseService(), CLSID_EndoscopeTextureEditor,
                                             IID_IClassFactory, reinterpret_cast<void**>(classObject.Put())));
    ASSERT_EQ(S_OK, classObject->CreateInstance(nullptr, IID_IEndoscopeTextureEditor,
                                                reinterpret_cast<void**>(editor.Put())));
  }
  void TearDown() override {
    // The caller's reference goes first, then every served object, and only then the transport.
    editor.Reset();
    ReleaseEverythingServed({server, client});
    transport.reset();
  }

  ComPtr<TStandInTextureEditor> served = MakeComObject<TStandInTextureEditor>();
  ComPtr<IEndoscopeTextureEditor> editor;  // what the caller holds: served, or its proxy
  ComPtr<TTextureData> data = MakeComObject<TTextureData>();
  QDBusConnection server = NewBusConnection("textures-server");
  QDBusConnection client = NewBusConnection("textures-client");
  std::unique_ptr<TBusTaskModuleTransport> transport;
};

TEST_P(TextureEditorAcrossProcesses, EditReadsTheCallersStripAndHandsBackTheEditedOne) {
  ASSERT_TRUE(editor);
  data->Bytes = {'B', 'M', 0x00, 0xFF, 0x10};
  // A handle wider than 32 bits checks that the full value crosses.
  const TWindowHandle parent = 0x1234'5678'9ABC'DEF0;

  EXPECT_EQ(S_OK, editor->Edit(parent, data.Get()));
  EXPECT_EQ(std::vector<TWindowHandle>{parent}, served->Parents);
  EXPECT_EQ((TBytes{'B', 'M', 0x00, 0xFF, 0x10}), served->Received);
  EXPECT_EQ((TBytes{0x10, 0xFF, 0x00, 'M', 'B', 0x42}), data->Bytes);
  EXPECT_EQ(1, data->SetCalls);
  EXPECT_EQ(E_NOTIMPL, served->ReservedOfData);
  // Across the bus both ends hold proxies of the other's object.
  const bool acrossTheBus = GetParam() == TWiring::SessionBus;
  EXPECT_EQ(acrossTheBus, served->DataWasProxy);
  QString peer;
  uint64_t id = 0;
  EXPECT_EQ(acrossTheBus, transport::RemoteAddressOf(editor.Get(), peer, id));

  // An empty strip is read as nothing at all.
  data->Bytes.clear();
  // An empty strip means GetData writes nothing and the position stays 0, so the editor receives
  // nothing and hands back only {0x42}.
  EXPECT_EQ(S_OK, editor->Edit(0, data.Get()));
  EXPECT_TRUE(served->Received.empty());
  EXPECT_EQ(TBytes{0x42}, data->Bytes);
}

TEST_P(TextureEditorAcrossProcesses, FailuresComeBackAsTheyWereGiven) {
  ASSERT_TRUE(editor);
  data->Bytes = {1, 2, 3};
  data->GetFailure = E_OUTOFMEMORY;
  EXPECT_EQ(E_OUTOFMEMORY, editor->Edit(7, data.Get()));
  EXPECT_EQ(0, data->SetCalls);
  // A failed read leaves the data object untouched: SetData is never reached.
  EXPECT_EQ((TBytes{1, 2, 3}), data->Bytes);

  EXPECT_EQ(E_INVALIDARG, editor->Edit(7, nullptr));
  EXPECT_EQ((std::vector<TWindowHandle>{7, 7}), served->Parents);

  TGUID value = IID_IEndoscopeTextureEditor;
  EXPECT_EQ(E_NOTIMPL, editor->Reserved4());
  EXPECT_EQ(E_NOTIMPL, editor->Reserved5(&value));
  EXPECT_EQ(TGUID{}, value);
  EXPECT_EQ(E_NOTIMPL, editor->Reserved6(nullptr));
}

INSTANTIATE_TEST_SUITE_P(Wirings, TextureEditorAcrossProcesses,
                         ::testing::Values(TWiring::InProcess, TWiring::SessionBus),
                         [](const ::testing::TestParamInfo<TWiring>& info) {
                           return info.param == TWiring::InProcess ? "InProcess" : "SessionBus";
                         });

}  // namespace
}  // namespace merivo::testing
