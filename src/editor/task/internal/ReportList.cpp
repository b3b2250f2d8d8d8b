/*
 * Creates the flat, read-only tree widgets the task dialogs use as lists, and turns multi-line
 * text into the text of one row.
 */
#include "editor/task/internal/ReportList.h"

#include <QHeaderView>
#include <QPalette>
#include <QTreeWidget>

#include "foundation/TextUtilities.h"

namespace merivo::internal {

QTreeWidget* MakeReportList(QWidget* Parent, std::initializer_list<std::pair<const char*, int>> Columns) {
  auto* list = new QTreeWidget(Parent);
  list->setRootIsDecorated(false);
  list->setItemsExpandable(false);
  list->setUniformRowHeights(true);
  list->setAllColumnsShowFocus(true);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Captions and widths follow the pairs in order: two pairs of width 250 give two columns of 250
  // pixels, and the last one stretches to fill the header.
  list->setColumnCount(static_cast<int>(Columns.size()));
  QStringList captions;
  for (const auto& column : Columns) captions << QString::fromUtf8(column.first);
  list->setHeaderLabels(captions);
  int index = 0;
  for (const auto& column : Columns) list->setColumnWidth(index++, column.second);
  list->header()->setStretchLastSection(true);
  // The selection keeps its colour when the focus moves to a button.
  QPalette palette = list->palette();
  // The inactive highlight colours are copied from the active ones.
  for (auto role : {QPalette::Highlight, QPalette::HighlightedText})
    palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
  list->setPalette(palette);
  return list;
}

QString SingleLine(std::string_view Text) {
  // Any lone LF or CR left after ReplaceLineBreaks becomes one blank, so "a\rb" shows as "a b".
  std::string line = ReplaceLineBreaks(Text);
  for (char& c : line)
    if (c == '\n' || c == '\r') c = ' ';
  return QString::fromStdString(line);
}

}  // namespace merivo::internal
