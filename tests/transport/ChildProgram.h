#pragma once
// This test program started again in one of its serving roles (see
// TransportTestMain.cpp), as the other process of a test. The wait for it
// to be ready keeps serving this process's bus calls, as it may call in.

#include <QProcess>
#include <QStringList>

namespace merivo::testing {

class TChildProgram {
 public:
  explicit TChildProgram(const QStringList& Arguments);
  ~TChildProgram();

  // Ends it at once, as a crash would; returns when it has ended.
  void Kill();
  // Stops it answering without ending it.
  void Freeze();

  bool Ready() const { return !UniqueName.isEmpty(); }
  QString UniqueName;  // its bus connection's unique name

 private:
  QProcess process;
};

}  // namespace merivo::testing
