// The reference host and the editor as a person runs them, each a program
// of its own on a session bus and a virtual X server of the test's own
// (with-session-bus.sh --display): the editor registers itself, the host
// keeps a task, and "edit" has the bus start the editor, which shows the
// task and, closed by its user, asks the host to end and goes.
#include <signal.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "HostTestSupport.h"
#include "ProcessEnd.h"
#include "XWindows.h"
#include "platform/ClassRegistry.h"
#include "transport/LocalServerRegistration.h"

namespace merivo::testing {
namespace {

using namespace std::chrono_literals;

constexpr TGUID EditorClass = MakeGUID("{257D73EC-D556-467F-9A0A-D663152D7C6F}");
constexpr TGUID TextureEditorClass = MakeGUID("{72134420-8566-11D3-B613-0060087BDD26}");
constexpr auto EditorBusName = "com.talvane.MerivoEditor";
// Bounds, not pauses: a program that needs longer has failed.
constexpr auto ProgramBound = 60s;

struct TRun {
  int Status = -1;
  QString Out, Err;
};

TRun RunProgram(const QString& Program, const QStringList& Arguments) {
  QProcess process;
  process.start(Program, Arguments);
  TRun run;
  if (!process.waitForFinished(int(std::chrono::milliseconds(ProgramBound).count()))) {
    process.kill();
    process.waitForFinished();
    run.Err = "did not end: " + process.errorString();
    return run;
  }
  run.Status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.Out = QString::fromUtf8(process.readAllStandardOutput());
  run.Err = QString::fromUtf8(process.readAllStandardError());
  return run;
}

class EndToEnd : public TScratchFolderTest {
 protected:
  void SetUp() override {
    TScratchFolderTest::SetUp();
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "run under with-session-bus.sh --display";
    ASSERT_TRUE(Display.Connected()) << "run under with-session-bus.sh --display";
    Database = QString::fromStdString((Folder / "tasks.sqlite").string());
  }
  void TearDown() override {
    RunProgram(MERIVO_EDITOR_PROGRAM, {"/UnregServer"});
    TScratchFolderTest::TearDown();
  }

  TRun Host(QStringList Arguments) { return RunProgram(MERIVO_HOST_PROGRAM, Arguments << "--db" << Database); }

  void AddDemoTask(const QString& Name) {
    const QString file = QString::fromStdString((Folder / "demo.mvo").string());
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(DemoAnimation());
    out.close();
    const TRun added = Host({"add", Name, file});
    ASSERT_EQ(0, added.Status) << added.Err.toStdString();
  }

  // The editor registered, the demo kept as the task "Sigmoid loop", and
  // Host running "edit" on it: the editor's window, once it shows the task.
  std::optional<TXWindow> StartEditingTheDemo(QProcess& Host) {
    EXPECT_EQ(0, RunProgram(MERIVO_EDITOR_PROGRAM, {"/RegServer"}).Status);
    AddDemoTask("Sigmoid loop");
    Host.start(MERIVO_HOST_PROGRAM, {"edit", "Sigmoid loop", "--db", Database});
    return Display.WaitForWindow(
        [](const TXWindow& Window) { return Window.Title == "Merivo Editor - [Sigmoid loop]"; }, ProgramBound);
  }

  TXDisplay Display;
  QString Database;
};

TEST_F(EndToEnd, TheEditorRegistersAndUnregistersItselfForActivation) {
  const TRun registered = RunProgram(MERIVO_EDITOR_PROGRAM, {"/RegServer"});
  ASSERT_EQ(0, registered.Status) << registered.Err.toStdString();
  const std::optional<TLocalServer> server = RegisteredLocalServer(EditorClass);
  ASSERT_TRUE(server);
  EXPECT_EQ(QFileInfo(MERIVO_EDITOR_PROGRAM).canonicalFilePath().toStdString(), server->Program);
  EXPECT_EQ(EditorBusName, server->BusName);
  // Other programs start it for its endoscope texture editor too.
  EXPECT_EQ(server, RegisteredLocalServer(TextureEditorClass));
  const std::filesystem::path activation = SessionServiceFolder() + "/" + EditorBusName + ".service";
  EXPECT_TRUE(std::filesystem::exists(activation));
  EXPECT_TRUE(Display.TopLevelWindows().empty()) << "registering shows no window";

  const TRun unregistered = RunProgram(MERIVO_EDITOR_PROGRAM, {"/unregserver"});
  ASSERT_EQ(0, unregistered.Status) << unregistered.Err.toStdString();
  EXPECT_FALSE(RegisteredLocalServer(EditorClass));
  EXPECT_FALSE(RegisteredLocalServer(TextureEditorClass));
  EXPECT_FALSE(std::filesystem::exists(activation));
}

TEST_F(EndToEnd, TheHostsEditorShowsTheTaskAndClosesThroughTheHost) {
  QProcess host;
  const std::optional<TXWindow> editor = StartEditingTheDemo(host);
  ASSERT_TRUE(editor) << "no editor window with the task's name; host said: "
                      << host.readAllStandardError().toStdString();
  // The bus started the editor as a program of its own.
  ASSERT_NE(0, editor->Process);
  EXPECT_NE(QCoreApplication::applicationPid(), editor->Process);
  EXPECT_EQ(QFileInfo(MERIVO_EDITOR_PROGRAM).canonicalFilePath(),
            QFileInfo(QString("/proc/%1/exe").arg(editor->Process)).canonicalFilePath());

  // Its user closes it: the editor asks the host to end, the host ends the
  // task and both programs go.
  Display.Close(editor->Id);
  ASSERT_TRUE(host.waitForFinished(int(std::chrono::milliseconds(ProgramBound).count())))
      << "the host did not end";
  EXPECT_EQ(QProcess::NormalExit, host.exitStatus());
  EXPECT_EQ(0, host.exitCode()) << host.readAllStandardError().toStdString();
  EXPECT_TRUE(WaitForProcessEnd(editor->Process, ProgramBound)) << "the editor did not end";

  // Nothing was saved: the task keeps its one version.
  TTaskStore store(Database);
  EXPECT_EQ(1u, store.Versions(store.ResolveTask("Sigmoid loop").ID).size());
}

TEST_F(EndToEnd, AnEditorThatDiesEndsTheHostsSessionWithTheReasonAndKeepsTheTask) {
  QProcess host;
  const std::optional<TXWindow> editor = StartEditingTheDemo(host);
  ASSERT_TRUE(editor && editor->Process != 0);

  // The editor this test's host started, and no other process.
  ASSERT_EQ(0, kill(editor->Process, SIGKILL));
  ASSERT_TRUE(host.waitForFinished(int(std::chrono::milliseconds(ProgramBound).count())))
      << "the host did not notice";
  EXPECT_EQ(1, host.exitCode());
  const QString said = QString::fromUtf8(host.readAllStandardError());
  EXPECT_TRUE(said.contains("The object invoked has disconnected from its clients.")) << said.toStdString();
  TTaskStore store(Database);
  EXPECT_EQ(1u, store.Versions(store.ResolveTask("Sigmoid loop").ID).size());
}

TEST_F(EndToEnd, EditingWithoutARegisteredEditorSaysHowToRegisterIt) {
  AddDemoTask("Sigmoid loop");
  const TRun edit = Host({"edit", "Sigmoid loop"});
  EXPECT_EQ(1, edit.Status);
  EXPECT_TRUE(edit.Err.contains("merivo-editor /RegServer")) << edit.Err.toStdString();
}

}  // namespace
}  // namespace merivo::testing
