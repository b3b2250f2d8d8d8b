// The preview as the viewer control's training host: just enough of one for
// a trainee's run. The answers are fixed; the slots a viewer never needs
// decline, clearing what they would have handed back.

#include <QWidget>

#include "editor/preview/PreviewAnimationDialog.h"
#include "foundation/ExceptionMessages.h"
#include "foundation/Exceptions.h"
#include "platform/TextEncoding.h"
#include "taskmodule/TaskModuleResults.h"

namespace merivo {

namespace {

// The host colour that the animation may ask for as its background.
constexpr int32_t BackgroundColourIndex = 1;

// Sets the pointed-to value to its value-initialised state and does nothing for a null pointer.
// For IStream** this sets the stream pointer to nullptr, and for a string it makes it empty.
template <class T>
void Clear(T* Out) {
  if (Out) *Out = T{};
}

}  // namespace

// A null out pointer is refused before the lookup; a null result from the lookup gives
// E_NOINTERFACE.
HRESULT TPreviewAnimationDialog::QueryInterface(const TGUID& iid, void** object) {
  if (!object) return E_POINTER;
  *object = FindComInterface<ITaskModuleHost1>(this, iid);
  return *object ? S_OK : E_NOINTERFACE;
}

// Runs body and turns any exception into E_FAIL, keeping its message in ErrorString for
// GetErrorString. The inner try keeps a failure while taking the message from leaving this
// noexcept function, which would end the process. A success leaves ErrorString as it was.
template <class Body>
HRESULT TPreviewAnimationDialog::HostCall(Body body) noexcept {
  try {
    body();
    return S_OK;
  } catch (...) {
    try {
      ErrorString = GetExceptionMessage();
    } catch (...) {
    }
    return E_FAIL;
  }
}

HRESULT TPreviewAnimationDialog::GetErrorString(std::u16string* Text) {
  if (!Text) return E_POINTER;
  // Hands back the message of the last failed HostCall, converted from UTF-8.
  return HostCall([&] { *Text = Utf8ToUtf16(ErrorString); });
}

// Accepted and ignored.
HRESULT TPreviewAnimationDialog::Reserved4(int32_t) { return S_OK; }

HRESULT TPreviewAnimationDialog::RequestTerminate() {
  // The viewer stops; the window stays until the author closes it.
  return HostCall([&] {
    // A failing Terminate result is raised by the check and so becomes E_FAIL through HostCall;
    // without a viewer module the call succeeds doing nothing.
    if (ViewerModule) CheckTaskModuleResult(ViewerModule->Terminate(0), ViewerModule.Get());
  });
}

HRESULT TPreviewAnimationDialog::GetHostDisplayInfo(int32_t* Left, int32_t* Top, int32_t* Width, int32_t* Height,
                                                    HWND* ParentWindow) {
  return HostCall([&] {
    // The rectangle is the outer frame of the top-level window the dialog's parent belongs to.
    // With no parent every value comes from an empty QRect, which gives 0 for all four.
    const QWidget* main = parentWidget() ? parentWidget()->window() : nullptr;
    const QRect place = main ? main->frameGeometry() : QRect();
    if (Left) *Left = place.x();
    if (Top) *Top = place.y();
    if (Width) *Width = place.width();
    if (Height) *Height = place.height();
    // This is the dialog's own native handle, not the main window's; each out pointer may be null.
    if (ParentWindow) *ParentWindow = static_cast<HWND>(winId());
  });
}

HRESULT TPreviewAnimationDialog::GetHostColour(int32_t Index, int32_t* Colour) {
  return HostCall([&] {
    // Only index 1 is answered. Any other index throws, which gives E_FAIL with the enumeration
    // message in ErrorString and leaves Colour untouched.
    if (Index != BackgroundColourIndex) throw E_ORV_EnumerationOutOfRange();
    if (Colour) *Colour = HostColour;
  });
}

// Every option index reads false.
HRESULT TPreviewAnimationDialog::GetHostOption(int32_t, WordBool* Value) {
  // The mouse cursor stays: the author previews with it.
  if (Value) *Value = WordFalse;
  return S_OK;
}

// Each declining slot clears whatever outputs it was given before it refuses.
HRESULT TPreviewAnimationDialog::GetUserInfo(TGUID* UserID, std::u16string* Text1, std::u16string* Text2,
                                             int32_t* Flags) {
  Clear(UserID);
  Clear(Text1);
  Clear(Text2);
  Clear(Flags);
  return E_NOTIMPL;
}

HRESULT TPreviewAnimationDialog::GetTaskList(IStream*, IStream*) { return E_NOTIMPL; }

HRESULT TPreviewAnimationDialog::GetTaskVersionList(TGUID, IStream*) { return E_NOTIMPL; }

HRESULT TPreviewAnimationDialog::GetTaskInfo(TGUID, TGUID* SecondID, std::u16string* Name,
                                             std::u16string* Description, int32_t* Value) {
  Clear(SecondID);
  Clear(Name);
  Clear(Description);
  Clear(Value);
  return E_NOTIMPL;
}

HRESULT TPreviewAnimationDialog::OpenTaskVersion(TGUID, IStream** Data) {
  Clear(Data);
  return E_NOTIMPL;
}

HRESULT TPreviewAnimationDialog::OpenLastTaskVersion(TGUID, TGUID* VersionID, IStream** Data) {
  Clear(VersionID);
  // Whatever task is asked for, the previewed animation is the answer. The pointer is detached
  // from a ComPtr made from AnimationData, so the reference that ComPtr held passes to the caller.
  if (Data) *Data = ComPtr<IStream>(AnimationData).Detach();
  return S_OK;
}

// Nothing is held open, so closing always succeeds.
HRESULT TPreviewAnimationDialog::CloseTaskVersion(TGUID) { return S_OK; }

HRESULT TPreviewAnimationDialog::Reserved20(int32_t* Value) {
  Clear(Value);
  return E_NOTIMPL;
}

HRESULT TPreviewAnimationDialog::GetTaskRecordingInfo(TGUID, TGUID* SecondID, std::u16string* Name,
                                                      std::u16string* Text, int32_t* Value1, int32_t* Value2,
                                                      int32_t* Value3) {
  Clear(SecondID);
  Clear(Name);
  Clear(Text);
  Clear(Value1);
  Clear(Value2);
  Clear(Value3);
  return E_NOTIMPL;
}

HRESULT TPreviewAnimationDialog::Reserved25(int32_t* Value) {
  Clear(Value);
  return E_NOTIMPL;
}

HRESULT TPreviewAnimationDialog::Reserved26(int32_t* Value) {
  Clear(Value);
  return E_NOTIMPL;
}

// Unlike the declining slots, this succeeds while handing back a cleared ID.
HRESULT TPreviewAnimationDialog::CurrentTask_GetID(TGUID* TaskID) {
  Clear(TaskID);
  return S_OK;
}

// Succeeds with an empty text.
HRESULT TPreviewAnimationDialog::Reserved29(std::u16string* Text) {
  Clear(Text);
  return S_OK;
}

HRESULT TPreviewAnimationDialog::CurrentTask_GetRunInfo(int32_t, WordBool*) { return E_NOTIMPL; }

HRESULT TPreviewAnimationDialog::CurrentTask_GetNotePages(IStream*) { return E_NOTIMPL; }

HRESULT TPreviewAnimationDialog::CurrentTask_SetLastVersion(IStream*, const std::u16string&, WordBool, WordBool,
                                                            IStream*) {
  return E_NOTIMPL;
}

HRESULT TPreviewAnimationDialog::CurrentTask_SetNewVersion(IStream*, const std::u16string&, WordBool, WordBool,
                                                           IStream*) {
  return E_NOTIMPL;
}

HRESULT TPreviewAnimationDialog::CurrentTask_DeleteVersion(TGUID) { return E_NOTIMPL; }

// A preview's runs count for no one.
HRESULT TPreviewAnimationDialog::CurrentTask_SetRunResult(int32_t) { return S_OK; }

HRESULT TPreviewAnimationDialog::Reserved38(int32_t* Value) {
  Clear(Value);
  return E_NOTIMPL;
}

HRESULT TPreviewAnimationDialog::CanStartTaskRun(WordBool* Allowed) {
  // A preview run is never refused.
  if (Allowed) *Allowed = WordTrue;
  return S_OK;
}

// The end of a run is accepted with nothing to record.
HRESULT TPreviewAnimationDialog::CurrentTask_RunFinished() { return S_OK; }

HRESULT TPreviewAnimationDialog::Reserved42(int32_t* Value) {
  Clear(Value);
  return E_NOTIMPL;
}

HRESULT TPreviewAnimationDialog::CurrentTaskRecording_GetID(TGUID*) { return E_NOTIMPL; }

HRESULT TPreviewAnimationDialog::Reserved46(int32_t* Value) {
  Clear(Value);
  return E_NOTIMPL;
}

HRESULT TPreviewAnimationDialog::Reserved50(int32_t* Value) {
  Clear(Value);
  return E_NOTIMPL;
}

HRESULT TPreviewAnimationDialog::Reserved51(int32_t* Value) {
  Clear(Value);
  return E_NOTIMPL;
}

HRESULT TPreviewAnimationDialog::Reserved52(int32_t* Value) {
  Clear(Value);
  return E_NOTIMPL;
}

HRESULT TPreviewAnimationDialog::Reserved53(std::u16string* Language) {
  // A null Language is refused before the conversion; otherwise HostLanguage is converted from
  // UTF-8.
  if (!Language) return E_POINTER;
  return HostCall([&] { *Language = Utf8ToUtf16(HostLanguage); });
}

HRESULT TPreviewAnimationDialog::Reserved54(int32_t* Value) {
  Clear(Value);
  return E_NOTIMPL;
}

}  // namespace merivo
