#pragma once
// The pieces the editor's fixed dialogs share: their row of buttons, their
// numeric fields and the "Browse" beside a file-name field.

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

#include "ui/EditNumber.h"

class QDialog;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QWidget;

namespace merivo {

class TEditInteger;

namespace internal {

struct TDialogButtons {
  QPushButton* Ok = nullptr;
  QPushButton* Cancel = nullptr;
  QPushButton* Default = nullptr;  // only when asked for
  QHBoxLayout* Row = nullptr;
};

// OK (the default button), Cancel and optionally "Default" in a row, right
// aligned, "Default" alone at the left. OK closes the dialog only when
// Accept answers true; Cancel and Esc close it without a check.
TDialogButtons MakeDialogButtons(QDialog& Dialog, std::function<bool()> Accept, bool WithDefault = false);

// Content above the row of buttons, the dialog sized to fit them.
void LayOutAboveButtons(QDialog& Dialog, QLayout* Content, const TDialogButtons& Buttons);

// A number field of the given limits and display (both limit checks on, as
// the editor's dialogs have them); no limits when Max is not above Min.
TEditNumber* MakeNumberField(QWidget* Parent, double Min, double Max,
                             TEditNumberFormat Format = enfSignificantFigures, int32_t Precision = 5);
TEditInteger* MakeIntegerField(QWidget* Parent, int32_t Min, int32_t Max);

// Runs an open dialog for an existing file, starting in Folder with the
// field's text as file name. A chosen file's full name goes into the field
// and its folder into Folder. Filter in the toolkit's form:
// "Bitmap files (*.bmp)".
void BrowseForExistingFile(QLineEdit& Field, QString& Folder, const QString& Filter, const QString& DefaultSuffix);

// The filters of the editor's browse buttons.
inline const QString BitmapFilesFilter = QStringLiteral("Bitmap files (*.bmp)");
inline const QString EndoscopeFilesFilter = QStringLiteral("Endoscope files (*.end)");

// The label in front of Field: a click on it or assistive technology finds
// the field it names.
QLabel* MakeFieldLabel(QWidget* Parent, const QString& Text, QWidget* Field);

// Tab visits Widgets in this order (the order in which the fields read),
// then whatever followed the last of them.
void ChainTabOrder(const std::vector<QWidget*>& Widgets);

// Focus and the whole text selected, as a dialog opens on a field.
void FocusAndSelect(QLineEdit& Field);

// Whether every field passes its own check, in order, stopping at the first
// that refuses (which then has the focus).
bool ValidateInOrder(std::initializer_list<IAutoFormControl*> Fields);

}  // namespace internal
}  // namespace merivo
