// The slot of every operation is part of the contract with modules and
// hosts built apart.

#include <gtest/gtest.h>

#include "support/VtableSlots.h"
#include "taskmodule/TaskModuleInterfaces.h"

namespace merivo {
namespace {

using testing::SlotOf;

// SlotOf gives vtable indexes, so SetHost at 3 is the first method after IUnknown's three, and the
// module's operations follow without gaps up to GetErrorString at 11.
TEST(TaskModuleInterfaces, TaskModuleSlotsKeepTheirPositions) {
  using I = ITaskModule;
  EXPECT_EQ(0, SlotOf(&I::QueryInterface));
  EXPECT_EQ(3, SlotOf(&I::SetHost));
  EXPECT_EQ(4, SlotOf(&I::GetProcessID));
  EXPECT_EQ(5, SlotOf(&I::GetWindowHandle));
  EXPECT_EQ(6, SlotOf(&I::GetPresentationType));
  EXPECT_EQ(7, SlotOf(&I::Go));
  EXPECT_EQ(8, SlotOf(&I::Terminate));
  EXPECT_EQ(9, SlotOf(&I::ResizeDisplay));
  EXPECT_EQ(10, SlotOf(&I::BringToFront));
  EXPECT_EQ(11, SlotOf(&I::GetErrorString));
}

TEST(TaskModuleInterfaces, HostSlotsKeepTheirPositions) {
  using I = ITaskModuleHost1;
  // Each pair is expected then actual; every SlotOf is evaluated as the array is built and each
  // pair is compared on its own, so entry order does not matter. The Reserved members hold the
  // places of unnamed operations so the named ones keep their numbers; indexes not listed, such as
  // 19, 37 or 41, are not checked here.
  const std::pair<int, int> slots[] = {
      {3, SlotOf(&I::GetErrorString)},
      {4, SlotOf(&I::Reserved4)},
      {5, SlotOf(&I::RequestTerminate)},
      {6, SlotOf(&I::GetHostDisplayInfo)},
      {7, SlotOf(&I::GetHostColour)},
      {8, SlotOf(&I::GetHostOption)},
      {9, SlotOf(&I::Reserved9)},
      {10, SlotOf(&I::GetUserInfo)},
      {11, SlotOf(&I::GetTaskList)},
      {12, SlotOf(&I::GetTaskVersionList)},
      {13, SlotOf(&I::Reserved13)},
      {14, SlotOf(&I::GetTaskInfo)},
      {15, SlotOf(&I::OpenTaskVersion)},
      {16, SlotOf(&I::Reserved16)},
      {17, SlotOf(&I::OpenLastTaskVersion)},
      {18, SlotOf(&I::CloseTaskVersion)},
      {20, SlotOf(&I::Reserved20)},
      {21, SlotOf(&I::Reserved21)},
      {22, SlotOf(&I::GetTaskRecordingInfo)},
      {27, SlotOf(&I::Reserved27)},
      {28, SlotOf(&I::CurrentTask_GetID)},
      {29, SlotOf(&I::Reserved29)},
      {30, SlotOf(&I::CurrentTask_GetRunInfo)},
      {31, SlotOf(&I::CurrentTask_GetNotePages)},
      {32, SlotOf(&I::Reserved32)},
      {33, SlotOf(&I::CurrentTask_SetLastVersion)},
      {34, SlotOf(&I::CurrentTask_SetNewVersion)},
      {35, SlotOf(&I::CurrentTask_DeleteVersion)},
      {36, SlotOf(&I::CurrentTask_SetRunResult)},
      {38, SlotOf(&I::Reserved38)},
      {42, SlotOf(&I::Reserved42)},
      {39, SlotOf(&I::CanStartTaskRun)},
      {40, SlotOf(&I::CurrentTask_RunFinished)},
      {43, SlotOf(&I::Reserved43)},
      {44, SlotOf(&I::CurrentTaskRecording_GetID)},
      {45, SlotOf(&I::Reserved45)},
      {46, SlotOf(&I::Reserved46)},
      {49, SlotOf(&I::Reserved49)},
      {50, SlotOf(&I::Reserved50)},
      {53, SlotOf(&I::Reserved53)},
      {54, SlotOf(&I::Reserved54)},
  };
  // EXPECT rather than ASSERT, so every moved slot is reported in one run.
  for (const auto& [expected, actual] : slots) EXPECT_EQ(expected, actual);
}

TEST(TaskModuleInterfaces, TheLoggerWritesThroughTheFirstSlotAfterIDispatch) {
  // IUnknown's three slots and IDispatch's four put Invoke at 6, so WriteEntry at 7 is the
  // logger's first own method.
  EXPECT_EQ(6, SlotOf(&ITaskModuleEventLogger::Invoke));
  EXPECT_EQ(7, SlotOf(&ITaskModuleEventLogger::WriteEntry));
}

TEST(TaskModuleInterfaces, WordBoolIsSixteenBitsWithMinusOneForTrue) {
  static_assert(sizeof(WordBool) == 2);
  // True is all sixteen bits set, the VARIANT_BOOL convention.
  EXPECT_EQ(-1, ToWordBool(true));
  EXPECT_EQ(0, ToWordBool(false));
}

}  // namespace
}  // namespace merivo
