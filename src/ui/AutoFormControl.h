#pragma once
// What an automatic dialog (TORVAutoForm) asks of each of its field
// controls, and how a control is bound to the caller's storage.
//
// A bound control shows the storage's value on LoadValue and writes back on
// StoreValue; an unbound one only shows and checks. Controls that may stay
// empty also take a blank flag.

#include <QWidget>

#include <functional>

namespace merivo {

template <class T>
struct TValueBinding {
  std::function<T()> Read;
  std::function<void(const T&)> Write;
  explicit operator bool() const { return Read && Write; }
};

// A binding to a variable that outlives the control.
template <class T>
TValueBinding<T> BindTo(T& Variable) {
  return {[&Variable] { return Variable; }, [&Variable](const T& Value) { Variable = Value; }};
}

class IAutoFormControl {
 public:
  virtual ~IAutoFormControl() = default;

  virtual QWidget& Widget() = 0;
  // Writes the shown value (or blank) to the bound storage.
  virtual void StoreValue() = 0;
  // Shows the bound storage's value (or blank).
  virtual void LoadValue() = 0;
  // With UseDefault: shows DefaultValue.
  virtual void SetDefaultValue() = 0;
  // With UseDefault: LoadValue.
  virtual void ReloadValue() = 0;
  // Checks the shown value; a failure shows its message, takes the focus
  // and answers false.
  virtual bool Validate() = 0;
  virtual int GetPreferredWidth() = 0;
  virtual int GetPreferredHeight() { return Widget().height(); }
  // Whether the control takes spare height of the dialog.
  virtual bool IsStretchable() { return false; }
  // How far the control moves left of its column.
  virtual int GetIndent() { return 0; }
  // Space below the item.
  virtual int GetExtraSpacing() { return 0; }
  // Called once the dialog has placed the control.
  virtual void AfterLayout() {}
};

}  // namespace merivo
