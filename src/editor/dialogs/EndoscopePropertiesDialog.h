#pragma once
// The 26 values of an endoscope's parameters in two columns. Some fields
// are checked when OK is pressed (the links, the diameters, the camera),
// the physical coefficients are brought into their limits as they are read,
// and every number is stored as its field shows it.

#include <array>

#include "endoscope/Endoscope.h"
#include "ui/ORVDialog.h"

class QPushButton;

namespace merivo {

class TEditInteger;
class TEditNumber;

class TEndoscopePropertiesDialog : public TORVDialog {
 public:
  explicit TEndoscopePropertiesDialog(QWidget* Owner = nullptr);
  // Parameters change only when the dialog is confirmed.
  bool Execute(TEndoscopeParameters& Parameters, const TEndoscopeParameters& Defaults);

  // The fields in the order of the parameter record.
  TEditInteger* NumLinksControl = nullptr;
  TEditInteger* NumAngulationSectionLinksControl = nullptr;
  TEditInteger* NumSidesControl = nullptr;
  // Every number field of the record, offsets as X, Y, Z, in record order.
  std::array<TEditNumber*, 23> NumberFields{};
  QPushButton* OkButton = nullptr;
  QPushButton* DefaultButton = nullptr;

 protected:
  void showEvent(QShowEvent* Event) override;

 private:
  void Show(const TEndoscopeParameters& Parameters);
  void Read(TEndoscopeParameters& Parameters);
  bool Accept();
  TEditNumber& Field(float TEndoscopeParameters::*Member);

  TEndoscopeParameters Defaults{};
};

// Runs the dialog for TEndoscope::EditProperties.
TEndoscopePropertiesEditor EndoscopePropertiesEditor(QWidget* Owner);

}  // namespace merivo
