/*
 * Runs the endoscope editor window around one TEndoscope, tracked by three flags: HasDocument,
 * HasFileName and Modified. Every menu command runs through Guarded, which reports exceptions and
 * then calls UpdateState to refresh the enabled actions and the summary text. Files are read and
 * written via LoadFromFile and SaveToFile. Textures go to TEditEndoscopeTextures through a memory
 * stream. Closing the window, by Exit, the title bar or Esc, first passes CloseQuery, which may
 * save.
 */
#include "editor/endoscope/EndoscopeEditor.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

#include "editor/dialogs/EndoscopePropertiesDialog.h"
#include "editor/endoscope/EditEndoscopeTextures.h"
#include "editor/endoscope/TextureStrip.h"
#include "foundation/streams/FileHelpers.h"
#include "foundation/streams/MemoryStream.h"
#include "ui/Dialogs.h"
#include "ui/ExceptionMessageBox.h"

namespace merivo {

namespace {

const QString EndoscopeFilter = QStringLiteral("Endoscope files (*.end)");
const QString QueryCaption = QStringLiteral("Query");

}  // namespace

// The endoscope exists from the start, so HasDocument, not a null pointer, tells whether one is
// being edited.
TEndoscopeEditor::TEndoscopeEditor(QWidget* Owner) : TORVDialog(Owner), Endoscope(std::make_unique<TEndoscope>()) {
  setWindowTitle(tr("Endoscope Editor"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);

  auto* menus = new QMenuBar(this);
  QMenu* file = menus->addMenu(tr("&File"));
  // Each command runs inside Guarded, so a throwing load or save shows a message box instead of
  // reaching the event loop.
  NewAction = file->addAction(tr("&New"), QKeySequence::New, this, [this] { Guarded([this] { New(); }); });
  OpenAction = file->addAction(tr("&Open"), QKeySequence::Open, this, [this] { Guarded([this] { Open(); }); });
  SaveAction = file->addAction(tr("&Save"), QKeySequence::Save, this, [this] { Guarded([this] { Save(); }); });
  SaveAsAction =
      file->addAction(tr("Save &as"), QKeySequence::SaveAs, this, [this] { Guarded([this] { SaveAs(); }); });
  file->addSeparator();
  // Exit goes through close(), so closeEvent asks about unsaved changes.
  ExitAction = file->addAction(tr("E&xit"), this, &QWidget::close);
  QMenu* edit = menus->addMenu(tr("&Edit"));
  PropertiesAction = edit->addAction(tr("&Properties"), this, [this] { Guarded([this] { EditProperties(); }); });
  TexturesAction = edit->addAction(tr("&Textures"), this, [this] { Guarded([this] { EditTextures(); }); });
  // Enabled states are refreshed whenever a menu is about to open.
  connect(file, &QMenu::aboutToShow, this, &TEndoscopeEditor::UpdateState);
  connect(edit, &QMenu::aboutToShow, this, &TEndoscopeEditor::UpdateState);

  Summary = new QLabel(this);
  Summary->setAlignment(Qt::AlignCenter);
  Summary->setWordWrap(true);
  auto* page = new QVBoxLayout(this);
  page->setMenuBar(menus);
  page->addWidget(Summary, 1);
  // The height adds the menu bar's height to the fixed client area.
  setFixedSize(476, 141 + menus->sizeHint().height());
  UpdateState();
  Created = true;
}

TEndoscopeEditor::~TEndoscopeEditor() = default;

template <class F>
void TEndoscopeEditor::Guarded(F&& Command) {
  try {
    Command();
  } catch (...) {
    ShowExceptionMessage(this, std::current_exception());
  }
  // Runs after a failure too, so for example a failed OpenFile shows "No endoscope open" and
  // disables the document commands.
  UpdateState();
}

void TEndoscopeEditor::UpdateState() {
  // New and Open stay enabled at all times; only the commands that need a document follow
  // HasDocument.
  SaveAction->setEnabled(HasDocument);
  SaveAsAction->setEnabled(HasDocument);
  PropertiesAction->setEnabled(HasDocument);
  TexturesAction->setEnabled(HasDocument);
  if (!HasDocument) {
    Summary->setText(tr("No endoscope open.\nChoose File > New or File > Open."));
    return;
  }
  // The name is HTML-escaped because the label reads the text as rich text, which the <b> and <br>
  // tags need.
  const QString name = HasFileName ? QFileInfo(FileName).fileName() : tr("New endoscope");
  const TEndoscopeParameters& parameters = Endoscope->GetParameters();
  // The texture count comes from the strip width: a strip of 5 tiles reports 5 textures.
  const int textures = Endoscope->GetTextureStrip().Width() / TextureTileSize;
  Summary->setText(tr("<b>%1</b>%2<br>%3 links, %4 in the angulation section; %5 textures")
                       .arg(name.toHtmlEscaped(), Modified ? tr(" (modified)") : QString())
                       .arg(parameters.NumLinks)
                       .arg(parameters.NumAngulationSectionLinks)
                       .arg(textures));
}

void TEndoscopeEditor::ResetEndoscope() {
  Endoscope->Clear();
  Endoscope->ResetParameters();
}

void TEndoscopeEditor::LoadFromStream(IStream& Stream) {
  ResetEndoscope();
  Endoscope->LoadFromStream(Stream);
}

void TEndoscopeEditor::SaveToStream(IStream& Stream) { Endoscope->SaveToStream(Stream); }

void TEndoscopeEditor::LoadFromFile(const std::string& Name) {
  ResetEndoscope();
  // Other processes may read the file but not write it while it loads.
  LoadObjectFromFile(Name, FileShareMode::DenyWrite, [this](IStream& stream) { LoadFromStream(stream); });
}

void TEndoscopeEditor::SaveToFile(const std::string& Name) {
  // Written beside the file and put in its place only once complete, so a
  // failed save never destroys the endoscope saved before.
  SaveObjectToFile(Name, FileShareMode::Exclusive, [this](IStream& stream) { SaveToStream(stream); });
}

void TEndoscopeEditor::New() {
  ResetEndoscope();
  HasDocument = true;
  // A new endoscope counts as modified, so closing asks to save it even when untouched.
  Modified = true;
  HasFileName = false;
  UpdateState();
}

void TEndoscopeEditor::Open() {
  // A refused or failed save question leaves the current document and skips the file dialog.
  if (!CloseQuery()) return;
  TFileRequest request;
  request.Owner = this;
  request.Filter = EndoscopeFilter;
  request.Folder = LastFolder;
  request.DefaultSuffix = QStringLiteral("end");
  const auto chosen = Dialogs().ChooseFileToOpen(request);
  if (!chosen) return;
  OpenFile(*chosen);
}

void TEndoscopeEditor::OpenFile(const QString& Name) {
  const QFileInfo file(Name);
  // The folder and name are recorded before loading, so they stay set even when the load throws.
  LastFolder = file.absolutePath();
  FileName = file.absoluteFilePath();
  HasFileName = true;
  HasDocument = false;
  Modified = false;
  LoadFromFile(FileName.toStdString());
  HasDocument = true;
  UpdateState();
}

bool TEndoscopeEditor::Save() {
  if (!HasFileName) return SaveAs();
  // Modified is cleared only after the save returns, so a save that throws leaves the changes
  // flagged.
  SaveToFile(FileName.toStdString());
  Modified = false;
  UpdateState();
  return true;
}

bool TEndoscopeEditor::SaveAs() {
  TFileRequest request;
  request.Owner = this;
  request.Filter = EndoscopeFilter;
  request.Folder = LastFolder;
  request.DefaultSuffix = QStringLiteral("end");
  // The toolkit's overwrite prompt is off because the editor asks with its own Query box below.
  request.ConfirmOverwrite = false;
  const auto chosen = Dialogs().ChooseFileToSave(request);
  if (!chosen) return false;
  // The folder is remembered even when the overwrite is then declined.
  LastFolder = QFileInfo(*chosen).absolutePath();
  if (QFileInfo::exists(*chosen) &&
      AskQuestion(this, tr("File already exists - do you wish to overwrite?"), QueryCaption) != TMessageAnswer::Yes) {
    return false;
  }
  FileName = *chosen;
  HasFileName = true;
  SaveToFile(FileName.toStdString());
  Modified = false;
  UpdateState();
  return true;
}

void TEndoscopeEditor::EditProperties() {
  // Modified is set only when the properties editor reports a change.
  if (Endoscope->EditProperties(EndoscopePropertiesEditor(this))) Modified = true;
  UpdateState();
}

void TEndoscopeEditor::EditTextures() {
  TEditEndoscopeTextures dialog(this);
  ComPtr<IStream> stream = CreateMemoryStream();
  Endoscope->SaveTextureToStream(*stream);
  // Rewound so the dialog reads the strip from the beginning; the dialog writes its result back
  // from the beginning too.
  stream->Seek(0, STREAM_SEEK_SET, nullptr);
  // Cancel, or a strip that cannot be read, returns with the endoscope unchanged.
  if (!dialog.Execute(*stream)) return;
  Modified = true;
  // Rewound again so the edited strip is loaded from its start.
  stream->Seek(0, STREAM_SEEK_SET, nullptr);
  Endoscope->LoadTextureFromStream(*stream);
  UpdateState();
}

bool TEndoscopeEditor::CloseQuery() {
  if (!Modified) return true;
  switch (AskQuestion(this, tr("Data has changed. Do you wish to save?"), QueryCaption)) {
    case TMessageAnswer::Yes:
      try {
        // Save may fall through to SaveAs; a cancelled file dialog returns false and keeps the
        // window open.
        return Save();
      } catch (...) {
        // A failed save is reported and the window stays open with the changes kept.
        ShowExceptionMessage(this, std::current_exception());
        return false;
      }
    case TMessageAnswer::No:
      return true;
    default:
      // Cancelling the question keeps the window open.
      return false;
  }
}

void TEndoscopeEditor::closeEvent(QCloseEvent* Event) {
  if (CloseQuery()) {
    Event->accept();
    // A closed dialog ends its modal run.
    QDialog::reject();
  } else {
    Event->ignore();
  }
}

void TEndoscopeEditor::reject() {
  // Reached by Esc; the dialog only closes once any unsaved changes have been dealt with.
  if (CloseQuery()) QDialog::reject();
}

}  // namespace merivo
