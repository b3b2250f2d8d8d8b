/*
 * Shows and edits an endoscope's parameter record: three integer fields plus the 23 number fields
 * described in the NumberSpecs table. The table drives each field's creation, limits, width,
 * layout label and place in the record. Show and Read move values between the record and the
 * fields through Value, in table order. Accept checks fields in a fixed order and stops at the
 * first one that fails. Execute stores the defaults that the Default button shows again, and the
 * record is written only after OK. EndoscopePropertiesEditor wraps the dialog in a callable that
 * builds a new dialog for each call.
 */
#include "editor/dialogs/EndoscopePropertiesDialog.h"

#include <QLabel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstddef>
#include <vector>

#include "editor/dialogs/internal/DialogParts.h"
#include "foundation/Exceptions.h"
#include "ui/Dialogs.h"
#include "ui/EditInteger.h"
#include "ui/EditNumber.h"

namespace merivo {

namespace {

// How a number field's value reaches the parameters.
enum class TReading {
  Checked,  // refused on OK when outside its limits
  Clamped,  // brought into its limits without a word
  AsShown,  // read as the field shows it
};

// One table row: what the label shows, which parameter it fills, how the field displays the
// number, the limits given to the field, and how Accept treats it.
struct TNumberFieldSpec {
  const char* Label;  // empty: a coordinate of the row above
  float TEndoscopeParameters::*Member;  // null for a coordinate
  int Coordinate;                       // 0..2 of an offset
  TEditNumberFormat Format;
  int Precision;
  // These limits go to MakeNumberField, and Accept validates against them for every row that is
  // not Clamped.
  double Min, Max;
  TReading Reading;
};

constexpr auto Sig = enfSignificantFigures;
constexpr auto Dec = enfDecimalPlaces;
using P = TEndoscopeParameters;

// The factory stretching coefficient is 11800, so this field's limits are
// those of a stiff spring, not those of the other coefficients (0 to 50),
// which would clamp every confirmed endoscope to a limp one. The mesh
// resolutions divide the scope into rings and must stay above 0.
const TNumberFieldSpec NumberSpecs[] = {
    {"Stretching coefficient:", &P::StretchingCoefficient, 0, Sig, 5, 0, 1000000, TReading::Clamped},
    {"Bending coefficient:", &P::BendingCoefficient, 0, Sig, 5, 0, 50, TReading::Clamped},
    {"Twisting coefficient:", &P::TwistingCoefficient, 0, Sig, 5, 0, 50, TReading::Clamped},
    {"Node mass:", &P::NodeMass, 0, Sig, 5, 0, 50, TReading::Clamped},
    {"Node moment of inertia:", &P::NodeMomentOfInertia, 0, Sig, 5, 0, 50, TReading::Clamped},
    {"Positional damping:", &P::PositionalDamping, 0, Sig, 5, 0, 50, TReading::Clamped},
    {"Angular damping:", &P::AngularDamping, 0, Sig, 5, 0, 50, TReading::Clamped},
    {"Angulation section link length:", &P::AngulationSectionLinkLength, 0, Sig, 5, 0, 0.1, TReading::Checked},
    {"Bending section link length:", &P::BendingSectionLinkLength, 0, Sig, 5, 0.01, 0.2, TReading::Clamped},
    {"Physical diameter:", &P::PhysicalDiameter, 0, Dec, 4, 0.001, 0.03, TReading::Checked},
    {"Visual diameter:", &P::VisualDiameter, 0, Dec, 4, 0.001, 0.03, TReading::Checked},
    {"Camera viewing angle (degrees):", &P::CameraAngle, 0, Dec, 0, 50, 180, TReading::Checked},
    {"Camera lens distance:", &P::CameraLensDistance, 0, Dec, 4, 0.0001, 0.005, TReading::Checked},
    {"Camera offset:", nullptr, 0, Dec, 3, -1, 1, TReading::Clamped},
    {"", nullptr, 1, Dec, 3, -1, 1, TReading::Clamped},
    {"", nullptr, 2, Dec, 3, -1, 1, TReading::Clamped},
    {"Instrument channel offset:", nullptr, 0, Dec, 3, -1, 1, TReading::Clamped},
    {"", nullptr, 1, Dec, 3, -1, 1, TReading::Clamped},
    {"", nullptr, 2, Dec, 3, -1, 1, TReading::Clamped},
    {"Mesh axial resolution in angulation section:", &P::MeshAxialResolutionInAngulationSection, 0, Dec, 3, 0.001,
     1, TReading::Checked},
    {"Mesh axial resolution in bending section:", &P::MeshAxialResolutionInBendingSection, 0, Dec, 3, 0.001, 1,
     TReading::Checked},
    {"Tip sphere radius:", &P::TipSphereRadius, 0, Dec, 3, 0, 0, TReading::AsShown},
    {"Tip sphere set back:", &P::TipSphereSetback, 0, Dec, 3, 0, 0, TReading::AsShown},
};
// Ties the table length to the 23 slots of NumberFields and to the index constants below.
static_assert(std::size(NumberSpecs) == 23);

// Where the offsets and the mesh resolutions start in NumberSpecs.
constexpr int CameraOffsetSpec = 13;
// Rows below this index that have no member are camera offset coordinates; the rows from here to
// 18 are instrument channel coordinates.
constexpr int ChannelOffsetSpec = 16;
// The two mesh resolutions are rows 19 and 20; the tip sphere rows 21 and 22 are placed by literal
// index in the constructor.
constexpr int MeshAngulationSpec = 19;

// Any index other than 0 or 1 yields Z.
float& Coordinate(TVector3D& Vector, int Index) { return Index == 0 ? Vector.X : Index == 1 ? Vector.Y : Vector.Z; }

// The parameter that number field Index stands for.
float& Value(TEndoscopeParameters& Parameters, std::size_t Index) {
  const auto& spec = NumberSpecs[Index];
  if (spec.Member) return Parameters.*spec.Member;
  // For example, row 14 (Coordinate 1) gives CameraOffset.Y, and row 17 gives ChannelOffset.Y.
  const bool camera = Index < static_cast<std::size_t>(ChannelOffsetSpec);
  return Coordinate(camera ? Parameters.CameraOffset : Parameters.ChannelOffset, spec.Coordinate);
}

}  // namespace

TEndoscopePropertiesDialog::TEndoscopePropertiesDialog(QWidget* Owner) : TORVDialog(Owner) {
  setWindowTitle(tr("Endoscope Properties"));
  // The total starts with a minimum of 2; Accept raises that minimum to the angulation link count.
  NumLinksControl = internal::MakeIntegerField(this, 2, 64);
  NumAngulationSectionLinksControl = internal::MakeIntegerField(this, 0, 10);
  NumSidesControl = internal::MakeIntegerField(this, 3, TEndoscope::MaxSides);
  for (TEditInteger* field : {NumLinksControl, NumAngulationSectionLinksControl, NumSidesControl}) {
    field->setFixedWidth(88);
  }
  auto& made = NumberFields;
  for (std::size_t i = 0; i < std::size(NumberSpecs); ++i) {
    const auto& spec = NumberSpecs[i];
    made[i] = internal::MakeNumberField(this, spec.Min, spec.Max, spec.Format, spec.Precision);
    // Coordinate fields are narrower (64 pixels) so that three of them fit on one row.
    made[i]->setFixedWidth(spec.Member ? 88 : 64);
  }

  auto* left = new QGridLayout;
  auto* right = new QGridLayout;
  for (QGridLayout* column : {left, right}) {
    column->setColumnStretch(1, 1);
    column->setVerticalSpacing(4);
  }
  std::vector<QWidget*> tabOrder;
  // Each row puts a label in column 0 and the field in column 1, and records the field so the tab
  // order follows the order of the rows.
  auto addRow = [this, &tabOrder](QGridLayout* column, const char* label, QWidget* field) {
    const int row = column->rowCount();
    column->addWidget(internal::MakeFieldLabel(this, tr(label), field), row, 0);
    column->addWidget(field, row, 1, Qt::AlignLeft);
    tabOrder.push_back(field);
  };
  addRow(left, "Total number of links:", NumLinksControl);
  addRow(left, "Num angulation section links:", NumAngulationSectionLinksControl);
  // Rows 0 to 8 (the coefficients, the mass and inertia, the damping and the two link lengths) go
  // on the left, under the two link counts.
  for (int i = 0; i < 9; ++i) addRow(left, NumberSpecs[i].Label, made[i]);
  // Rows 9 to 12 (the diameters and the camera) start the right column.
  for (int i = 9; i < CameraOffsetSpec; ++i) addRow(right, NumberSpecs[i].Label, made[i]);
  // Each offset takes one row: its label comes from its X row, and the X, Y and Z fields sit side
  // by side.
  for (int first : {CameraOffsetSpec, ChannelOffsetSpec}) {
    auto* xyz = new QHBoxLayout;
    xyz->setSpacing(4);
    const char* axes[] = {"X:", "Y:", "Z:"};
    for (int axis = 0; axis < 3; ++axis) {
      xyz->addWidget(internal::MakeFieldLabel(this, tr(axes[axis]), made[first + axis]));
      xyz->addWidget(made[first + axis]);
      tabOrder.push_back(made[first + axis]);
    }
    const int row = right->rowCount();
    // The row's label is attached to the X field.
    right->addWidget(internal::MakeFieldLabel(this, tr(NumberSpecs[first].Label), made[first]), row, 0);
    right->addLayout(xyz, row, 1, Qt::AlignLeft);
  }
  addRow(right, NumberSpecs[MeshAngulationSpec].Label, made[MeshAngulationSpec]);
  addRow(right, NumberSpecs[MeshAngulationSpec + 1].Label, made[MeshAngulationSpec + 1]);
  addRow(right, "Number of sides:", NumSidesControl);
  addRow(right, NumberSpecs[21].Label, made[21]);
  addRow(right, NumberSpecs[22].Label, made[22]);
  // A stretching empty row at the bottom keeps both columns' rows packed at the top when their
  // heights differ.
  left->setRowStretch(left->rowCount(), 1);
  right->setRowStretch(right->rowCount(), 1);

  // With true, buttons.Default is set, and the Default button is wired below.
  const auto buttons = internal::MakeDialogButtons(*this, [this] { return Accept(); }, true);
  OkButton = buttons.Ok;
  DefaultButton = buttons.Default;
  // Default refills the fields only. Nothing reaches the record until OK, and the values are the
  // ones Execute was given.
  connect(DefaultButton, &QPushButton::clicked, this, [this] { Show(Defaults); });
  // Down the left column, then down the right one, as the fields read.
  tabOrder.insert(tabOrder.end(), {DefaultButton, OkButton, buttons.Cancel});
  // Tab runs through the left fields, then the right ones, then Default, OK and Cancel.
  internal::ChainTabOrder(tabOrder);

  auto* columns = new QHBoxLayout;
  columns->addLayout(left);
  columns->addSpacing(16);
  columns->addLayout(right);
  auto* page = new QVBoxLayout(this);
  page->addLayout(columns);
  page->addSpacing(8);
  page->addLayout(buttons.Row);
  // The size is fixed at no less than 582 by 365, or larger if the content needs it.
  setFixedSize(sizeHint().expandedTo(QSize(582, 365)));
  Created = true;
}

// Only members named in the table are found; any other member throws E_ORV_InvalidArg.
TEditNumber& TEndoscopePropertiesDialog::Field(float TEndoscopeParameters::*Member) {
  for (std::size_t i = 0; i < std::size(NumberSpecs); ++i) {
    if (NumberSpecs[i].Member == Member) return *NumberFields[i];
  }
  throw E_ORV_InvalidArg("TEndoscopePropertiesDialog::Field");
}

void TEndoscopePropertiesDialog::Show(const TEndoscopeParameters& Parameters) {
  NumLinksControl->SetValue(Parameters.NumLinks);
  NumAngulationSectionLinksControl->SetValue(Parameters.NumAngulationSectionLinks);
  NumSidesControl->SetValue(Parameters.NumSides);
  // Value needs a mutable record, so Show reads from a copy of the const one.
  TEndoscopeParameters shown = Parameters;
  for (std::size_t i = 0; i < std::size(NumberSpecs); ++i) {
    NumberFields[i]->SetValue(Value(shown, i));
  }
}

void TEndoscopePropertiesDialog::Read(TEndoscopeParameters& Parameters) {
  Parameters.NumLinks = NumLinksControl->GetValue();
  Parameters.NumAngulationSectionLinks = NumAngulationSectionLinksControl->GetValue();
  Parameters.NumSides = NumSidesControl->GetValue();
  for (std::size_t i = 0; i < std::size(NumberSpecs); ++i) {
    // Each double is narrowed to float as it is stored.
    Value(Parameters, i) = static_cast<float>(NumberFields[i]->GetValue());
  }
}

bool TEndoscopePropertiesDialog::Accept() {
  // ValidateInOrder checks the fields in the listed order, and the first one that fails ends
  // Accept with false.
  if (!internal::ValidateInOrder({&Field(&P::PhysicalDiameter), &Field(&P::VisualDiameter),
                                  NumAngulationSectionLinksControl})) {
    return false;
  }
  // The tip section is part of the scope: the total may not be smaller.
  NumLinksControl->MinValue = NumAngulationSectionLinksControl->GetValue();
  if (!internal::ValidateInOrder({NumLinksControl, &Field(&P::AngulationSectionLinkLength),
                                  &Field(&P::CameraAngle), &Field(&P::CameraLensDistance)})) {
    return false;
  }
  // What the scope's geometry needs, and every other field that must at
  // least hold a number, in the order of the record.
  if (!internal::ValidateInOrder({&Field(&P::MeshAxialResolutionInAngulationSection),
                                  &Field(&P::MeshAxialResolutionInBendingSection), NumSidesControl})) {
    return false;
  }
  // This final pass validates every row that is not Clamped against its limits, including the rows
  // checked above. Clamped rows only need to hold a number.
  for (std::size_t i = 0; i < std::size(NumberSpecs); ++i) {
    TEditNumber& field = *NumberFields[i];
    if (NumberSpecs[i].Reading != TReading::Clamped) {
      if (!field.Validate()) return false;
      continue;
    }
    // Clamped fields take any number, but a number it must be.
    try {
      // The value itself is discarded; only the exception matters here.
      field.GetValue();
    } catch (const E_ORV_InvalidNumber&) {
      ShowMessage(&field, tr("Invalid value."));
      internal::FocusAndSelect(field);
      return false;
    }
  }
  return true;
}

bool TEndoscopePropertiesDialog::Execute(TEndoscopeParameters& Parameters, const TEndoscopeParameters& DefaultValues) {
  Defaults = DefaultValues;
  // Undoes a minimum raised by an earlier Accept on this same dialog.
  NumLinksControl->MinValue = 2;
  Show(Parameters);
  if (!TORVDialog::Execute()) return false;
  // Parameters is written only after OK has passed Accept.
  Read(Parameters);
  return true;
}

void TEndoscopePropertiesDialog::showEvent(QShowEvent* Event) {
  TORVDialog::showEvent(Event);
  // The focus starts on OK, so Enter confirms the values as shown.
  OkButton->setFocus(Qt::OtherFocusReason);
}

TEndoscopePropertiesEditor EndoscopePropertiesEditor(QWidget* Owner) {
  // Owner is captured by value, and each call builds, runs and destroys its own dialog.
  return [Owner](TEndoscopeParameters& Parameters, const TEndoscopeParameters& Defaults) {
    TEndoscopePropertiesDialog dialog(Owner);
    return dialog.Execute(Parameters, Defaults);
  };
}

}  // namespace merivo
