#include "editor/endoscope/EndoscopeTextureEditor.h"

#include <QApplication>
#include <QWidget>

#include "editor/endoscope/EditEndoscopeTextures.h"

namespace merivo {

namespace {

// The widget of this process whose window handle is Handle, if any. A
// handle of another process is not followed: the dialog then belongs to the
// application.
QWidget* WidgetOfHandle(TWindowHandle Handle) {
  if (Handle == 0) return nullptr;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->internalWinId() == static_cast<WId>(Handle)) return widget;
  }
  return nullptr;
}

}  // namespace

HRESULT TEndoscopeTextureEditor::Edit(TWindowHandle ParentWindow, IEndoscopeTextureData* Data) {
  if (Data == nullptr) return E_INVALIDARG;
  try {
    TEditEndoscopeTextures dialog(WidgetOfHandle(ParentWindow));
    return dialog.EditForCaller(*Data);
  } catch (...) {
    return E_FAIL;
  }
}

HRESULT TEndoscopeTextureEditor::Reserved5(TGUID* Value) {
  if (Value) *Value = TGUID{};
  return E_NOTIMPL;
}

}  // namespace merivo
