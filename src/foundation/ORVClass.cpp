#include "foundation/ORVClass.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace merivo {

std::string ClassNameOf(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                   std::free);
  std::string name = (status == 0 && demangled) ? demangled.get() : type.name();
  // Drop the namespaces in front of the class name itself; template arguments
  // keep theirs.
  size_t end = name.find('<');
  size_t qualifier = name.rfind("::", end);
  if (qualifier != std::string::npos) name.erase(0, qualifier + 2);
  return name;
}

std::string TORVClass::ClassName() const { return ClassNameOf(*Type); }

}  // namespace merivo
