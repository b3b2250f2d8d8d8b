/*
 * Offers a task-module program's class objects on a bus connection under one bus name, and decides
 * when a host-started program may end. RegisterClassObject puts the class on the connection's
 * shared endpoint before taking the name. A single-instancing factory is wrapped so that its first
 * successful creation withdraws the class and gives up the name. The destructor withdraws every
 * offered class and releases the name. InUse weighs the endpoint's use count, and objects served
 * since construction, against the idle clock, which a single-shot timer only wakes.
 */
#include "transport/TaskModuleBusTransport.h"

#include <functional>
#include <utility>

#include <QDBusConnectionInterface>
#include <QTimer>

#include "platform/ComObject.h"
#include "transport/internal/BusEndpoint.h"

namespace merivo {
namespace {

using transport::TBusEndpoint;

// A class object that is withdrawn once it has made an object.
class TSingleUseClassObject final : public TComObject<IClassFactory> {
 public:
  TSingleUseClassObject(ComPtr<IClassFactory> Factory, std::function<void()> Withdraw)
      : factory(std::move(Factory)), withdraw(std::move(Withdraw)) {}

  HRESULT CreateInstance(IUnknown* outer, const TGUID& iid, void** object) override {
    const HRESULT result = factory->CreateInstance(outer, iid, object);
    // The callback runs only after the first successful creation; std::exchange empties it before
    // the call so a creation nested inside it cannot run it twice. A failed creation leaves the
    // class offered.
    if (SUCCEEDED(result) && withdraw) std::exchange(withdraw, nullptr)();
    return result;
  }
  HRESULT LockServer(int32_t lock) override { return factory->LockServer(lock); }

 private:
  ComPtr<IClassFactory> factory;
  std::function<void()> withdraw;
};

}  // namespace

TBusTaskModuleTransport::TBusTaskModuleTransport(bool StartedByHost, QString BusName, QDBusConnection Connection,
                                                 TIdleLimit Idle)
    : startedByHost(StartedByHost),
      busName(std::move(BusName)),
      connection(std::move(Connection)),
      idle(std::move(Idle)),
      started(idle.Now()) {
  // The count before this transport existed, so InUse counts only objects served since.
  if (connection.isConnected()) objectsServedBefore = TBusEndpoint::Of(connection).ObjectsServed();
  // A program the user started gets no wake timer.
  if (!startedByHost) return;
  // The timer only wakes the program's wait; the clock decides. A timer
  // may fire a little early: it then waits for the rest.
  idleWake = std::make_unique<QTimer>();
  idleWake->setSingleShot(true);
  QObject::connect(idleWake.get(), &QTimer::timeout, [this] {
    // The rest is started + Time - Now, rounded up: with Time 60000 ms and a wake at 59998.4 ms, 2
    // ms are left and the timer restarts; rounding down could give zero before the time is over.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(started + idle.Time - idle.Now());
    if (left.count() > 0) idleWake->start(left);
  });
  idleWake->start(idle.Time);
}

TBusTaskModuleTransport::~TBusTaskModuleTransport() {
  if (!connection.isConnected()) return;
  // Classes already withdrawn by a single-use factory are still listed; WithdrawClassObject
  // returns when the class is not found.
  for (const TGUID& clsid : offered) TBusEndpoint::Of(connection).WithdrawClassObject(clsid);
  if (nameTaken) connection.unregisterService(busName);
}

HRESULT TBusTaskModuleTransport::RegisterClassObject(const TGUID& Clsid, IClassFactory* Factory,
                                                     TInstancing Instancing) {
  if (!Factory || !connection.isConnected()) return E_FAIL;
  TBusEndpoint& endpoint = TBusEndpoint::Of(connection);
  ComPtr<IClassFactory> served(Factory);
  if (Instancing == TInstancing::Single) {
    // The callback captures copies of the connection, name and CLSID rather than this, so it does
    // not reach into the transport.
    auto single = MakeComObject<TSingleUseClassObject>(served, [connection = connection, name = busName, Clsid] {
      TBusEndpoint::Of(connection).WithdrawClassObject(Clsid);
      // A copy is made because the captured connection is const in this lambda, and
      // unregisterService is not a const member.
      QDBusConnection(connection).unregisterService(name);
    });
    served = ComPtr<IClassFactory>(single.Get());
  }
  endpoint.OfferClassObject(Clsid, served);
  offered.push_back(Clsid);
  // nameTaken skips a second registerService for later classes. If the name has another owner,
  // this class's offer is undone and the transport stays as before the call.
  if (!nameTaken && !connection.registerService(busName)) {
    endpoint.WithdrawClassObject(Clsid);
    offered.pop_back();
    return E_FAIL;
  }
  nameTaken = true;
  return S_OK;
}

bool TBusTaskModuleTransport::InUse() const {
  if (connection.isConnected()) {
    const TBusEndpoint& endpoint = TBusEndpoint::Of(connection);
    if (endpoint.UseCount() > 0) return true;
    // Used and let go: done.
    if (endpoint.ObjectsServed() > objectsServedBefore) return false;
  }
  // No object served yet: in use until the idle time since construction is over.
  return idle.Now() - started < idle.Time;
}

}  // namespace merivo
