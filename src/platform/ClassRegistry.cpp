/*
 * Finds and makes the class objects of classes known by CLSID, and writes and removes the
 * registration files that name their servers. One process-wide registry, guarded by one mutex,
 * holds the class objects registered here, the loaded server libraries and the installed
 * activator. GetClassObject looks in the registry first, then reads each registration file in
 * turn, and last asks the libraries beside the program. The lock is held only while the registry
 * is read or changed, never while a factory, a library entry point or the activator runs, since
 * those may call back into the registry.
 */
#include "platform/ClassRegistry.h"

#include <dirent.h>
#include <dlfcn.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "platform/ReplaceFile.h"

namespace merivo {
namespace {

// One RegisterClassObject call; the cookie tells it apart from other registrations of the same
// class.
struct TRegisteredClassObject {
  uint32_t Cookie;
  TGUID Clsid;
  ComPtr<IClassFactory> Factory;
};

struct TRegistry {
  std::mutex Lock;
  std::vector<TRegisteredClassObject> ClassObjects;  // newest last
  // The cookie of the next registration, incremented under Lock by each RegisterClassObject.
  uint32_t NextCookie = 1;
  // A library that loaded but exports no DllGetClassObject is kept with a null entry, so it is not
  // opened again.
  std::map<std::string, TDllGetClassObject> Libraries;  // by path; never unloaded
  ILocalServerActivator* Activator = nullptr;
};

TRegistry& Registry() {
  static TRegistry* registry = new TRegistry();  // outlives static destruction: libraries may call in late
  return *registry;
}

bool IsRegularFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The library's entry point, loading it on first use; null when the file
// is no server.
TDllGetClassObject LoadServer(const std::string& path) {
  TRegistry& registry = Registry();
  {
    std::lock_guard guard(registry.Lock);
    // The cache is checked under the lock, but dlopen runs outside it, so a slow load does not
    // hold up other registry calls.
    if (auto found = registry.Libraries.find(path); found != registry.Libraries.end()) return found->second;
  }
  // A path without a leading '/' is refused, so the loader never searches its own folders or the
  // working folder for it.
  if (path.empty() || path.front() != '/' || !IsRegularFile(path)) return nullptr;
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  // A failed load is not cached, so a later call tries the file again.
  if (!handle) return nullptr;
  auto entry = reinterpret_cast<TDllGetClassObject>(dlsym(handle, "DllGetClassObject"));
  std::lock_guard guard(registry.Lock);
  registry.Libraries.emplace(path, entry);
  return entry;
}

// REGDB_E_CLASSNOTREG when the path gives no entry point; otherwise whatever the library's
// DllGetClassObject answers.
HRESULT AskServer(const std::string& path, const TGUID& clsid, const TGUID& iid, void** object) {
  TDllGetClassObject entry = LoadServer(path);
  if (!entry) return REGDB_E_CLASSNOTREG;
  return entry(clsid, iid, object);
}

ILocalServerActivator* InstalledActivator() {
  TRegistry& registry = Registry();
  std::lock_guard guard(registry.Lock);
  return registry.Activator;
}

std::string RegistrationFile(const TGUID& clsid) { return ClassRegistrationFolder() + "/" + FormatGUID(clsid) + ".conf"; }

// What a registration file names.
struct TRegistration {
  std::optional<std::string> Library;
  std::optional<TLocalServer> LocalServer;
};

// A missing or unreadable file yields an empty registration. Keys count only at the start of a
// line, a later line with the same key overrides an earlier one, and other lines such as
// Description= are ignored. Example: "LocalServer=/usr/bin/x" with "BusName=org.example.X" names a
// local server.
TRegistration ReadRegistration(const std::string& path) {
  std::ifstream file(path);
  std::string line, program, busName;
  TRegistration registration;
  const auto valueOf = [&](std::string_view key) -> std::optional<std::string> {
    if (line.rfind(key, 0) != 0) return std::nullopt;
    return line.substr(key.size());
  };
  while (std::getline(file, line)) {
    if (auto value = valueOf("InprocServer=")) registration.Library = *value;
    if (auto value = valueOf("LocalServer=")) program = *value;
    if (auto value = valueOf("BusName=")) busName = *value;
  }
  // Half an entry, or one that could start something other than a program
  // by its full path, names no server.
  if (!program.empty() && program.front() == '/' && IsWellKnownBusName(busName))
    registration.LocalServer = TLocalServer{program, busName};
  return registration;
}

// The registration files of a class, the user's first.
std::vector<std::string> RegistrationFiles(const TGUID& clsid) {
  // The user's file comes first, so a server the user registered takes precedence over the
  // installation's.
  std::vector<std::string> files{RegistrationFile(clsid)};
  const std::string name = "/merivo/classes/" + FormatGUID(clsid) + ".conf";
  for (const std::string& folder : SystemDataFolders()) files.push_back(folder + name);
  return files;
}

// Only the name is checked: files named libmerivo-*.so in the executable's folder, sorted so they
// are tried in the same order on every call.
std::vector<std::string> ServersBesideProgram() {
  std::vector<std::string> paths;
  const std::string folder = RunningProgramDirectory();
  if (folder.empty()) return paths;
  if (DIR* dir = opendir(folder.c_str())) {
    while (const dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name.rfind("libmerivo-", 0) == 0 && name.size() > 3 && name.compare(name.size() - 3, 3, ".so") == 0)
        paths.push_back(folder + "/" + name);
    }
    closedir(dir);
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

}  // namespace

// The ComPtr takes a reference of its own, so the caller keeps its reference.
HRESULT RegisterClassObject(const TGUID& clsid, IClassFactory* factory, uint32_t* cookie) {
  if (!factory || !cookie) return E_POINTER;
  TRegistry& registry = Registry();
  std::lock_guard guard(registry.Lock);
  *cookie = registry.NextCookie++;
  registry.ClassObjects.push_back({*cookie, clsid, ComPtr<IClassFactory>(factory)});
  return S_OK;
}

HRESULT RevokeClassObject(uint32_t cookie) {
  ComPtr<IClassFactory> released;  // released outside the lock: the factory may call back in
  TRegistry& registry = Registry();
  {
    std::lock_guard guard(registry.Lock);
    auto& objects = registry.ClassObjects;
    auto found = std::find_if(objects.begin(), objects.end(), [&](const auto& o) { return o.Cookie == cookie; });
    if (found == objects.end()) return E_INVALIDARG;
    // Moving the factory out before erasing means its Release runs when `released` leaves scope,
    // after the guard has unlocked.
    released = std::move(found->Factory);
    objects.erase(found);
  }
  return S_OK;
}

HRESULT GetClassObject(const TGUID& clsid, const TGUID& iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  ComPtr<IClassFactory> local;
  {
    TRegistry& registry = Registry();
    std::lock_guard guard(registry.Lock);
    // Searched newest first, so a class registered twice is served by its later registration.
    for (auto it = registry.ClassObjects.rbegin(); it != registry.ClassObjects.rend(); ++it) {
      if (it->Clsid == clsid) {
        local = it->Factory;
        break;
      }
    }
  }
  // The factory reference was copied under the lock, so QueryInterface runs unlocked and a
  // concurrent revoke cannot free the factory meanwhile.
  if (local) return local->QueryInterface(iid, object);

  // Per file, the in-process server is asked before the local server; a failing library is passed
  // over, with *object reset in case the failure left something behind.
  for (const std::string& file : RegistrationFiles(clsid)) {
    const TRegistration registration = ReadRegistration(file);
    if (registration.Library) {
      if (SUCCEEDED(AskServer(*registration.Library, clsid, iid, object)) && *object) return S_OK;
      *object = nullptr;
    }
    // Without an activator the local server is skipped and the search continues.
    if (registration.LocalServer) {
      if (ILocalServerActivator* activator = InstalledActivator()) {
        // A success that leaves *object null is answered as E_NOINTERFACE below.
        const HRESULT activated = activator->GetClassObject(clsid, *registration.LocalServer, iid, object);
        if (SUCCEEDED(activated) && *object) return S_OK;
        *object = nullptr;
        // Another registration of the same class would start the same
        // program again, and a host would wait twice for one failure.
        return FAILED(activated) ? activated : E_NOINTERFACE;
      }
    }
  }
  // Reached only when no registration file yielded the class object.
  for (const std::string& path : ServersBesideProgram()) {
    if (SUCCEEDED(AskServer(path, clsid, iid, object)) && *object) return S_OK;
    *object = nullptr;
  }
  return REGDB_E_CLASSNOTREG;
}

// Asks GetClassObject for the class factory and lets its CreateInstance make the object, with no
// outer object; the factory reference is dropped on return.
HRESULT CreateComObject(const TGUID& clsid, const TGUID& iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  ComPtr<IClassFactory> factory;
  HRESULT hr = GetClassObject(clsid, IID_IClassFactory, reinterpret_cast<void**>(factory.Put()));
  if (FAILED(hr)) return hr;
  return factory->CreateInstance(nullptr, iid, object);
}

namespace {

// A user's base folder: `Variable` when it is absolute, otherwise the
// standard place below the home folder.
std::string UserBaseFolder(const char* Variable, const char* BelowHome) {
  // Relative values are ignored. Example: XDG_CONFIG_HOME="cfg" with HOME="/home/u" gives
  // "/home/u/.config".
  const char* value = std::getenv(Variable);
  if (value && value[0] == '/') return value;
  const char* home = std::getenv("HOME");
  return std::string(home ? home : "") + BelowHome;
}

}  // namespace

std::string ClassRegistrationFolder() { return UserBaseFolder("XDG_CONFIG_HOME", "/.config") + "/merivo/classes"; }

std::string UserDataFolder() { return UserBaseFolder("XDG_DATA_HOME", "/.local/share"); }

namespace {

// ReadRegistration reads line by line, so a description holding "\nInprocServer=/x.so" would
// otherwise name a server.
bool IsOneLine(const std::string& text) { return text.find_first_of("\r\n") == std::string::npos; }

HRESULT WriteRegistration(const TGUID& clsid, const std::string& contents) {
  return ReplaceFileContents(RegistrationFile(clsid), contents);
}

}  // namespace

HRESULT RegisterInProcessServer(const TGUID& clsid, const std::string& description, const std::string& libraryPath) {
  // LoadServer never loads a relative path, so such a registration would name nothing.
  if (libraryPath.empty() || libraryPath.front() != '/') return E_INVALIDARG;
  if (!IsOneLine(description) || !IsOneLine(libraryPath)) return E_INVALIDARG;
  return WriteRegistration(clsid, "Description=" + description + "\nInprocServer=" + libraryPath + "\n");
}

HRESULT RegisterLocalServer(const TGUID& clsid, const std::string& description, const TLocalServer& server) {
  // The same checks ReadRegistration applies, so a file written here is read back as naming this
  // server; the bus name needs no IsOneLine, as IsWellKnownBusName admits no line break.
  if (server.Program.empty() || server.Program.front() != '/' || !IsWellKnownBusName(server.BusName))
    return E_INVALIDARG;
  if (!IsOneLine(description) || !IsOneLine(server.Program)) return E_INVALIDARG;
  return WriteRegistration(clsid, "Description=" + description + "\nLocalServer=" + server.Program +
                                      "\nBusName=" + server.BusName + "\n");
}

// Both kinds of server share the one user file per class, so removing it serves either.
HRESULT UnregisterLocalServer(const TGUID& clsid) { return UnregisterInProcessServer(clsid); }

// Later files are consulted only when earlier ones name no valid local server; in-process entries
// are ignored here.
std::optional<TLocalServer> RegisteredLocalServer(const TGUID& clsid) {
  for (const std::string& file : RegistrationFiles(clsid))
    if (auto server = ReadRegistration(file).LocalServer) return server;
  return std::nullopt;
}

ILocalServerActivator* SetLocalServerActivator(ILocalServerActivator* activator) {
  TRegistry& registry = Registry();
  std::lock_guard guard(registry.Lock);
  // The previous activator is answered so that a caller can put it back.
  return std::exchange(registry.Activator, activator);
}

bool IsWellKnownBusName(std::string_view name) {
  // Example: "org.example" has two elements and passes; "org" has one, "org..x" has an empty
  // element and "org.1x" starts an element with a digit, so all three fail.
  if (name.empty() || name.size() > 255) return false;
  int elements = 0;
  // "<=" lets the loop take the last element, which ends at the string's end rather than at a dot;
  // a trailing dot leaves an empty last element.
  for (size_t start = 0; start <= name.size();) {
    size_t end = name.find('.', start);
    if (end == std::string_view::npos) end = name.size();
    const std::string_view element = name.substr(start, end - start);
    if (element.empty() || (element.front() >= '0' && element.front() <= '9')) return false;
    for (const char c : element)
      if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
        return false;
    ++elements;
    start = end + 1;
  }
  return elements >= 2;
}

std::string SharedLibraryPathOf(const void* address) {
  Dl_info info{};
  // dladdr answers 0 when the address lies in no loaded object.
  if (dladdr(address, &info) == 0 || !info.dli_fname) return {};
  return info.dli_fname;
}

// Removes only the user's registration file; the installation's files are left as they are.
HRESULT UnregisterInProcessServer(const TGUID& clsid) { return RemoveFileIfPresent(RegistrationFile(clsid)); }

std::vector<std::string> SystemDataFolders() {
  const char* variable = std::getenv("XDG_DATA_DIRS");
  // An unset or empty variable falls back to the default list.
  const std::string list = variable && *variable ? variable : "/usr/local/share:/usr/share";
  std::vector<std::string> folders;
  for (size_t start = 0; start <= list.size();) {
    size_t end = list.find(':', start);
    if (end == std::string::npos) end = list.size();
    std::string folder = list.substr(start, end - start);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (!folder.empty() && folder.front() == '/') folders.push_back(folder);  // relative entries are ignored
    start = end + 1;
  }
  return folders;
}

std::string RunningProgramPath() {
  char buffer[PATH_MAX];
  // One byte is kept back; readlink writes no terminating null, so the string is built from the
  // returned length.
  const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length <= 0) return {};
  return std::string(buffer, static_cast<size_t>(length));
}

std::string RunningProgramDirectory() {
  const std::string path = RunningProgramPath();
  // Example: "/opt/app/bin/tool" gives "/opt/app/bin", while "/tool" gives an empty string.
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace merivo
