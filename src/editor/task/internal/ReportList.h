#pragma once
// The lists of the task dialogs: a report of rows with fixed columns,
// read-only, whole rows selected one at a time, and the selection still
// showing while another control has the focus.

#include <QString>

#include <initializer_list>
#include <string_view>
#include <utility>

class QTreeWidget;
class QWidget;

namespace merivo::internal {

// Columns as (caption, width) pairs.
QTreeWidget* MakeReportList(QWidget* Parent, std::initializer_list<std::pair<const char*, int>> Columns);

// Text for one row: every line break becomes one blank (CR LF as the
// foundation replaces it, and the lone LF or CR of texts written elsewhere).
QString SingleLine(std::string_view Text);

}  // namespace merivo::internal
