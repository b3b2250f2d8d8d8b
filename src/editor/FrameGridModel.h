#pragma once
// The texts of the frame grid: one row per frame with its number (and "*"
// when nothing reaches it), the frame each of the twelve actions links to,
// its two flags and its caption. Rows are numbered as the author sees them:
// row 0 is the title row (the view's header), frame i sits in row i + 1.
//
// Like a string grid the model keeps the texts of its last rebuild, so the
// grid shows what it was last told even while the frames change beneath it.

#include <QAbstractTableModel>
#include <QString>

#include <array>
#include <vector>

namespace merivo {

class TColonoscopySequence;
class TColonoscopySequenceNode;

class TFrameGridModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  static constexpr int ColumnCount = 16;
  static constexpr int HiddenColumn = 13;
  static constexpr int TaskCompletedColumn = 14;
  static constexpr int TextColumn = 15;

  explicit TFrameGridModel(QObject* Parent = nullptr);

  // The title row and one empty row.
  void SetupTitles();
  // One row per frame, read from Sequence; the title row and one empty row
  // when it has no frames.
  void Refresh(TColonoscopySequence& Sequence);

  // Counting the title row, so never less than 2.
  int GridRowCount() const { return static_cast<int>(Rows.size()) + 1; }
  // The frame shown in Row; null for the title row, an empty row or a row
  // outside the grid.
  TColonoscopySequenceNode* FrameAtRow(int Row) const;
  QString Cell(int Column, int Row) const;
  static QString Title(int Column);

  int rowCount(const QModelIndex& Parent = {}) const override;
  int columnCount(const QModelIndex& Parent = {}) const override;
  QVariant data(const QModelIndex& Index, int Role) const override;
  QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;
  Qt::ItemFlags flags(const QModelIndex& Index) const override;

 private:
  struct TRow {
    TColonoscopySequenceNode* Frame = nullptr;
    std::array<QString, ColumnCount> Cells;
  };
  std::vector<TRow> Rows;
};

}  // namespace merivo
