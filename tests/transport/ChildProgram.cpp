/*
 * Starts this test executable again with the given arguments and runs a nested event loop until
 * the child prints a line, exits, or 20 seconds pass; the trimmed line becomes UniqueName. Kill
 * waits until the process has ended.
 */
#include "ChildProgram.h"

#include <signal.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace merivo::testing {

TChildProgram::TChildProgram(const QStringList& Arguments) {
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process.start(QCoreApplication::applicationFilePath(), Arguments);
  QEventLoop loop;
  QObject::connect(&process, &QProcess::readyReadStandardOutput, &loop, [&] {
    if (process.canReadLine()) loop.quit();
  });
  QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
  // A bound for a child that never gets ready; the test then fails.
  QTimer::singleShot(20000, &loop, &QEventLoop::quit);
  // A line may already be buffered, and in that case readyReadStandardOutput would not fire again.
  if (!process.canReadLine()) loop.exec();
  if (process.canReadLine()) UniqueName = QString::fromUtf8(process.readLine()).trimmed();
}

TChildProgram::~TChildProgram() { Kill(); }

void TChildProgram::Kill() {
  if (process.state() == QProcess::NotRunning) return;
  process.kill();
  process.waitForFinished();
}

// SIGSTOP suspends the process without ending it.
void TChildProgram::Freeze() { ::kill(static_cast<pid_t>(process.processId()), SIGSTOP); }

}  // namespace merivo::testing
