/*
 * Builds and serves the grid's texts. SetupTitles and Refresh reset the model and rebuild Rows.
 * data, headerData and flags answer the view from those stored texts using the model's rows, which
 * start at 0. Cell and FrameAtRow instead take the author's row, where 0 is the title row.
 */
#include "editor/FrameGridModel.h"

#include <QApplication>
#include <QPalette>

#include <algorithm>

#include "foundation/TextUtilities.h"
#include "sequence/ColonoscopySequence.h"

namespace merivo {

namespace {
// One title per column. Column 15, the caption column, has no title.
constexpr const char* Titles[TFrameGridModel::ColumnCount] = {
    "Frame",   "Push in",  "Pull back", "CT",         "ACT",    "PI & CT", "PI & ACT",       "PB & CT",
    "PB & ACT", "Angulate", "Unangulate", "Inflate", "Deflate", "Hidden",  "Task completed", ""};
// Columns 1 to 12 show the links of action slots 0 to 11.
constexpr int LinkColumns = 12;
}  // namespace

TFrameGridModel::TFrameGridModel(QObject* Parent) : QAbstractTableModel(Parent) { SetupTitles(); }

QString TFrameGridModel::Title(int Column) {
  // A column outside the table gives an empty string.
  return Column >= 0 && Column < ColumnCount ? QString::fromLatin1(Titles[Column]) : QString();
}

void TFrameGridModel::SetupTitles() {
  beginResetModel();
  // Leaves exactly one blank row, so the view always has a data row to select.
  Rows.assign(1, TRow());
  endResetModel();
}

void TFrameGridModel::Refresh(TColonoscopySequence& Sequence) {
  TColonoscopySequenceNodes& frames = Sequence.GetFrames();
  beginResetModel();
  // At least one row: 0 frames give 1 blank row, and 5 frames give 5 rows.
  Rows.assign(static_cast<size_t>(std::max(frames.GetCount(), 1)), TRow());
  if (frames.GetCount() > 0) {
    // MarkReferenced runs before the loop because each row reads its frame's Referenced flag to
    // decide on the star.
    frames.MarkReferenced();
    for (int32_t i = 0; i < frames.GetCount(); ++i) {
      TColonoscopySequenceNode* frame = frames.GetFrame(i);
      TRow& row = Rows[static_cast<size_t>(i)];
      row.Frame = frame;
      // For example, frame 3 with Referenced cleared shows "3*".
      row.Cells[0] = QString::number(i) + (frame->Referenced ? "" : "*");
      for (int slot = 0; slot < LinkColumns; ++slot) {
        const TColonoscopySequenceNode* target = frame->Links[slot];
        // An empty slot leaves its cell blank. A linked slot shows the target's index in column
        // slot + 1, so slot 0 is in column 1.
        if (target) row.Cells[static_cast<size_t>(slot + 1)] = QString::number(target->GetIndex());
      }
      row.Cells[HiddenColumn] = frame->Hidden ? "Hidden" : "Visible";
      row.Cells[TaskCompletedColumn] = QString::fromStdString(YesNo(frame->TaskCompleted));
      row.Cells[TextColumn] = QString::fromStdString(frame->Text);
    }
  }
  endResetModel();
}

TColonoscopySequenceNode* TFrameGridModel::FrameAtRow(int Row) const {
  // Row is the author's row, so row 1 maps to Rows[0]. A blank row's Frame stays null.
  if (Row < 1 || Row > static_cast<int>(Rows.size())) return nullptr;
  return Rows[static_cast<size_t>(Row - 1)].Frame;
}

QString TFrameGridModel::Cell(int Column, int Row) const {
  if (Column < 0 || Column >= ColumnCount) return {};
  if (Row == 0) return Title(Column);
  if (Row < 1 || Row > static_cast<int>(Rows.size())) return {};
  return Rows[static_cast<size_t>(Row - 1)].Cells[static_cast<size_t>(Column)];
}

int TFrameGridModel::rowCount(const QModelIndex& Parent) const {
  return Parent.isValid() ? 0 : static_cast<int>(Rows.size());
}

int TFrameGridModel::columnCount(const QModelIndex& Parent) const { return Parent.isValid() ? 0 : ColumnCount; }

QVariant TFrameGridModel::data(const QModelIndex& Index, int Role) const {
  if (!Index.isValid()) return {};
  switch (Role) {
    case Qt::DisplayRole:
      // The view's row 0 is the first frame, which is the author's row 1.
      return Cell(Index.column(), Index.row() + 1);
    case Qt::BackgroundRole:
      // The frame numbers are fixed cells, painted like the titles.
      if (Index.column() == 0) return QApplication::palette().button();
      return {};
    case Qt::ForegroundRole:
      if (Index.column() == 0) return QApplication::palette().buttonText();
      return {};
    default:
      return {};
  }
}

QVariant TFrameGridModel::headerData(int Section, Qt::Orientation Orientation, int Role) const {
  if (Role != Qt::DisplayRole) return {};
  if (Orientation == Qt::Horizontal) return Title(Section);
  // The vertical header counts from 1, although the grid hides it.
  return QString::number(Section + 1);
}

Qt::ItemFlags TFrameGridModel::flags(const QModelIndex& Index) const {
  if (!Index.isValid()) return Qt::NoItemFlags;
  // Column 0 is enabled but not selectable, which keeps the view from selecting a frame number.
  if (Index.column() == 0) return Qt::ItemIsEnabled;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

}  // namespace merivo
