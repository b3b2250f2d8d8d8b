// A local server that serves nothing: it takes the bus name its program
// file is called by (the tests link it under several names) and runs until
// it is ended, or for a minute at most should a test leave it behind.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QFileInfo>
#include <QTimer>

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const QString name = QFileInfo(QString::fromLocal8Bit(argv[0])).fileName();
  if (!QDBusConnection::sessionBus().registerService(name)) return 1;
  QTimer::singleShot(60000, &application, &QCoreApplication::quit);
  return application.exec();
}
