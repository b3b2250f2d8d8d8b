#pragma once
// Small helpers for driving the editor's dialogs inside a scripted modal run.

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QString>

#include <functional>
#include <string>

#include "sequence/ColonoscopySequence.h"

namespace merivo::testing {

// The dialog's push button captioned Caption (without '&').
QPushButton& Button(QDialog& Dialog, const QString& Caption);
// Clicks OK and answers with the dialog's result: Accepted only when OK
// closed it; a refused OK answers Rejected, as if the user then cancelled.
int PressOk(QDialog& Dialog);
// A scripted modal run that first does Fill on the dialog of type D.
template <class D>
std::function<int(QDialog&)> FillAndPressOk(std::function<void(D&)> Fill) {
  return [Fill = std::move(Fill)](QDialog& Dialog) {
    Fill(dynamic_cast<D&>(Dialog));
    return PressOk(Dialog);
  };
}

// The test animation of the shared support, loaded.
void LoadTestAnimation(TColonoscopySequence& Sequence, const std::string& Folder);

// Where tests put the pictures of the dialogs, to be looked at.
QString PictureFolder();

}  // namespace merivo::testing
