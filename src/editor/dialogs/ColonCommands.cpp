/*
 * Runs one modal dialog per editing command against the sequence or a frame and reports what the
 * caller must do next as a TEditorChange. A cancelled dialog returns an empty change. An accepted
 * one returns Modified together with whichever of Redraw, ReloadPictures and RebuildBackground the
 * edit needs. Each function creates its dialog on the stack, so nothing survives between commands.
 */
#include "editor/dialogs/ColonCommands.h"

#include <QString>

#include "colon/Colon.h"
#include "editor/dialogs/BackgroundCornersDialog.h"
#include "editor/dialogs/ColonCharacteristicsDialog.h"
#include "editor/dialogs/ColonSegmentShapeDialog.h"
#include "editor/dialogs/MesenteryDialogs.h"
#include "editor/dialogs/NodeTextDialog.h"
#include "editor/dialogs/PictureFileDialogs.h"
#include "sequence/ColonoscopySequenceNode.h"
#include "ui/Dialogs.h"

namespace merivo {

namespace {

// Starting values put into dialogs that have no stored value to show.
constexpr int32_t ProposedMesenteryCount = 5;
constexpr float ProposedColonRadius = 0.03f;
constexpr double DefaultSegmentLength = 0.025;

// The common outcome of an accepted edit: the document changed and the views need drawing again.
constexpr TEditorChange Changed{.Modified = true, .Redraw = true};

}  // namespace

TEditorChange CreateMesenteryFocus(QWidget* Owner, TColonoscopySequence& Sequence) {
  TCreateMesenteryFocusDialog dialog(Owner);
  int32_t count = ProposedMesenteryCount;
  if (!dialog.Execute(count)) return {};
  Sequence.GetColon().AddMesenteryGroup(count, true);
  return Changed;
}

TEditorChange SetMesenterySpringConstant(QWidget* Owner, TColonoscopySequence& Sequence) {
  TColon& colon = Sequence.GetColon();
  bool same = false;
  // Same reports whether every selected spring shares one constant, so the dialog can show one
  // value or a mixed state.
  double value = colon.GetSelectedSpringConstant(same);
  TMesenterySpringConstantDialog dialog(Owner);
  if (!dialog.Execute(same, value)) return {};
  const TEditResult result = colon.SetSelectedSpringConstant(value);
  // An accepted edit always marks the document modified. A redraw is asked for when the colon
  // reports either a redraw or a modification.
  return {.Modified = true, .Redraw = result.Redraw || result.Modified};
}

TEditorChange ChangeColonSegmentShape(QWidget* Owner, TColonoscopySequence& Sequence,
                                      TColonoscopySequenceNode* CurrentFrame) {
  // The frame is captured before the dialog opens and applied again only after the shape changes.
  // On cancel it is captured but not applied.
  if (CurrentFrame) Sequence.CaptureFrame(*CurrentFrame);
  TColonSegmentShapeDialog dialog(Owner);
  dialog.Radius = ProposedColonRadius;
  if (!dialog.Execute()) return {};
  Sequence.SetColonSegmentShape(dialog.Shape, dialog.Radius);
  if (CurrentFrame) Sequence.ApplyFrame(*CurrentFrame);
  return Changed;
}

TEditorChange EditFrameText(QWidget* Owner, TColonoscopySequenceNode& Frame) {
  TNodeTextDialog dialog(Owner);
  std::string text = Frame.Text;
  if (!dialog.Execute(text)) return {};
  Frame.Text = text;
  return Changed;
}

TEditorChange ChangeColonCharacteristics(QWidget* Owner, TColonoscopySequence& Sequence) {
  TColonCharacteristicsDialog dialog(Owner);
  double compressed = Sequence.GetCompressedLength();
  double extended = Sequence.GetExtendedLength();
  // Both defaults are the same 0.025. The accepted doubles are stored as float.
  if (!dialog.Execute(compressed, extended, DefaultSegmentLength, DefaultSegmentLength)) return {};
  Sequence.SetCompressedLength(static_cast<float>(compressed));
  Sequence.SetExtendedLength(static_cast<float>(extended));
  // Lengths alter no drawn geometry here, so no redraw is asked for.
  return {.Modified = true};
}

TEditorChange ChangePictureFile(QWidget* Owner, TColonoscopySequence& Sequence,
                                TColonoscopySequence::TEmbeddedPicture Picture) {
  using enum TColonoscopySequence::TEmbeddedPicture;
  std::unique_ptr<TPictureFileDialog> dialog;
  std::string* fileName = nullptr;
  // Each kind of picture picks its own dialog and the sequence field that holds its file name. The
  // dialog edits a copy of that name.
  switch (Picture) {
    case ColonWallTexture:
      dialog = std::make_unique<TChangeColonWallTextureDialog>(Owner);
      fileName = &Sequence.ColonWallTextureFileName;
      break;
    case MesenteryTexture:
      dialog = std::make_unique<TChangeMesenteryTextureDialog>(Owner);
      fileName = &Sequence.MesenteryTextureFileName;
      break;
    case BackgroundBitmap:
      dialog = std::make_unique<TChangeBackgroundBitmapDialog>(Owner);
      fileName = &Sequence.BackgroundBitmapFileName;
      break;
  }
  std::string name = *fileName;
  if (!dialog->Execute(name)) return {};
  const TSequenceOutcome outcome = Sequence.EmbedPictureFile(Picture, name);
  if (!outcome) {
    // The stored name has changed even so: the document is modified.
    ShowMessage(Owner, QString::fromStdString(outcome.Message));
    return {.Modified = true};
  }
  // Reloading pictures is asked for only when the picture was embedded without error.
  return {.Modified = true, .Redraw = true, .ReloadPictures = true};
}

TEditorChange ChangeBackgroundCornerPositions(QWidget* Owner, TColonoscopySequence& Sequence) {
  TBackgroundBitmapCornerPositionsDialog dialog(Owner);
  TCornerPositions corners;
  TCornerPositions defaults;
  // The corners are copied one by one between the sequence's storage and the dialog's array, both
  // ways.
  for (int corner = 0; corner < 4; ++corner) {
    corners[corner] = Sequence.BackgroundCorners[corner];
    defaults[corner] = TColonoscopySequence::DefaultBackgroundCorners[corner];
  }
  if (!dialog.Execute(corners, defaults)) return {};
  for (int corner = 0; corner < 4; ++corner) Sequence.BackgroundCorners[corner] = corners[corner];
  // New corners move the background picture in the scene, so the caller rebuilds it as well as
  // redrawing.
  return {.Modified = true, .Redraw = true, .RebuildBackground = true};
}

}  // namespace merivo
