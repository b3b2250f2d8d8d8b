#pragma once
// A windowed program shows the warning of a COM object released while still
// referenced ("Failed to free COM object ..." of ReleaseComObject) in a
// message box: install it with
//   SetGraphicsLeakReporter(ShowReleaseFailureMessage);

#include <string>

namespace merivo {

// A box without owner, with the application's caption and an OK button.
void ShowReleaseFailureMessage(const std::string& Message);

}  // namespace merivo
