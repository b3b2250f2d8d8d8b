/*
 * Starts a registered local server through the session bus, checks that the bus name is owned by a
 * process of this user running the registered program file, and only then lets the Connect
 * callback reach the class object. GetClassObject drives each attempt, and CheckOwner stores the
 * checked peer in Peer for Connect to use. Failure holds the reason for the last failing call;
 * both are cleared at each call's start. TLocalServerActivation installs an activator for its own
 * lifetime and puts back the one before it.
 */
#include "transport/LocalServerActivation.h"

#include <unistd.h>

#include <QDBusMessage>
#include <QFileInfo>

#include "transport/TransportResults.h"

namespace merivo {
namespace {

// Also the interface name: BusCall sends every method to the bus daemon itself.
constexpr auto BusService = "org.freedesktop.DBus";
constexpr auto BusPath = "/org/freedesktop/DBus";
// StartServiceByName's answer when the name had an owner already.
constexpr uint StartReplyAlreadyRunning = 2;

QDBusMessage BusCall(const char* Method, const QVariantList& Arguments) {
  QDBusMessage call = QDBusMessage::createMethodCall(BusService, BusPath, BusService, Method);
  call.setArguments(Arguments);
  return call;
}

// The program file behind a process, with its links resolved.
QString ProgramOfProcess(uint Process) {
  // canonicalFilePath is empty when the process is gone or its link cannot be resolved, which then
  // fails the comparison with the registered program.
  return QFileInfo(QStringLiteral("/proc/%1/exe").arg(Process)).canonicalFilePath();
}

}  // namespace

TDBusLocalServerActivator::TDBusLocalServerActivator(QDBusConnection Connection, TConnect Connect,
                                                     std::chrono::milliseconds StartTimeout)
    : Connection(std::move(Connection)), Connect(std::move(Connect)), StartTimeout(StartTimeout) {}

// Keeps the reason and passes the code through, so each failing path is one return.
HRESULT TDBusLocalServerActivator::Fail(HRESULT Result, const QString& Why) {
  Failure = Why;
  return Result;
}

HRESULT TDBusLocalServerActivator::GetClassObject(const TGUID& Clsid, const TLocalServer& Server, const TGUID& Iid,
                                                  void** Object) {
  if (!Object) return E_POINTER;
  *Object = nullptr;
  // Cleared first so that a reason or peer from an earlier call never shows after this one.
  Failure.clear();
  Peer.clear();
  const QString busName = QString::fromStdString(Server.BusName);
  if (!Connection.isConnected())
    return Fail(CO_E_SERVER_EXEC_FAILURE, QStringLiteral("There is no session bus to start %1 on.").arg(busName));
  if (!Connect) return Fail(REGDB_E_CLASSNOTREG, QStringLiteral("No transport reaches %1.").arg(busName));

  // At most two passes: the retry below is taken only when attempt is 0.
  for (int attempt = 0;; ++attempt) {
    // Starting a name that is owned already only answers so.
    const QDBusMessage started = Connection.call(BusCall("StartServiceByName", {busName, 0u}), QDBus::Block,
                                                 int(StartTimeout.count()));
    // An error reply or a timeout after StartTimeout ends the call here.
    if (started.type() != QDBusMessage::ReplyMessage)
      return Fail(CO_E_SERVER_EXEC_FAILURE,
                  QStringLiteral("%1 could not be started: %2").arg(busName, started.errorMessage()));
    // An answer without arguments counts as a fresh start, so no retry follows it.
    const bool ranAlready =
        !started.arguments().isEmpty() && started.arguments().constFirst().toUInt() == StartReplyAlreadyRunning;

    // The owner is checked on every pass, since a restart can bring a new process behind the name.
    if (const HRESULT owner = CheckOwner(Server); FAILED(owner)) return owner;
    const HRESULT connected = Connect(Connection, Peer, Clsid, Iid, Object);
    // Success needs an object too: a successful code with no object ends as E_NOINTERFACE.
    if (SUCCEEDED(connected) && *Object) return S_OK;
    *Object = nullptr;
    // A server that ran already may have been ending as it was asked (its
    // callers all gone): once more, which starts a new one.
    if (ranAlready && attempt == 0 && (connected == RPC_E_DISCONNECTED || connected == CLASS_E_CLASSNOTAVAILABLE))
      continue;
    return Fail(FAILED(connected) ? connected : E_NOINTERFACE,
                QStringLiteral("%1 does not offer the class.").arg(busName));
  }
}

// The name could be taken by any program on the bus before the registered
// one started: only the registered program, run by this user, is trusted
// with the host's data.
HRESULT TDBusLocalServerActivator::CheckOwner(const TLocalServer& Server) {
  const QString busName = QString::fromStdString(Server.BusName);
  const QDBusMessage owner = Connection.call(BusCall("GetNameOwner", {busName}));
  if (owner.type() != QDBusMessage::ReplyMessage || owner.arguments().isEmpty())
    return Fail(CO_E_SERVER_EXEC_FAILURE, QStringLiteral("%1 ended before it could be reached.").arg(busName));
  const QString peer = owner.arguments().constFirst().toString();

  const QDBusMessage user = Connection.call(BusCall("GetConnectionUnixUser", {peer}));
  const QDBusMessage process = Connection.call(BusCall("GetConnectionUnixProcessID", {peer}));
  if (user.type() != QDBusMessage::ReplyMessage || process.type() != QDBusMessage::ReplyMessage ||
      user.arguments().isEmpty() || process.arguments().isEmpty())
    return Fail(CO_E_SERVER_EXEC_FAILURE, QStringLiteral("%1 ended before it could be reached.").arg(busName));
  // Compared with the real user id of this process; a server of any other user is refused.
  if (user.arguments().constFirst().toUInt() != uint(getuid()))
    return Fail(E_ACCESSDENIED, QStringLiteral("%1 is run by another user.").arg(busName));

  // A registered program that does not exist resolves to empty and is refused whatever owns the
  // name.
  const QString expected = QFileInfo(QString::fromStdString(Server.Program)).canonicalFilePath();
  const QString actual = ProgramOfProcess(process.arguments().constFirst().toUInt());
  if (expected.isEmpty() || actual != expected)
    return Fail(E_ACCESSDENIED, QStringLiteral("%1 is served by %2, not by the registered %3.")
                                    .arg(busName, actual.isEmpty() ? QStringLiteral("an unknown program") : actual,
                                         QString::fromStdString(Server.Program)));
  // Set only after every check passed, so Connect never receives an unchecked peer.
  Peer = peer;
  return S_OK;
}

// The previous activator is kept so that the destructor can put it back.
TLocalServerActivation::TLocalServerActivation(ILocalServerActivator& Activator)
    : Replaced(SetLocalServerActivator(&Activator)) {}

// Restores what was there before, so nested activations must end in the reverse order of their
// creation.
TLocalServerActivation::~TLocalServerActivation() { SetLocalServerActivator(Replaced); }

}  // namespace merivo
