// merivo-viewer-container ANIMATION [PICTURE.png]: a training host of its own that knows
// the Merivo Viewer only by its class identifier and its interfaces. It finds
// the control's library through the class's registration, makes the control,
// runs ANIMATION as a task in its window, presses the panel's first button
// as a trainee would, and prints the run results it is told. With PICTURE,
// it writes a picture of its window once the run has finished.
//
// It links none of Merivo's libraries: the interfaces are header-only, and
// everything a host answers with (streams included) is its own.
//
// Exit status: 0 when exactly one run result and one finished run arrived,
// 1 when the control could not be made or driven, 2 for a wrong command line.

#include <dlfcn.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/ComObject.h"
#include "platform/IClassFactory.h"
#include "taskmodule/TaskModuleInterfaces.h"
#include "viewer/control/MerivoViewerInterfaces.h"

namespace {

using namespace merivo;

// The bytes of the task's only version.
class TBytesStream : public TComObject<IStream> {
 public:
  explicit TBytesStream(std::vector<uint8_t> Bytes) : Bytes(std::move(Bytes)) {}
  // Copies as many bytes as remain, up to count, and moves Position on by that many. At or past
  // the end it reads 0 bytes and still returns S_OK, which is how a reader sees the end.
  HRESULT Read(void* buffer, ULONG count, ULONG* read) override {
    const size_t available = Position < Bytes.size() ? Bytes.size() - Position : 0;
    const size_t n = std::min<size_t>(count, available);
    if (n) std::memcpy(buffer, Bytes.data() + Position, n);
    Position += n;
    if (read) *read = static_cast<ULONG>(n);
    return S_OK;
  }
  // The version data is read-only to the control: writes and resizing are refused.
  HRESULT Write(const void*, ULONG, ULONG*) override { return STG_E_ACCESSDENIED; }
  // Origin 0 counts from the start, 1 from the current position and 2 from the end. A larger
  // origin, or a result before the start, is refused and leaves Position unchanged. A result past
  // the end is allowed, and Read then gives nothing; Seek(0, 2) on 100 bytes yields 100.
  HRESULT Seek(int64_t move, DWORD origin, uint64_t* newPosition) override {
    const int64_t base = origin == 0 ? 0 : origin == 1 ? int64_t(Position) : int64_t(Bytes.size());
    if (origin > 2 || base + move < 0) return STG_E_INVALIDFUNCTION;
    Position = size_t(base + move);
    if (newPosition) *newPosition = Position;
    return S_OK;
  }
  HRESULT SetSize(uint64_t) override { return STG_E_ACCESSDENIED; }
  // Hands the remaining bytes, up to count, to target in one Write. Position moves by all n bytes
  // even if the target took fewer; read reports n and written reports what the target accepted.
  HRESULT CopyTo(IStream* target, uint64_t count, uint64_t* read, uint64_t* written) override {
    if (!target) return E_POINTER;
    const size_t available = Position < Bytes.size() ? Bytes.size() - Position : 0;
    const auto n = static_cast<ULONG>(std::min<uint64_t>(count, available));
    ULONG done = 0;
    const HRESULT hr = target->Write(Bytes.data() + Position, n, &done);
    Position += n;
    if (read) *read = n;
    if (written) *written = done;
    return hr;
  }
  HRESULT Commit(DWORD) override { return S_OK; }
  HRESULT Revert() override { return S_OK; }
  HRESULT LockRegion(uint64_t, uint64_t, DWORD) override { return E_NOTIMPL; }
  HRESULT UnlockRegion(uint64_t, uint64_t, DWORD) override { return E_NOTIMPL; }
  // Every field except type and cbSize is zeroed.
  HRESULT Stat(STATSTG* stat, DWORD) override {
    if (!stat) return E_POINTER;
    *stat = STATSTG{};
    stat->type = 2;
    stat->cbSize = Bytes.size();
    return S_OK;
  }
  HRESULT Clone(IStream**) override { return E_NOTIMPL; }

 private:
  std::vector<uint8_t> Bytes;
  size_t Position = 0;
};

// A host serving one task with one version, shown in Window.
class THost : public TComObject<ITaskModuleHost1> {
 public:
  THost(std::vector<uint8_t> Animation, QWidget& Window) : Animation(std::move(Animation)), Window(Window) {}

  // What the control reported, kept for the exit status. OpenVersions rises on each open and falls
  // on each close, so 0 means every version that was opened was closed.
  std::vector<int32_t> RunResults;
  int RunsFinished = 0;
  int OpenVersions = 0;

  HRESULT GetErrorString(std::u16string* Text) override {
    if (Text) Text->clear();
    return S_OK;
  }
  HRESULT RequestTerminate() override { return S_OK; }
  // The four numbers are all 0 and the parent is Window, so the control shows itself inside that
  // widget.
  HRESULT GetHostDisplayInfo(int32_t* a, int32_t* b, int32_t* c, int32_t* d, HWND* Parent) override {
    *a = *b = *c = *d = 0;
    *Parent = static_cast<HWND>(Window.winId());
    return S_OK;
  }
  // Every colour index gets the same colour.
  HRESULT GetHostColour(int32_t, int32_t* Colour) override {
    *Colour = 0x402020;
    return S_OK;
  }
  // Every option is off.
  HRESULT GetHostOption(int32_t, WordBool* Value) override {
    *Value = WordFalse;
    return S_OK;
  }
  HRESULT GetUserInfo(TGUID*, std::u16string*, std::u16string*, int32_t*) override { return E_NOTIMPL; }
  HRESULT GetTaskList(IStream*, IStream*) override { return E_NOTIMPL; }
  HRESULT GetTaskVersionList(TGUID, IStream*) override { return E_NOTIMPL; }
  HRESULT GetTaskInfo(TGUID, TGUID*, std::u16string*, std::u16string*, int32_t*) override { return E_NOTIMPL; }
  HRESULT OpenTaskVersion(TGUID, IStream**) override { return E_NOTIMPL; }
  // Serves only Task. Each call makes a new stream over its own copy of the animation, returns it
  // through Data with Version as its ID, and counts one more open version. Data is cleared first,
  // so it stays null if the query fails.
  HRESULT OpenLastTaskVersion(TGUID TaskID, TGUID* VersionID, IStream** Data) override {
    if (!(TaskID == Task)) return E_INVALIDARG;
    *VersionID = Version;
    *Data = nullptr;
    ComPtr<TBytesStream> stream = MakeComObject<TBytesStream>(Animation);
    stream->QueryInterface(IID_IStream, reinterpret_cast<void**>(Data));
    ++OpenVersions;
    return S_OK;
  }
  HRESULT CloseTaskVersion(TGUID VersionID) override {
    // Only Version can be closed; any other ID is refused and not counted.
    if (!(VersionID == Version)) return E_INVALIDARG;
    --OpenVersions;
    return S_OK;
  }
  HRESULT GetTaskRecordingInfo(TGUID, TGUID*, std::u16string*, std::u16string*, int32_t*, int32_t*,
                               int32_t*) override {
    return E_NOTIMPL;
  }
  HRESULT CurrentTask_GetID(TGUID* TaskID) override {
    *TaskID = Task;
    return S_OK;
  }
  HRESULT CurrentTask_GetRunInfo(int32_t, WordBool*) override { return E_NOTIMPL; }
  HRESULT CurrentTask_GetNotePages(IStream*) override { return E_NOTIMPL; }
  HRESULT CurrentTask_SetLastVersion(IStream*, const std::u16string&, WordBool, WordBool, IStream*) override {
    return E_NOTIMPL;
  }
  HRESULT CurrentTask_SetNewVersion(IStream*, const std::u16string&, WordBool, WordBool, IStream*) override {
    return E_NOTIMPL;
  }
  HRESULT CurrentTask_DeleteVersion(TGUID) override { return E_NOTIMPL; }
  HRESULT CurrentTask_SetRunResult(int32_t Result) override {
    RunResults.push_back(Result);
    // The library test searches the output for these printed lines, so their wording matters.
    std::cout << "run result " << Result << std::endl;
    return S_OK;
  }
  HRESULT CanStartTaskRun(WordBool* Allowed) override {
    *Allowed = WordTrue;
    return S_OK;
  }
  HRESULT CurrentTask_RunFinished() override {
    ++RunsFinished;
    std::cout << "run finished" << std::endl;
    return S_OK;
  }
  HRESULT CurrentTaskRecording_GetID(TGUID*) override { return E_NOTIMPL; }

 private:
  // The one task and its one version; OpenLastTaskVersion and CloseTaskVersion accept only these
  // IDs.
  static constexpr TGUID Task = MakeGUID("{5E1F3C2A-0D4B-4C6E-9A7F-1B2C3D4E5F60}");
  static constexpr TGUID Version = MakeGUID("{5E1F3C2A-0D4B-4C6E-9A7F-1B2C3D4E5F61}");
  std::vector<uint8_t> Animation;
  QWidget& Window;
};

// The library that the class's registration file names, or empty.
std::string RegisteredLibrary() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // XDG_CONFIG_HOME counts only when it is an absolute path. Otherwise HOME/.config is used, and
  // an unset HOME gives a path that starts at /.config.
  std::string folder = config && config[0] == '/' ? config : std::string(std::getenv("HOME") ?: "") + "/.config";
  std::ifstream file(folder + "/merivo/classes/{802DA637-3BC3-44E0-A8A1-B140942ACC6E}.conf");
  // The first line that starts with InprocServer= gives the library's path after the equals sign.
  // A missing file or key gives the empty result.
  for (std::string line; std::getline(file, line);)
    if (line.rfind("InprocServer=", 0) == 0) return line.substr(std::strlen("InprocServer="));
  return {};
}

// Reports Text on standard error and yields exit status 1 for main to return.
int Fail(const std::string& Text) {
  std::cerr << "merivo-viewer-container: " << Text << std::endl;
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Shared OpenGL contexts must be requested before the QApplication is made.
  QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication application(argc, argv);
  if (argc != 2 && argc != 3) {
    std::cerr << "Usage: merivo-viewer-container ANIMATION [PICTURE.png]" << std::endl;
    return 2;
  }
  std::ifstream input(argv[1], std::ios::binary);
  if (!input) return Fail(std::string("cannot read ") + argv[1]);
  // The whole file is read as raw bytes; an empty file gives an empty animation.
  std::vector<uint8_t> animation{std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};

  const std::string library = RegisteredLibrary();
  if (library.empty()) return Fail("the Merivo Viewer class is not registered");
  // Every symbol is bound at once, so a missing dependency fails here with dlerror's text.
  void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) return Fail(std::string("cannot load ") + library + ": " + dlerror());
  using TGetClassObject = HRESULT (*)(const TGUID&, const TGUID&, void**);
  auto getClassObject = reinterpret_cast<TGetClassObject>(dlsym(handle, "DllGetClassObject"));
  if (!getClassObject) return Fail("the library has no DllGetClassObject");

  ComPtr<IClassFactory> factory;
  if (FAILED(getClassObject(CLSID_MerivoViewer, IID_IClassFactory, reinterpret_cast<void**>(factory.Put()))))
    return Fail("no class object for the Merivo Viewer");
  ComPtr<ITaskModule> control;
  // The control is asked for its task module interface directly, and every later call goes through
  // that interface.
  if (FAILED(factory->CreateInstance(nullptr, IID_ITaskModule, reinterpret_cast<void**>(control.Put()))))
    return Fail("the control could not be made");

  QWidget window;
  window.setWindowTitle(QStringLiteral("A training host"));
  window.resize(900, 600);
  window.show();
  // The host is given the same window, and GetHostDisplayInfo hands it to the control as the
  // parent.
  auto host = MakeComObject<THost>(animation, window);

  // On failure, prints the operation's name with the control's own error text, and main then exits
  // with 1.
  auto check = [&](HRESULT code, const char* operation) {
    if (SUCCEEDED(code)) return true;
    std::u16string text;
    control->GetErrorString(&text);
    std::cerr << "merivo-viewer-container: " << operation << " failed: " << QString::fromStdU16String(text).toStdString()
              << std::endl;
    return false;
  };
  if (!check(control->SetHost(static_cast<ITaskModuleHost1*>(host.Get())), "SetHost")) return 1;
  if (!check(control->Go(3, nullptr, nullptr), "Go")) return 1;

  // The trainee presses the panel's first button (Push in).
  QWidget* firstButton = nullptr;
  // The first enabled child whose Qt class name is the panel button's. It is found by that name
  // alone, since this program has none of the control's types.
  for (QWidget* child : window.findChildren<QWidget*>())
    if (std::strcmp(child->metaObject()->className(), "merivo::TPanelButton") == 0 && child->isEnabled()) {
      firstButton = child;
      break;
    }
  if (!firstButton) return Fail("the control shows no enabled panel button");
  QTest::mouseClick(firstButton, Qt::LeftButton);

  // The move takes its time; the control reports when it reaches the frame.
  QElapsedTimer waited;
  waited.start();
  while (host->RunsFinished == 0 && waited.elapsed() < 120000) QTest::qWait(20);

  // With a picture path given, the window is grabbed only after the wait, so the picture shows the
  // state after the run.
  if (argc == 3 && !window.grab().save(QString::fromLocal8Bit(argv[2]))) return Fail(std::string("cannot write ") + argv[2]);
  // Terminate comes first so the control can report and detach. The control and factory are then
  // released before the open versions are printed.
  control->Terminate(0);
  control.Reset();
  factory.Reset();
  std::cout << "open versions " << host->OpenVersions << std::endl;
  // Success needs exactly one result, exactly one finished run, and every opened version closed
  // again.
  return host->RunResults.size() == 1 && host->RunsFinished == 1 && host->OpenVersions == 0 ? 0 : 1;
}
