#include "editor/EditorView.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QResizeEvent>

namespace merivo {

// A transparent widget over the 3D picture that the window paints with
// QPainter; the toolkit lays such a widget over the OpenGL picture on the
// screen and in grabbed pictures alike. Mouse events pass through it.
class TEditorView::TOverlay : public QWidget {
 public:
  explicit TOverlay(TEditorView& View) : QWidget(&View), Owner(View) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!Owner.OnPaintOverlay || !Owner.GetGraphicsReady()) return;
    QPainter painter(this);
    Owner.OnPaintOverlay(Owner, painter);
  }

 private:
  TEditorView& Owner;
};

TEditorView::TEditorView(QWidget* Parent) : TRenderControlWithObjectViewer(Parent), Overlay(new TOverlay(*this)) {
  setMouseTracking(true);
  setFocusPolicy(Qt::ClickFocus);
}

void TEditorView::paintGL() {
  TRenderControlWithObjectViewer::paintGL();
  // The overlay shows the state that was just drawn.
  Overlay->update();
}

void TEditorView::resizeEvent(QResizeEvent* Event) {
  TRenderControlWithObjectViewer::resizeEvent(Event);
  Overlay->setGeometry(rect());
}

void TEditorView::TakeMouseCapture() {
  grabMouse();
  Captured = true;
}

void TEditorView::mousePressEvent(QMouseEvent* Event) {
  if (OnMouseDown) OnMouseDown(*this, Event->button(), Event->modifiers(), Event->position().toPoint());
}

void TEditorView::mouseMoveEvent(QMouseEvent* Event) {
  if (OnMouseMove) OnMouseMove(*this, Qt::NoButton, Event->modifiers(), Event->position().toPoint());
}

void TEditorView::mouseReleaseEvent(QMouseEvent* Event) {
  if (Captured && Event->buttons() == Qt::NoButton) {
    releaseMouse();
    Captured = false;
  }
  if (OnMouseUp) OnMouseUp(*this, Event->button(), Event->modifiers(), Event->position().toPoint());
}

void TEditorView::contextMenuEvent(QContextMenuEvent* Event) {
  if (OnContextMenu) OnContextMenu(*this, Event->globalPos());
}

}  // namespace merivo
