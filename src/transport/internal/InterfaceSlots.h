#pragma once
// The marshalling tables: for each interface that crosses processes, its
// operations in slot order. A slot's argument list is the member's own
// signature, read by the proxy to send the call and by the stub to make it,
// so neither side spells it out again.

#include <cstdint>
#include <tuple>

#include "endoscope/EndoscopeTextureInterfaces.h"
#include "platform/IClassFactory.h"
#include "taskmodule/TaskModuleInterfaces.h"

namespace merivo::transport {

template <class I>
struct TInterfaceSlots;

template <>
struct TInterfaceSlots<ITaskModule> {
  using I = ITaskModule;
  static constexpr int32_t FirstSlot = 3;
  static constexpr auto Methods = std::tuple{
      &I::SetHost,   &I::GetProcessID,  &I::GetWindowHandle, &I::GetPresentationType, &I::Go,
      &I::Terminate, &I::ResizeDisplay, &I::BringToFront,    &I::GetErrorString,
  };
};

template <>
struct TInterfaceSlots<ITaskModuleHost1> {
  using I = ITaskModuleHost1;
  static constexpr int32_t FirstSlot = 3;
  static constexpr auto Methods = std::tuple{
      &I::GetErrorString,                                                       // 3
      &I::Reserved4,           &I::RequestTerminate,     &I::GetHostDisplayInfo, &I::GetHostColour,
      &I::GetHostOption,       &I::Reserved9,            &I::GetUserInfo,        &I::GetTaskList,
      &I::GetTaskVersionList,  &I::Reserved13,           &I::GetTaskInfo,        &I::OpenTaskVersion,  // 15
      &I::Reserved16,          &I::OpenLastTaskVersion,  &I::CloseTaskVersion,   &I::Reserved19,
      &I::Reserved20,          &I::Reserved21,           &I::GetTaskRecordingInfo,                     // 22
      &I::Reserved23,          &I::Reserved24,           &I::Reserved25,         &I::Reserved26,
      &I::Reserved27,          &I::CurrentTask_GetID,    &I::Reserved29,         &I::CurrentTask_GetRunInfo,  // 30
      &I::CurrentTask_GetNotePages, &I::Reserved32,      &I::CurrentTask_SetLastVersion,
      &I::CurrentTask_SetNewVersion, &I::CurrentTask_DeleteVersion, &I::CurrentTask_SetRunResult,  // 36
      &I::Reserved37,          &I::Reserved38,           &I::CanStartTaskRun,    &I::CurrentTask_RunFinished,  // 40
      &I::Reserved41,          &I::Reserved42,           &I::Reserved43,         &I::CurrentTaskRecording_GetID,  // 44
      &I::Reserved45,          &I::Reserved46,           &I::Reserved47,         &I::Reserved48,
      &I::Reserved49,          &I::Reserved50,           &I::Reserved51,         &I::Reserved52,
      &I::Reserved53,          &I::Reserved54,
  };
};

// Slots 3 to 6 are IDispatch's, answered on the caller's side: this system
// never binds late.
template <>
struct TInterfaceSlots<ITaskModuleEventLogger> {
  using I = ITaskModuleEventLogger;
  static constexpr int32_t FirstSlot = 7;
  static constexpr auto Methods = std::tuple{&I::WriteEntry};
};

// CreateInstance (3) hands out an object of the interface asked for, which
// no table can describe: both sides treat it by hand. LockServer follows
// (its stub also counts the caller's locks, by hand).
template <>
struct TInterfaceSlots<IClassFactory> {
  using I = IClassFactory;
  static constexpr int32_t FirstSlot = 4;
  static constexpr auto Methods = std::tuple{&I::LockServer};
};

inline constexpr int32_t CreateInstanceSlot = 3;
inline constexpr int32_t LockServerSlot = 4;

// Slot 6 takes a variant, which does not cross: it is answered on the
// caller's side, as the operation is not implemented.
template <>
struct TInterfaceSlots<IEndoscopeTextureEditor> {
  using I = IEndoscopeTextureEditor;
  static constexpr int32_t FirstSlot = 3;
  static constexpr auto Methods = std::tuple{&I::Edit, &I::Reserved4, &I::Reserved5};
};

template <>
struct TInterfaceSlots<IEndoscopeTextureData> {
  using I = IEndoscopeTextureData;
  static constexpr int32_t FirstSlot = 3;
  static constexpr auto Methods = std::tuple{&I::Reserved3, &I::GetData, &I::SetData};
};

template <class I>
constexpr int32_t SlotCount = std::tuple_size_v<decltype(TInterfaceSlots<I>::Methods)>;

// The member at `Slot` of I.
template <class I, int32_t Slot>
inline constexpr auto MethodAt = std::get<Slot - TInterfaceSlots<I>::FirstSlot>(TInterfaceSlots<I>::Methods);

template <class Method>
struct TMethodTraits;
template <class I, class... P>
struct TMethodTraits<HRESULT (I::*)(P...)> {
  using Interface = I;
  using Params = std::tuple<P...>;
};

}  // namespace merivo::transport
