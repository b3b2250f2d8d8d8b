#pragma once
// The user's sentence for a failure (GetExceptionMessage) in a warning box.

#include <exception>

class QWidget;

namespace merivo {

// Call inside a catch block: shows the sentence of the exception being
// handled in a modal warning box owned by Owner (none: the application's),
// with the application's name as caption.
void ShowExceptionMessage(QWidget* Owner);
void ShowExceptionMessage(QWidget* Owner, const std::exception_ptr& Failure);

}  // namespace merivo
