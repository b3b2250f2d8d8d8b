/*
 * Shows a release-failure message in an ownerless box through ShowMessage.
 */
#include "ui/ReleaseMessages.h"

#include "ui/Dialogs.h"

namespace merivo {

void ShowReleaseFailureMessage(const std::string& Message) { ShowMessage(nullptr, QString::fromStdString(Message)); }

}  // namespace merivo
