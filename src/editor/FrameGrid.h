#pragma once
// The frame grid below the editor's views: a table of the frames in which
// one cell at a time is selected, and where every cell asks before it
// becomes the selection (on the press of the mouse, on dragging the pressed
// mouse onto another cell, and on the release over a cell other than the
// selected one), so that the window can carry out a pending command instead
// and refuse the move. Cells are addressed as the author sees them: row 0 is
// the title row, column 0 holds the frame numbers; neither can be selected.

#include <QTableView>

#include <functional>

#include "editor/FrameGridModel.h"

namespace merivo {

class TFrameGrid : public QTableView {
  Q_OBJECT

 public:
  static constexpr int DesignedHeight = 187;
  static constexpr int DefaultRowHeight = 16;

  explicit TFrameGrid(QWidget* Parent = nullptr);

  TFrameGridModel& Model() { return GridModel; }
  const TFrameGridModel& Model() const { return GridModel; }

  int SelectedColumn() const { return Column; }
  int SelectedRow() const { return Row; }
  // Moves the selection without asking (the window's own moves).
  void SetSelection(int NewColumn, int NewRow);
  // What a click on the cell does: asks OnSelectCell and moves the
  // selection when it accepts. True when the selection moved there.
  bool RequestSelection(int NewColumn, int NewRow);

  // The title row and one empty row, with the selection on column 1, row 1.
  void SetupTitles();
  // Rebuilds the rows from Sequence; a selection beyond the new last row
  // moves to it, in the same column, without asking.
  void Refresh(TColonoscopySequence& Sequence);

  // Accept comes in true; the handler may clear it to refuse.
  std::function<void(int Column, int Row, bool& Accept)> OnSelectCell;
  // The pop-up menu is asked for at a global position.
  std::function<void(const QPoint& GlobalPosition)> OnContextMenu;

 protected:
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void contextMenuEvent(QContextMenuEvent* Event) override;

 private:
  // The selectable cell under Position, or false.
  bool CellAt(const QPoint& Position, int& CellColumn, int& CellRow) const;
  void ShowSelection();

  TFrameGridModel GridModel;
  int Column = 1;
  int Row = 1;
  bool Pressed = false;
};

}  // namespace merivo
