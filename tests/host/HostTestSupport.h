#pragma once
// A scratch task store per test, and animations to put into it.

#include <QByteArray>
#include <QString>

#include <memory>

#include "TaskStore.h"
#include "support/ScratchFolder.h"

namespace merivo::testing {

// The demo animation as a file holds it.
QByteArray DemoAnimation();

// A version holding Data with a description.
TVersionContent Content(const QByteArray& Data, const QString& Description = {});

class THostTest : public TScratchFolderTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  QString Path(const char* Name) const { return QString::fromStdString((Folder / Name).string()); }
  // Opens the store again, as another start of the program does.
  void Reopen();

  QString StoreFile;
  std::unique_ptr<TTaskStore> Store;
};

}  // namespace merivo::testing
