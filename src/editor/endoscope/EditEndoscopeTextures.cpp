/*
 * Runs the texture dialog, which shows a strip as a picture in a scroll area above the number and
 * font fields. The strip comes in as a BMP through a stream: LoadStrip decodes it into
 * CurrentStrip, and SaveStrip writes CurrentStrip back. Between those two calls, GenerateStrip
 * replaces CurrentStrip from the fields, and ShowStrip redraws the picture. An event filter on the
 * fields makes Enter redraw the strip and makes a double-click on a font field open the font
 * chooser. Execute serves the endoscope editor and EditForCaller serves another program's data
 * object; both load, run the dialog modally, and save only after OK.
 */
#include "editor/endoscope/EditEndoscopeTextures.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <iterator>

#include "editor/endoscope/TextureStrip.h"
#include "endoscope/EndoscopeTextureInterfaces.h"
#include "foundation/streams/MemoryStream.h"
#include "ui/Dialogs.h"
#include "ui/EditInteger.h"

namespace merivo {

namespace {

// The upper limit of the Number of textures field.
constexpr int32_t MaxTextures = 20;

// The font fields cannot be typed into; the dialog's event filter opens the font chooser on a
// double-click instead.
QLineEdit* ReadOnlyField(QWidget* Parent) {
  auto* field = new QLineEdit(Parent);
  field->setReadOnly(true);
  field->setToolTip(QObject::tr("Double-click to choose the font"));
  return field;
}

}  // namespace

TEditEndoscopeTextures::TEditEndoscopeTextures(QWidget* Owner) : TORVDialog(Owner) {
  setWindowTitle(tr("Edit Endoscope Textures"));
  // The preview is black behind the strip, so a strip narrower than the view blends into its
  // background.
  Preview = new QScrollArea(this);
  Preview->setFixedSize(657, 153);
  Preview->setBackgroundRole(QPalette::Dark);
  QPalette black = Preview->palette();
  black.setColor(QPalette::Window, Qt::black);
  black.setColor(QPalette::Dark, Qt::black);
  Preview->setPalette(black);
  Preview->setAutoFillBackground(true);
  StripPicture = new QLabel;
  StripPicture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  StripPicture->setPalette(black);
  StripPicture->setAutoFillBackground(true);
  Preview->setWidget(StripPicture);
  Preview->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  NumberOfTexturesControl = new TEditInteger(this);
  NumberOfTexturesControl->MinValue = 1;
  NumberOfTexturesControl->MaxValue = MaxTextures;
  // The starting count of textures. ResetSettings does not change it; only the user or LoadStrip
  // does.
  NumberOfTexturesControl->SetValue(1);
  FontNameControl = ReadOnlyField(this);
  FontSizeControl = ReadOnlyField(this);
  FirstNumberControl = new TEditInteger(this);
  IntervalControl = new TEditInteger(this);
  for (QWidget* field : std::initializer_list<QWidget*>{NumberOfTexturesControl, FontNameControl, FontSizeControl,
                                                        FirstNumberControl, IntervalControl}) {
    // Every field gets the dialog's event filter, which is how Enter and double-clicks reach the
    // dialog.
    field->installEventFilter(this);
    field->setFixedWidth(field == FontNameControl ? 180 : 72);
  }

  auto* fields = new QGridLayout;
  fields->setHorizontalSpacing(8);
  fields->setVerticalSpacing(4);
  // Each group of fields takes three grid columns: label, field and gap. The left group uses
  // columns 0–1 and the right group columns 3–4; column 2 is the 24-pixel gap set below, and
  // column 5 stretches to push everything to the left.
  auto addField = [&](int row, int column, const QString& label, QWidget* field) {
    auto* name = new QLabel(label, this);
    name->setBuddy(field);
    fields->addWidget(name, row, column * 3);
    fields->addWidget(field, row, column * 3 + 1, Qt::AlignLeft);
  };
  addField(0, 0, tr("Number of textures:"), NumberOfTexturesControl);
  addField(1, 0, tr("First number:"), FirstNumberControl);
  addField(2, 0, tr("Interval:"), IntervalControl);
  addField(0, 1, tr("Font name:"), FontNameControl);
  addField(1, 1, tr("Font size:"), FontSizeControl);
  fields->setColumnMinimumWidth(2, 24);
  fields->setColumnStretch(5, 1);
  auto* note = new QLabel(tr("Recommended font: Impact 34 point"), this);
  fields->addWidget(note, 2, 3, 1, 2);

  auto* ok = new QPushButton(tr("OK"), this);
  auto* cancel = new QPushButton(tr("Cancel"), this);
  // Enter belongs to the fields (it draws the strip), not to a default button.
  ok->setAutoDefault(false);
  cancel->setAutoDefault(false);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Down the numbers that draw the strip, then the font beside them.
  QWidget* tabOrder[] = {Preview, NumberOfTexturesControl, FirstNumberControl, IntervalControl,
                         FontNameControl, FontSizeControl, ok, cancel};
  // Links each widget in the array to the next one, starting at the preview.
  for (std::size_t i = 1; i < std::size(tabOrder); ++i) setTabOrder(tabOrder[i - 1], tabOrder[i]);
  auto* buttons = new QHBoxLayout;
  auto* hint = new QLabel(tr("Press Enter in a field to draw the strip again."), this);
  hint->setEnabled(false);
  buttons->addWidget(hint);
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);

  auto* page = new QVBoxLayout(this);
  page->addWidget(Preview);
  page->addSpacing(4);
  page->addLayout(fields);
  page->addStretch(1);
  page->addLayout(buttons);
  // The dialog is fixed at its size hint, but never smaller than 670 × 288.
  setFixedSize(sizeHint().expandedTo(QSize(670, 288)));

  ResetSettings();
  Created = true;
}

void TEditEndoscopeTextures::ResetSettings() {
  // Builds the tile font from the recommended family and size. The text fields show the family and
  // size, while TileFontValue may be a fallback font when that family is not installed. The strip
  // is not redrawn here.
  TileFontFamily = QString::fromLatin1(RecommendedTileFontFamily);
  TileFontPoints = RecommendedTileFontPointSize;
  TileFontValue = TileFont(TileFontFamily, TileFontPoints);
  ShowFont();
  FirstNumberControl->SetValue(20);
  IntervalControl->SetValue(10);
}

void TEditEndoscopeTextures::ShowFont() {
  FontNameControl->setText(TileFontFamily);
  FontSizeControl->setText(QString::number(TileFontPoints));
}

void TEditEndoscopeTextures::ShowStrip() {
  const QImage image = StripImage(CurrentStrip);
  // An empty strip clears the picture and shrinks the label to 0 × 0, leaving nothing to scroll.
  StripPicture->setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
  StripPicture->resize(image.isNull() ? QSize(0, 0) : image.size());
}

bool TEditEndoscopeTextures::GenerateStrip() {
  // The three number fields are checked in order, stopping at the first that refuses. The font
  // fields need no check because only the chooser sets them.
  if (!NumberOfTexturesControl->Validate() || !FirstNumberControl->Validate() || !IntervalControl->Validate()) {
    return false;
  }
  TTextureStripSettings settings;
  settings.Count = NumberOfTexturesControl->GetValue();
  settings.FirstNumber = FirstNumberControl->GetValue();
  settings.Interval = IntervalControl->GetValue();
  settings.Font = TileFontValue;
  // The drawn image goes through StripBitmap, so CurrentStrip holds the same bitmap that SaveStrip
  // writes, and ShowStrip decodes it back for display. For example, 3 textures, first number 20
  // and interval 10 give tiles "20", "30" and "40".
  CurrentStrip = StripBitmap(GenerateStripImage(settings));
  ShowStrip();
  return true;
}

HRESULT TEditEndoscopeTextures::LoadStrip(IStream& Stream) {
  try {
    // The image is decoded into a local first, so a read that throws leaves CurrentStrip as it
    // was.
    TBitmapImage loaded;
    loaded.LoadFromStream(Stream);
    CurrentStrip = loaded;
    // The count follows from the strip's width: a strip five tiles wide sets the field to 5. The
    // first number and the interval are left unchanged.
    if (!CurrentStrip.IsEmpty()) NumberOfTexturesControl->SetValue(CurrentStrip.Width() / TextureTileSize);
    ShowStrip();
    return S_OK;
  } catch (...) {
    return E_FAIL;
  }
}

HRESULT TEditEndoscopeTextures::SaveStrip(IStream& Stream) {
  try {
    // Writing starts at the stream's beginning, whatever position it was left at.
    if (FAILED(Stream.Seek(0, STREAM_SEEK_SET, nullptr))) return E_FAIL;
    CurrentStrip.SaveToStream(Stream);
    // Nothing of a longer strip written before may follow the image.
    uint64_t end = 0;
    // The position after writing is where the image ends; it is read back and becomes the stream's
    // size.
    if (FAILED(Stream.Seek(0, STREAM_SEEK_CUR, &end)) || FAILED(Stream.SetSize(end))) return E_FAIL;
    return S_OK;
  } catch (...) {
    return E_FAIL;
  }
}

bool TEditEndoscopeTextures::Execute(IStream& Stream) {
  // A stream that cannot be read fails before the dialog opens. After a cancel the stream is not
  // written.
  if (LoadStrip(Stream) != S_OK) return false;
  if (!TORVDialog::Execute()) return false;
  return SaveStrip(Stream) == S_OK;
}

HRESULT TEditEndoscopeTextures::EditForCaller(IEndoscopeTextureData& Data) {
  ComPtr<IStream> current = CreateMemoryStream();
  // Any result from GetData other than S_OK, including other success codes, ends the edit and is
  // passed back to the caller.
  HRESULT result = Data.GetData(current.Get());
  if (result != S_OK) return result;
  uint64_t size = 0;
  // The data's size is found by seeking to its end; zero means the caller has no strip yet.
  if (FAILED(current->Seek(0, STREAM_SEEK_END, &size))) return E_FAIL;
  if (size > 0) {
    current->Seek(0, STREAM_SEEK_SET, nullptr);
    result = LoadStrip(*current);
    if (result != S_OK) return result;
  } else {
    // With no strip to load, the settings start fresh, and the count keeps its current value.
    ResetSettings();
  }
  // A cancel still returns S_OK, without calling SetData, so the caller's data stays unchanged.
  if (!TORVDialog::Execute()) return S_OK;
  // The edited strip is written into a fresh stream and handed over with its position after the
  // image.
  ComPtr<IStream> edited = CreateMemoryStream();
  result = SaveStrip(*edited);
  if (result == S_OK) result = Data.SetData(edited.Get());
  return result;
}

void TEditEndoscopeTextures::ChooseTileFont() {
  QFont initial = TileFontValue;
  // The chooser opens on the stored family and size placed into the current font, which may be a
  // fallback.
  initial.setFamily(TileFontFamily);
  initial.setPointSize(TileFontPoints);
  const auto chosen = Dialogs().ChooseFont(this, initial);
  if (!chosen) return;
  TileFontFamily = chosen->family();
  // A font sized in pixels reports a point size of -1 or less; the recommended size is used
  // instead.
  TileFontPoints = chosen->pointSize() > 0 ? chosen->pointSize() : RecommendedTileFontPointSize;
  TileFontValue = TileFont(TileFontFamily, TileFontPoints);
  // Bold is kept when either the chooser picked it or TileFont set it for a missing family.
  TileFontValue.setBold(chosen->bold() || TileFontValue.bold());
  ShowFont();
  // The result is ignored: if a number field refuses, the new font is kept but no strip is drawn.
  GenerateStrip();
}

bool TEditEndoscopeTextures::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(Event)->key();
    // Return and Enter are consumed here so they go no further than this filter; they redraw the
    // strip instead.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      GenerateStrip();
      return true;
    }
  } else if (Event->type() == QEvent::MouseButtonDblClick &&
             (Watched == FontNameControl || Watched == FontSizeControl)) {
    ChooseTileFont();
    return true;
  }
  // All other events, and all events on other watched objects, go to the base dialog's filter.
  return TORVDialog::eventFilter(Watched, Event);
}

}  // namespace merivo
