#pragma once
// One of the editor's two 3D views: a render control with an object viewer
// that hands its mouse events to the window, which edits the colon through
// the viewer's projection.

#include <QPainter>
#include <QPoint>

#include <functional>

#include "widgets/RenderControl.h"

namespace merivo {

class TEditorView : public TRenderControlWithObjectViewer {
  Q_OBJECT

 public:
  explicit TEditorView(QWidget* Parent = nullptr);

  using TMouseEvent = std::function<void(TEditorView& Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Modifiers,
                                         const QPoint& Position)>;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseMove;  // Button is Qt::NoButton: moves arrive with and without one held
  TMouseEvent OnMouseUp;
  // The pop-up menu at a global position, after the right button went down.
  std::function<void(TEditorView& Sender, const QPoint& GlobalPosition)> OnContextMenu;

  // Drawn over the 3D picture after each draw (the colon's editing overlay).
  std::function<void(TEditorView& Sender, QPainter& Painter)> OnPaintOverlay;

  // Takes the mouse over from another view during a drag: this view gets
  // the moves and the release from now on.
  void TakeMouseCapture();
  bool HasMouseCapture() const { return Captured; }

 protected:
  void paintGL() override;
  void resizeEvent(QResizeEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void contextMenuEvent(QContextMenuEvent* Event) override;

 private:
  class TOverlay;
  TOverlay* Overlay;
  bool Captured = false;
};

}  // namespace merivo
