#pragma once
// Class references for the object model: a list keeps the class of its items
// so that it can make new ones (the argument-less constructor, reached through
// the class) and check that an item belongs to that class or to a class
// derived from it.

#include <string>
#include <type_traits>
#include <typeinfo>

namespace merivo {

class TORVObject;

struct TORVClass {
  const std::type_info* Type = nullptr;
  // A new instance made by the argument-less constructor; null for a class
  // that cannot be made that way (abstract, or no such constructor).
  TORVObject* (*Create)() = nullptr;
  // Whether the object is of this class or of a class derived from it.
  bool (*IsInstance)(const TORVObject* object) = nullptr;

  std::string ClassName() const;

  friend bool operator==(const TORVClass& a, const TORVClass& b) { return *a.Type == *b.Type; }
};

// The class name as the user reads it in messages: "TGUIDItem", without the
// namespaces the compiler records.
std::string ClassNameOf(const std::type_info& type);

// One descriptor per class, made on first use.
template <class T>
const TORVClass& ClassOf() {
  static_assert(std::is_base_of_v<TORVObject, T>, "class references exist for TORVObject classes only");
  static const TORVClass descriptor = [] {
    TORVClass c;
    c.Type = &typeid(T);
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
      c.Create = []() -> TORVObject* { return new T(); };
    }
    c.IsInstance = [](const TORVObject* object) { return object != nullptr && dynamic_cast<const T*>(object) != nullptr; };
    return c;
  }();
  return descriptor;
}

}  // namespace merivo

// Declares the class's own class reference (TORVObject::ClassType), which
// CheckAssignable needs to tell a derived source from an unrelated one. Put
// it first in the body of every class whose Assign runs CheckAssignable.
#define MERIVO_ORV_CLASS(ClassName_)                                    \
 public:                                                                \
  const ::merivo::TORVClass& ClassType() const override { return ::merivo::ClassOf<ClassName_>(); }
