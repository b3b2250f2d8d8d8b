#pragma once
// A dialog that lays itself out: a column of fields, each with its label on
// the left (AddItem) or carrying its own caption (AddControl), and a row of
// buttons (OK, Cancel, "Default") centred at the bottom. Fields are
// IAutoFormControls bound to the caller's storage:
//
//   TORVAutoForm form(owner);
//   form.Setup(TFormBorderStyle::Dialog, "Options", 0, 0, 300, 150, 1, true, true, true);
//   auto* count = new TEditInteger(&form);
//   count->Binding = BindTo(Options.Count);
//   form.AddItem("Count", *count);
//   if (form.Execute()) ...   // values stored only on OK
//
// Execute loads every field, runs the dialog modally (through Dialogs()),
// and on OK, once every field passed its check, stores the fields back.

#include <QPushButton>
#include <QString>

#include <deque>
#include <vector>

#include "ui/AutoFormControl.h"
#include "ui/ORVDialog.h"

class QLabel;

namespace merivo {

enum class TFormBorderStyle { Dialog, Single, Sizeable };

struct TORVAutoFormItem {
  bool HasLabel = false;
  QString Caption;
  QLabel* Label = nullptr;  // when HasLabel
  IAutoFormControl* Control = nullptr;
  int MinHeight = 0;
};

class TORVAutoForm : public TORVValueDialog {
 public:
  static constexpr int ButtonsInARow = 1;

  explicit TORVAutoForm(QWidget* Owner = nullptr);

  virtual void Setup(TFormBorderStyle BorderStyle, const QString& Caption, int MinFormHeight, int MinFormWidth,
                     int MinControlWidth, int MinLabelWidth, int ButtonLayout, bool WithOk, bool WithCancel,
                     bool WithDefault);
  // A field with the label Caption + ":". The control is a child of the form.
  TORVAutoFormItem& AddItem(const QString& Caption, IAutoFormControl& Control);
  // A field that carries its own caption.
  TORVAutoFormItem& AddControl(IAutoFormControl& Control);

  // Copies ValueReference into Value (they must be of one class), loads the
  // fields, runs modally; on OK stores the fields and copies Value back.
  bool Execute() override;

  const std::deque<TORVAutoFormItem>& Items() const { return FormItems; }
  const std::vector<QPushButton*>& Buttons() const { return FormButtons; }
  QPushButton* OkButton() const { return Ok; }
  QPushButton* CancelButton() const { return Cancel; }
  QPushButton* DefaultButton() const { return Default; }

  bool IsLayingOut() const { return LayingOut; }
  bool IsLoadingValues() const { return LoadingValues; }

  int MinFormWidth = 0;
  int MinFormHeight = 0;
  int MinLabelWidth = 0;
  int MinControlWidth = 0;
  // "Default" reloads the stored values instead of showing the defaults.
  bool DefaultReloads = false;
  int ButtonLayout = ButtonsInARow;
  // The user cannot change the height.
  bool FixedHeight = true;

  // The steps of Execute and of the buttons, for dialogs to extend.
  virtual void BeforeLoad() {}
  virtual void Layout();
  // Every field's check in order, up to the first that fails.
  virtual bool ValidateAll();
  virtual void StoreValues();
  virtual void LoadValues();
  virtual void ResetToDefaults();
  virtual void AfterApply() {}
  // Closes with OK when every field passes its check.
  virtual void OkClick();
  virtual void AfterStore() {}
  virtual void CopyBack();

 protected:
  void resizeEvent(QResizeEvent* Event) override;

 private:
  QPushButton* AddButton(const QString& Caption);

  std::deque<TORVAutoFormItem> FormItems;
  std::vector<QPushButton*> FormButtons;
  QPushButton* Ok = nullptr;
  QPushButton* Cancel = nullptr;
  QPushButton* Default = nullptr;
  TFormBorderStyle BorderStyle = TFormBorderStyle::Single;
  bool LayingOut = false;
  bool LoadingValues = false;
};

}  // namespace merivo
