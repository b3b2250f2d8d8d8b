// The main window's commands that run the colon dialogs and the endoscope
// editor; the dialogs' work on the animation lies in dialogs/ColonCommands.
#include <QAction>

#include "editor/EditorActions.h"
#include "editor/MainWindow.h"
#include "editor/dialogs/ColonCommands.h"
#include "editor/endoscope/EndoscopeEditor.h"
#include "ui/ExceptionMessageBox.h"

namespace merivo {

void TMain::ConnectDialogCommands() {
  using enum TColonoscopySequence::TEmbeddedPicture;
  const TEditorActions& a = Actions;
  auto connectChange = [this](QAction* Action, std::function<TEditorChange()> Command) {
    Action->setProperty("merivoPending", false);
    connect(Action, &QAction::triggered, this, [this, Command = std::move(Command)] {
      try {
        ApplyEditorChange(Command());
      } catch (...) {
        ShowExceptionMessage(this, std::current_exception());
      }
    });
  };
  connectChange(a.CreateMesenteryFocus, [this] { return CreateMesenteryFocus(this, *Sequence); });
  connectChange(a.SetMesenterySpringConstant, [this] { return SetMesenterySpringConstant(this, *Sequence); });
  connectChange(a.ChangeColonSegmentShape,
                [this] { return ChangeColonSegmentShape(this, *Sequence, SelectedFrame()); });
  connectChange(a.EditFrameText, [this] {
    TColonoscopySequenceNode* frame = SelectedFrame();
    return frame ? EditFrameText(this, *frame) : TEditorChange{};
  });
  connectChange(a.ChangeColonCharacteristics, [this] { return ChangeColonCharacteristics(this, *Sequence); });
  connectChange(a.ChangeColonWallTexture, [this] { return ChangePictureFile(this, *Sequence, ColonWallTexture); });
  connectChange(a.ChangeMesenteryTexture, [this] { return ChangePictureFile(this, *Sequence, MesenteryTexture); });
  connectChange(a.ChangeBackgroundBitmap, [this] { return ChangePictureFile(this, *Sequence, BackgroundBitmap); });
  connectChange(a.ChangeBackgroundCorners, [this] { return ChangeBackgroundCornerPositions(this, *Sequence); });

  a.RunEndoscopeEditor->setProperty("merivoPending", false);
  a.RunEndoscopeEditor->setEnabled(true);
  connect(a.RunEndoscopeEditor, &QAction::triggered, this, [this] {
    // Its endoscope is its own: the animation is not touched.
    TEndoscopeEditor editor(this);
    editor.Execute();
  });
}

void TMain::ApplyEditorChange(const TEditorChange& Change) {
  if (Change.Modified) TaskChanged = true;
  // Pictures and the background quad are built again before the next draw.
  if (Change.ReloadPictures || Change.RebuildBackground) TexturesLoaded = false;
  if (Change.Redraw || Change.Modified) RefreshAll();
}

}  // namespace merivo
