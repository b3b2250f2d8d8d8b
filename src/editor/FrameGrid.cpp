/*
 * A table view over TFrameGridModel that does its own selection handling. It keeps the selected
 * cell in Column and Row, where the row count includes the title row. SetSelection is the only
 * thing that moves that cell, and every mouse selection goes through RequestSelection, so
 * OnSelectCell can refuse it. ShowSelection converts the row to the model's numbering and mirrors
 * it in the view's selection model. Refresh and SetupTitles rebuild the model first and then clamp
 * or reset the selection.
 */
#include "editor/FrameGrid.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

namespace merivo {

namespace {
// Designed pixel widths for the 16 columns. The last and widest is the caption column, TextColumn.
constexpr int ColumnWidths[TFrameGridModel::ColumnCount] = {52, 52, 52, 52, 52, 52, 52, 52,
                                                            52, 61, 62, 52, 52, 52, 82, 274};
constexpr int FontPixelHeight = 11;
}  // namespace

TFrameGrid::TFrameGrid(QWidget* Parent) : QTableView(Parent) {
  setModel(&GridModel);
  // The grid's designed face is not on Linux desktops: the desktop's
  // interface font at the designed height.
  QFont font = QApplication::font();
  font.setPixelSize(FontPixelHeight);
  setFont(font);
  horizontalHeader()->setFont(font);

  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setShowGrid(true);
  setWordWrap(false);
  setTabKeyNavigation(false);
  setCornerButtonEnabled(false);
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setMinimumSectionSize(1);
  verticalHeader()->setDefaultSectionSize(DefaultRowHeight);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  horizontalHeader()->setMinimumSectionSize(1);
  horizontalHeader()->setDefaultSectionSize(52);
  horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setSectionsClickable(false);
  // The header stands in for the title row, so it gets one row's height plus 2, which is 18
  // pixels.
  horizontalHeader()->setFixedHeight(DefaultRowHeight + 2);
  // The designed widths, or the title's where the desktop's font is wider.
  const QFontMetrics metrics(horizontalHeader()->font());
  for (int c = 0; c < TFrameGridModel::ColumnCount; ++c) {
    // The title's width plus 10 pixels of margin. For example, a title measured at 50 gives 60,
    // which beats the designed 52, so that column is 60 wide.
    const int title = metrics.horizontalAdvance(TFrameGridModel::Title(c)) + 10;
    setColumnWidth(c, std::max(ColumnWidths[c], title));
  }
  setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  SetupTitles();
}

void TFrameGrid::SetSelection(int NewColumn, int NewRow) {
  Column = NewColumn;
  Row = NewRow;
  ShowSelection();
}

bool TFrameGrid::RequestSelection(int NewColumn, int NewRow) {
  // Column 0, row 0 and rows past the last are refused without asking the handler.
  if (NewColumn < 1 || NewColumn >= TFrameGridModel::ColumnCount || NewRow < 1 || NewRow >= GridModel.GridRowCount())
    return false;
  bool accept = true;
  if (OnSelectCell) OnSelectCell(NewColumn, NewRow, accept);
  if (!accept) return false;
  // The handler may have rebuilt the rows: a row that went is not selected.
  if (NewRow >= GridModel.GridRowCount()) NewRow = GridModel.GridRowCount() - 1;
  SetSelection(NewColumn, NewRow);
  return true;
}

void TFrameGrid::SetupTitles() {
  GridModel.SetupTitles();
  SetSelection(1, 1);
}

void TFrameGrid::Refresh(TColonoscopySequence& Sequence) {
  GridModel.Refresh(Sequence);
  if (Row >= GridModel.GridRowCount()) Row = GridModel.GridRowCount() - 1;
  ShowSelection();
}

void TFrameGrid::ShowSelection() {
  // Row counts the title row but the model has no title row, so the author's row 1 is the model's
  // row 0.
  const QModelIndex index = GridModel.index(Row - 1, Column);
  if (!index.isValid()) return;
  selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
  // Before the grid is laid out every cell counts as out of sight.
  if (isVisible() && viewport()->width() > 0) scrollTo(index);
}

bool TFrameGrid::CellAt(const QPoint& Position, int& CellColumn, int& CellRow) const {
  const QModelIndex index = indexAt(Position);
  // Column 0 holds the frame numbers and is never selectable. The row is shifted up by one so that
  // it counts the title row.
  if (!index.isValid() || index.column() < 1) return false;
  CellColumn = index.column();
  CellRow = index.row() + 1;
  return true;
}

void TFrameGrid::mousePressEvent(QMouseEvent* Event) {
  setFocus(Qt::MouseFocusReason);
  if (Event->button() != Qt::LeftButton) return;
  Pressed = true;
  int column = 0, row = 0;
  // Pressed is set before the cell is checked, so a press on the frame numbers still starts a drag
  // that can select a cell later.
  if (CellAt(Event->position().toPoint(), column, row)) RequestSelection(column, row);
}

void TFrameGrid::mouseMoveEvent(QMouseEvent* Event) {
  if (!Pressed || !(Event->buttons() & Qt::LeftButton)) return;
  int column = 0, row = 0;
  // Only a move onto a cell other than the selected one asks again. Moving within one cell never
  // calls the handler.
  if (CellAt(Event->position().toPoint(), column, row) && (column != Column || row != Row))
    RequestSelection(column, row);
}

void TFrameGrid::mouseReleaseEvent(QMouseEvent* Event) {
  // A release with no matching press seen by this grid does nothing.
  if (Event->button() != Qt::LeftButton || !Pressed) return;
  Pressed = false;
  int column = 0, row = 0;
  // If the handler refused during the drag, the selection is still the old cell, so the release
  // asks once more for the cell under the mouse.
  if (CellAt(Event->position().toPoint(), column, row) && (column != Column || row != Row))
    RequestSelection(column, row);
}

// A double click acts as another press, so it asks again even for the cell that is already
// selected.
void TFrameGrid::mouseDoubleClickEvent(QMouseEvent* Event) { mousePressEvent(Event); }

// Calls the scroll area's handler directly and skips the item view's and table view's key
// handling, so the view's own cursor movement never runs.
void TFrameGrid::keyPressEvent(QKeyEvent* Event) {
  // The window takes the arrow and paging keys before the grid sees them,
  // and no key moves the selection past the window's selection rules.
  QAbstractScrollArea::keyPressEvent(Event);
}

void TFrameGrid::contextMenuEvent(QContextMenuEvent* Event) {
  // The grid builds no menu itself; without a handler the right click does nothing.
  if (OnContextMenu) OnContextMenu(Event->globalPos());
}

}  // namespace merivo
