/*
 * A dialog that stacks bound controls in label and field columns above a centred row of buttons
 * and sizes itself to them. Setup adds the buttons and sizing limits, AddItem and AddControl add
 * fields, and Execute runs the cycle: copy ValueReference into Value, load the controls, lay out,
 * run modal, and on OK store, call AfterStore and copy Value back. Layout reruns on every resize,
 * font change and Default press, guarded against re-entry by LayingOut.
 */
#include "ui/ORVAutoForm.h"

#include <QGuiApplication>
#include <QLabel>
#include <QResizeEvent>
#include <QScreen>

#include <algorithm>
#include <typeinfo>

#include "foundation/Exceptions.h"
#include "ui/Dialogs.h"
#include "ui/Fonts.h"
#include "ui/internal/FieldChecks.h"

namespace merivo {

namespace {

// Sets a flag for as long as it lives.
class TFlagScope {
 public:
  // Sets the flag on entry and clears it when the scope ends, even by an exception.
  explicit TFlagScope(bool& Flag) : Flag(Flag) { Flag = true; }
  ~TFlagScope() { Flag = false; }
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;

 private:
  bool& Flag;
};

constexpr int Margin = 4;        // around the content
constexpr int TopMargin = 8;     // above the first field
constexpr int Gap = 8;           // between label and field, and between buttons
constexpr int RowSpacing = 3;    // below each field
constexpr int ControlRaise = 3;  // a field stands this much above its label's text

}  // namespace

TORVAutoForm::TORVAutoForm(QWidget* Owner) : TORVValueDialog(Owner) {
  // Title, system menu and close button only; Setup adds a maximize button for sizeable forms.
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setSizeGripEnabled(false);
  // No designed size: the first layout makes the dialog as large as its
  // fields need (a larger window would only widen them).
  resize(1, 1);
}

void TORVAutoForm::Setup(TFormBorderStyle NewBorderStyle, const QString& Caption, int NewMinFormHeight,
                         int NewMinFormWidth, int NewMinControlWidth, int NewMinLabelWidth, int NewButtonLayout,
                         bool WithOk, bool WithCancel, bool WithDefault) {
  BorderStyle = NewBorderStyle;
  setWindowTitle(Caption);
  if (WithOk) {
    Ok = AddButton(QStringLiteral("OK"));
    // OK is the default button, and AddButton turns autoDefault off on every button, so Enter
    // presses OK whichever button has focus.
    Ok->setDefault(true);
    // OK accepts only after every control validates.
    connect(Ok, &QPushButton::clicked, this, [this] { OkClick(); });
  }
  if (WithCancel) {
    Cancel = AddButton(QStringLiteral("Cancel"));
    // Cancel rejects, so Execute stores nothing.
    connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
  }
  if (WithDefault) {
    Default = AddButton(QStringLiteral("Default"));
    connect(Default, &QPushButton::clicked, this, [this] { ResetToDefaults(); });
  }
  MinFormHeight = NewMinFormHeight;
  MinFormWidth = NewMinFormWidth;
  MinControlWidth = NewMinControlWidth;
  MinLabelWidth = NewMinLabelWidth;
  ButtonLayout = NewButtonLayout;
  // A sizeable form gets a maximize button and size grip; any other keeps its height fixed.
  const bool sizeable = BorderStyle == TFormBorderStyle::Sizeable;
  setWindowFlag(Qt::WindowMaximizeButtonHint, sizeable);
  setSizeGripEnabled(sizeable);
  FixedHeight = !sizeable;
}

QPushButton* TORVAutoForm::AddButton(const QString& Caption) {
  auto* button = new QPushButton(Caption, this);
  button->setAutoDefault(false);
  // Every button is at least 75 by 25 pixels.
  button->resize(std::max(75, button->sizeHint().width()), std::max(25, button->sizeHint().height()));
  FormButtons.push_back(button);
  return button;
}

TORVAutoFormItem& TORVAutoForm::AddItem(const QString& Caption, IAutoFormControl& Control) {
  TORVAutoFormItem& item = AddControl(Control);
  item.HasLabel = true;
  item.Caption = Caption;
  // The label ends in a colon; as the control's buddy it sends its mnemonic's focus to the
  // control.
  item.Label = new QLabel(Caption + ":", this);
  item.Label->setBuddy(&Control.Widget());
  item.Label->resize(item.Label->sizeHint());
  return item;
}

TORVAutoFormItem& TORVAutoForm::AddControl(IAutoFormControl& Control) {
  // The control becomes a child of the form, whatever parent it was made with.
  Control.Widget().setParent(this);
  TORVAutoFormItem& item = FormItems.emplace_back();
  item.Control = &Control;
  return item;
}

bool TORVAutoForm::Execute() {
  if (Value && ValueReference) {
    // Assign copies between objects of one exact type, so differing dynamic types throw E_ORV
    // before anything is copied.
    if (typeid(*Value) != typeid(*ValueReference)) {
      throw E_ORV("Unable to assign 'ValueReference' to 'Value' object as objects are of different types.");
    }
    Value->Assign(*ValueReference);
  }
  BeforeLoad();
  LoadValues();
  Layout();
  // Runs through Dialogs() so a test can answer; anything but Accepted returns false with nothing
  // stored.
  if (RunModal(*this) != QDialog::Accepted) return false;
  StoreValues();
  AfterStore();
  CopyBack();
  // The owner repaints to show the stored values.
  if (QWidget* owner = parentWidget()) owner->update();
  return true;
}

bool TORVAutoForm::ValidateAll() {
  // Stops at the first control that fails, so only one refusal is shown.
  return std::all_of(FormItems.begin(), FormItems.end(),
                     [](const TORVAutoFormItem& item) { return item.Control->Validate(); });
}

void TORVAutoForm::StoreValues() {
  for (const TORVAutoFormItem& item : FormItems) item.Control->StoreValue();
}

void TORVAutoForm::LoadValues() {
  // LoadingValues is true while controls load, so change handlers can tell a load from an edit.
  TFlagScope loading(LoadingValues);
  for (const TORVAutoFormItem& item : FormItems) item.Control->LoadValue();
}

void TORVAutoForm::ResetToDefaults() {
  for (const TORVAutoFormItem& item : FormItems) {
    // With DefaultReloads the Default button rereads each control's binding instead of setting its
    // default.
    if (DefaultReloads) {
      item.Control->ReloadValue();
    } else {
      item.Control->SetDefaultValue();
    }
  }
  // A default font may need another height.
  Layout();
}

void TORVAutoForm::OkClick() {
  if (ValidateAll()) accept();
}

void TORVAutoForm::CopyBack() {
  if (Value && ValueReference) ValueReference->Assign(*Value);
}

void TORVAutoForm::resizeEvent(QResizeEvent* Event) {
  TORVValueDialog::resizeEvent(Event);
  Layout();
}

void TORVAutoForm::Layout() {
  // The resize calls below raise resizeEvent, which calls Layout again; the flag makes that inner
  // call return.
  if (LayingOut) return;
  TFlagScope layingOut(LayingOut);

  // The row of buttons.
  int buttonsWidth = 0, buttonsHeight = 0, shownButtons = 0;
  for (QPushButton* button : FormButtons) {
    if (internal::HiddenOnPurpose(*button)) continue;
    // Gap falls between buttons only: three 75 pixel buttons take 75 + 83 + 83 = 241.
    buttonsWidth += button->width() + (shownButtons++ > 0 ? Gap : 0);
    buttonsHeight = std::max(buttonsHeight, button->height());
  }

  // The columns: labels, then fields; fields without label span both.
  struct TRow {
    const TORVAutoFormItem* Item;
    int Height;
  };
  std::vector<TRow> rows;
  int labelWidth = 0, labelledWidth = 0, unlabelledWidth = 0, contentHeight = 0;
  for (const TORVAutoFormItem& item : FormItems) {
    QWidget& control = item.Control->Widget();
    // A row is skipped only when its control is hidden and it has no visible label.
    if (internal::HiddenOnPurpose(control) && !(item.Label && !internal::HiddenOnPurpose(*item.Label))) continue;
    const int controlWidth = std::max(item.Control->GetPreferredWidth(), MinControlWidth);
    int height = std::max(item.Control->GetPreferredHeight(), item.MinHeight);
    if (item.HasLabel) {
      // The label column is as wide as the widest label text, never under MinLabelWidth.
      labelWidth = std::max({labelWidth, TextWidth(item.Label->font(), item.Label->text()), MinLabelWidth});
      labelledWidth = std::max(labelledWidth, controlWidth);
      height = std::max(height, item.Label->sizeHint().height());
    } else {
      unlabelledWidth = std::max(unlabelledWidth, controlWidth);
    }
    rows.push_back({&item, height});
    contentHeight += height + item.Control->GetExtraSpacing() + RowSpacing;
  }
  // Labelled rows need label, gap and field: labels at 150 and fields at 300 need 458.
  int contentWidth = std::max(unlabelledWidth, labelledWidth + labelWidth + Gap);

  // The size the dialog needs.
  const int clientWidth = std::max(contentWidth + 2 * Margin, buttonsWidth + 60);
  // Sets contentWidth to clientWidth less both margins, so fields fill any width the buttons add:
  // 458 becomes 466 and back to 458.
  contentWidth += clientWidth - (contentWidth + 2 * Margin);
  // Buttons take their height plus 12 below the content; without buttons only the two margins are
  // added.
  const int clientHeight = contentHeight + (shownButtons > 0 ? buttonsHeight + 12 : 2 * Margin);
  const int minWidth = std::max(MinFormWidth, clientWidth);
  const int minHeight = std::max(MinFormHeight, clientHeight);
  // The maximum is reset first so a fixed width or height from the last layout does not block the
  // new sizes.
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  setMinimumSize(minWidth, minHeight);
  // A window already wider than needed gives its extra width to the fields; otherwise it shrinks
  // or grows to the needed width, kept 32 pixels inside the screen.
  if (clientWidth < width()) {
    contentWidth += width() - clientWidth;
  } else {
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const int screenWidth = screen ? screen->availableGeometry().width() : clientWidth + 32;
    resize(std::min(clientWidth, screenWidth - 32), height());
  }
  if (height() < minHeight) resize(width(), minHeight);
  if (FixedHeight) {
    // Fixed height: the dialog cannot grow past what its rows need.
    setMaximumHeight(minHeight);
    resize(width(), minHeight);
  }
  // Only a sizeable form can be widened by the user.
  if (BorderStyle != TFormBorderStyle::Sizeable) setFixedWidth(width());

  // Spare height goes to the fields that stretch, the last taking the rest.
  int stretchable = 0;
  for (const TRow& row : rows) stretchable += row.Item->Control->IsStretchable() ? 1 : 0;
  // Spare height 10 over three stretching rows gives 3, 3 and 4, the last taking the remainder.
  if (stretchable > 0) {
    int spare = std::max(0, height() - minHeight);
    const int share = spare / stretchable;
    for (TRow& row : rows) {
      if (!row.Item->Control->IsStretchable()) continue;
      const int extra = --stretchable == 0 ? spare : share;
      row.Height += extra;
      spare -= extra;
    }
  }

  // Place the fields.
  int y = TopMargin;
  QWidget* previous = nullptr;
  for (const TRow& row : rows) {
    const TORVAutoFormItem& item = *row.Item;
    QWidget& control = item.Control->Widget();
    const int indent = item.Control->GetIndent();
    int labelHeight = 0;
    if (item.HasLabel) {
      item.Label->move(Margin, y);
      labelHeight = item.Label->height();
      // Fields start 12 pixels past the label column, less their indent, and stand 3 pixels above
      // the label; their right edge stays one margin inside the content.
      control.setGeometry(labelWidth + 3 * Margin - indent, y - ControlRaise, contentWidth - labelWidth - Gap,
                          row.Height);
    } else {
      control.setGeometry(Margin - indent, y - ControlRaise, contentWidth, row.Height);
    }
    // The next row starts below the taller of field and label.
    y += std::max(control.height(), labelHeight) + item.Control->GetExtraSpacing() + RowSpacing;
    // Tab order follows the rows down, then the buttons left to right.
    if (previous) setTabOrder(previous, &control);
    previous = &control;
  }
  // Called once every field is placed, so a control sees its final width.
  for (const TRow& row : rows) row.Item->Control->AfterLayout();

  // The buttons, centred in a row at the bottom.
  int x = (width() - buttonsWidth) / 2;
  for (QPushButton* button : FormButtons) {
    if (internal::HiddenOnPurpose(*button)) continue;
    // Buttons sit one margin above the bottom edge, centred across the window's width.
    button->move(x, height() - Margin - buttonsHeight);
    x += button->width() + Gap;
    if (previous) setTabOrder(previous, button);
    previous = button;
  }
}

}  // namespace merivo
