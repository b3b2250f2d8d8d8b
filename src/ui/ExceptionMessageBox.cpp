/*
 * Shows a failure's user sentence in a warning box, with the current exception or a given one.
 */
#include "ui/ExceptionMessageBox.h"

#include "foundation/ExceptionMessages.h"
#include "ui/Dialogs.h"

namespace merivo {

void ShowExceptionMessage(QWidget* Owner) { ShowExceptionMessage(Owner, std::current_exception()); }

void ShowExceptionMessage(QWidget* Owner, const std::exception_ptr& Failure) {
  ShowWarning(Owner, QString::fromStdString(GetExceptionMessage(Failure)));
}

}  // namespace merivo
