#pragma once
// The lists of the task dialogs: a report of rows with fixed columns,
// read-only, whole rows selected one at a time, and the selection still
// showing while another control has the focus.

#include <initializer_list>
#include <utility>

class QTreeWidget;
class QWidget;

namespace merivo::internal {

// Columns as (caption, width) pairs.
QTreeWidget* MakeReportList(QWidget* Parent, std::initializer_list<std::pair<const char*, int>> Columns);

}  // namespace merivo::internal
