// merivo-editor [FILE | /fd FILE] [+dtm | -dtm]
// merivo-editor [FILE] +EndoscopeEditor: the Endoscope Editor window alone
//
// With MERIVO_SCREENSHOT=FILE.png the editor writes a picture of its window
// to that file once it has shown the animation, and ends.

#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "editor/MainWindow.h"
#include "editor/SystemEventLog.h"
#include "editor/endoscope/EndoscopeEditorStart.h"
#include "foundation/CommandLine.h"
#include "ui/Application.h"
#include "ui/Settings.h"

namespace {

// The task-module start (the host's request, "+dtm") comes with the task
// module; until then only the user's own start is offered.
bool StartedForHost(const std::vector<std::string>& Parameters) {
  try {
    merivo::TCommandLine commandLine(false, Parameters);
    bool hosted = false;
    commandLine.GetSwitch("dtm", hosted);
    return hosted;
  } catch (...) {
    return false;  // the window reports a bad command line itself
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  merivo::TApplication application(argc, argv);
  QApplication::setApplicationName("Merivo Editor");
  QApplication::setApplicationDisplayName("Merivo Editor");

  merivo::TEditorStart start;
  for (int i = 1; i < argc; ++i) start.Parameters.emplace_back(argv[i]);
  if (merivo::StartsEndoscopeEditorAlone(start.Parameters)) return merivo::RunEndoscopeEditorAlone(start.Parameters);
  if (StartedForHost(start.Parameters)) {
    std::fprintf(stderr, "merivo-editor: starting for a training host is not available in this build.\n");
    return 2;
  }

  auto window = std::make_unique<merivo::TMain>(start, merivo::OpenEditorSettings(),
                                                std::make_unique<merivo::TSystemEventLog>());
  if (!window->Created) return 1;
  window->show();

  if (const char* screenshot = std::getenv("MERIVO_SCREENSHOT"); screenshot && *screenshot) {
    const QString file = QString::fromLocal8Bit(screenshot);
    QTimer::singleShot(1500, window.get(), [&window, file] {
      const bool written = window->grab().save(file);
      std::fprintf(stderr, written ? "merivo-editor: picture written to %s\n" : "merivo-editor: cannot write %s\n",
                   file.toLocal8Bit().constData());
      QApplication::exit(written ? 0 : 1);
    });
  }
  return QApplication::exec();
}
