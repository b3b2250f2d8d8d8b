/*
 * TRecordingModule overrides the hooks of TTaskModuleInterfaceObject. Each hook appends its step
 * name to a shared timeline vector and keeps what it received in public fields. Flags make a hook
 * throw on demand, and tests set these fields before a call and read them after it. Run decides
 * for each task type whether the base implementation also runs. TScopedEnvironment saves an
 * environment variable's state when it is built and restores that state when it is destroyed.
 */
#pragma once
// A task module for the tests: every overridable operation is recorded in
// the host's call log, so that one list shows host calls and module steps
// in the order they happened.

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "foundation/Exceptions.h"
#include "foundation/StreamIO.h"
#include "support/TestTaskModuleHost.h"
#include "taskmodule/TaskModuleInterfaceObject.h"

namespace merivo::testing {

class TRecordingModule : public TTaskModuleInterfaceObject {
 public:
  // Timeline is a reference, so the vector passed in (a host's call log or a fixture's timeline)
  // must outlive the module.
  explicit TRecordingModule(std::vector<std::string>& Timeline) : Timeline(Timeline) {}

  std::vector<std::string>& Timeline;
  int32_t PresentationType = 1;
  // Holds every type that has a recording override except 128, so by default no base RunTaskTypeN
  // runs; a test removes a type to reach the base behaviour.
  std::set<int32_t> SupportedTypes{1, 2, 3, 4, 5, 6, 7, 8, 10, 11};
  TDisplayBounds ClientBounds{};
  bool FailLoad = false;
  bool FailDestroy = false;
  bool FailDisplayBounds = false;
  TBytes Loaded;                 // what LoadTaskFromStream read
  HWND OwnerWindow = 0;          // from SetApplicationOwnerWindow
  std::vector<int32_t> Bounds;   // SetDisplayBounds' arguments, in their order
  bool* Destroyed = nullptr;     // set by DestroyTaskModule

 protected:
  int32_t GetModulePresentationType() override { return PresentationType; }
  void CreateTaskModuleIfNotCreated() override { Timeline.push_back("CreateTaskModuleIfNotCreated"); }
  void DestroyTaskModule() override {
    Timeline.push_back("DestroyTaskModule");
    // Set before the optional throw, so a test sees the attempt even when destruction fails.
    if (Destroyed) *Destroyed = true;
    if (FailDestroy) throw E_ORV_InvalidState("The window would not close");
  }
  void SetDisplayBounds(int32_t Left, int32_t Top, int32_t Height, int32_t Width) override {
    Timeline.push_back("SetDisplayBounds");
    // The step is logged before the throw, and Bounds keeps its old values when placing fails.
    if (FailDisplayBounds) throw E_ORV_InvalidState("The window cannot be placed");
    Bounds = {Left, Top, Height, Width};
  }
  void RunTaskType1() override { Run(1, [&] { TTaskModuleInterfaceObject::RunTaskType1(); }); }
  void RunTaskType2(IStream* Stream) override {
    Run(2, [&] { TTaskModuleInterfaceObject::RunTaskType2(Stream); }, Stream);
  }
  void RunTaskType3() override { Run(3, [&] { TTaskModuleInterfaceObject::RunTaskType3(); }); }
  void RunTaskType4() override { Run(4, [&] { TTaskModuleInterfaceObject::RunTaskType4(); }); }
  void RunTaskType5() override { Run(5, [&] { TTaskModuleInterfaceObject::RunTaskType5(); }); }
  void RunTaskType6() override { Run(6, [&] { TTaskModuleInterfaceObject::RunTaskType6(); }); }
  void RunTaskType7() override { Run(7, [&] { TTaskModuleInterfaceObject::RunTaskType7(); }); }
  void RunTaskType8() override { Run(8, [&] { TTaskModuleInterfaceObject::RunTaskType8(); }); }
  void RunTaskType10(IStream* Stream, IStream* Stream2) override {
    Run(10, [&] { TTaskModuleInterfaceObject::RunTaskType10(Stream, Stream2); }, Stream, Stream2);
  }
  void RunTaskType11(IStream* Stream) override {
    Run(11, [&] { TTaskModuleInterfaceObject::RunTaskType11(Stream); }, Stream);
  }
  void RunTaskType128(IStream* Stream) override { Run(128, [] {}, Stream); }
  void AfterGo() override { Timeline.push_back("AfterGo"); }
  void LoadTaskFromStream(IStream& Stream) override {
    Timeline.push_back("LoadTaskFromStream");
    Loaded.clear();
    uint8_t byte = 0;
    ULONG read = 0;
    while (SUCCEEDED(Stream.Read(&byte, 1, &read)) && read == 1) Loaded.push_back(byte);
    // Thrown after reading, so Loaded holds the bytes even when the load fails.
    if (FailLoad) throw E_ORV_LoadingError("The block is damaged");
  }
  void SetApplicationOwnerWindow(HWND Window) override {
    Timeline.push_back("SetApplicationOwnerWindow");
    OwnerWindow = Window;
  }
  TDisplayBounds GetWindowClientBounds(HWND) override { return ClientBounds; }

 private:
  template <class Base>
  void Run(int32_t type, Base base, IStream* stream = nullptr, IStream* stream2 = nullptr) {
    // Each stream appends a marker, e.g. type 10 with two streams logs
    // "RunTaskType10(stream)(stream)".
    std::string event = "RunTaskType" + std::to_string(type);
    if (stream) event += "(stream)";
    if (stream2) event += "(stream)";
    Timeline.push_back(event);
    // count is zero only for types missing from SupportedTypes; only those fall through to the
    // base.
    if (!SupportedTypes.count(type)) base();
  }
};

// Sets or clears an environment variable for one scope.
class TScopedEnvironment {
 public:
  TScopedEnvironment(const char* name, const char* value) : name_(name) {
    // had_ tells a variable that was set, possibly to an empty value, from one that was absent, so
    // the destructor knows whether to restore or unset it.
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~TScopedEnvironment() {
    if (had_)
      setenv(name_.c_str(), old_.c_str(), 1);
    else
      unsetenv(name_.c_str());
  }

 private:
  std::string name_;
  std::string old_;
  bool had_ = false;
};

}  // namespace merivo::testing
