// The trace lines of the task-module boundary.

#include <unistd.h>

#include <gtest/gtest.h>

#include "TaskModuleTestSupport.h"
#include "taskmodule/TaskModuleLog.h"

namespace merivo::testing {
namespace {

// Splits at each newline and drops any text after the last one: "a\nb\n" gives a and b, "a\nb"
// only a.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

TEST(TaskModuleLog, LinesNameTheCallAndTheThread) {
  // Every call below runs on this thread, so each line ends with the same thread ID.
  const std::string thread = " (Thread ID=" + std::to_string(gettid()) + ")";
  TScopedEnvironment logging("MERIVO_TASKMODULE_LOG", "1");
  auto host = MakeComObject<TTestTaskModuleHost>();
  std::vector<std::string> timeline;
  // The module's step names go to this separate list, so only the captured stderr is checked.
  auto module = MakeComObject<TRecordingModule>(timeline);

  ::testing::internal::CaptureStderr();
  module->SetHost(static_cast<ITaskModuleHost1*>(host.Get()));
  TGUID task{};
  module->GetCurrentTaskID(task);
  module->RequestTerminate();
  module->Terminate(0);
  module.Reset();
  const auto lines = Lines(::testing::internal::GetCapturedStderr());

  // RequestTerminate, an outbound call that hands control to the host, gets a second line once it
  // returns; GetCurrentTaskID shows up as the host operation CurrentTask_GetID.
  EXPECT_EQ((std::vector<std::string>{
                "Native task module inbound call: SetHost" + thread,
                "Native task module outbound call: CurrentTask_GetID" + thread,
                "Native task module outbound call: RequestTerminate" + thread,
                "Native task module: Returned from RequestTerminate" + thread,
                "Native task module inbound call: Terminate" + thread,
                "Native task module: Host set to nil." + thread,
                "Native task module: TTaskModuleInterfaceObject.Destroy" + thread,
            }),
            lines);
}

TEST(TaskModuleLog, SaysNothingUnlessTheVariableIsOne) {
  // Only the exact value 1 turns tracing on: unset, 0, true, 11 and empty all stay silent.
  for (const char* value : {static_cast<const char*>(nullptr), "0", "true", "11", ""}) {
    TScopedEnvironment logging("MERIVO_TASKMODULE_LOG", value);
    ::testing::internal::CaptureStderr();
    LogModule("quiet");
    LogInbound("quiet");
    LogOutbound("quiet");
    EXPECT_EQ("", ::testing::internal::GetCapturedStderr()) << (value ? value : "(unset)");
  }
}

}  // namespace
}  // namespace merivo::testing
