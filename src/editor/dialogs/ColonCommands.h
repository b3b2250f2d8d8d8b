#pragma once
// What the editor does with each colon dialog: runs it and, once it was
// confirmed, changes the animation through the sequence's and the colon's
// own operations. The main window then acts on the reported change (marks
// the task changed, reloads pictures, rebuilds the background, redraws).

#include "sequence/ColonoscopySequence.h"

class QWidget;

namespace merivo {

class TColonoscopySequenceNode;

struct TEditorChange {
  bool Modified = false;         // the animation changed: TaskChanged
  bool Redraw = false;           // the views must be drawn again
  bool ReloadPictures = false;   // load every embedded picture into the models again
  bool RebuildBackground = false;  // build the background quad again

  explicit operator bool() const { return Modified || Redraw; }
};

// A new group of mesentery anchors (5 proposed) around the origin.
TEditorChange CreateMesenteryFocus(QWidget* Owner, TColonoscopySequence& Sequence);
// The spring constant of the selected mesenteries; offered only while
// mesenteries are selected.
TEditorChange SetMesenterySpringConstant(QWidget* Owner, TColonoscopySequence& Sequence);
// The segment shape with a radius (0.03 proposed). The live models are
// stored into CurrentFrame first and it is applied again afterwards.
TEditorChange ChangeColonSegmentShape(QWidget* Owner, TColonoscopySequence& Sequence,
                                      TColonoscopySequenceNode* CurrentFrame);
TEditorChange EditFrameText(QWidget* Owner, TColonoscopySequenceNode& Frame);
TEditorChange ChangeColonCharacteristics(QWidget* Owner, TColonoscopySequence& Sequence);
// The colon wall texture, the mesentery texture or the background bitmap:
// the file named is embedded in the animation. A file that cannot be read
// is reported and leaves the embedded data as they were.
TEditorChange ChangePictureFile(QWidget* Owner, TColonoscopySequence& Sequence,
                                TColonoscopySequence::TEmbeddedPicture Picture);
TEditorChange ChangeBackgroundCornerPositions(QWidget* Owner, TColonoscopySequence& Sequence);

}  // namespace merivo
