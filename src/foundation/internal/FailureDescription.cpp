#include "foundation/internal/FailureDescription.h"

#include <any>
#include <ios>
#include <new>
#include <stdexcept>
#include <system_error>
#include <typeinfo>
#include <variant>

#include "foundation/Exceptions.h"

namespace merivo::internal {

// The run-time failure sentences, mapped onto the failures C++ raises:
//
//   EAbort                                  "Abort."
//   std::bad_alloc, std::length_error       "Out of memory."   (a block too
//                                            large to allocate, as a
//                                            too-long array is elsewhere)
//   std::ios_base::failure                  "I/O error."
//   std::bad_cast, std::bad_any_cast,
//   std::bad_typeid                         "Invalid cast."
//   std::bad_variant_access                 "Variant error."
//   std::system_error                       "Operating system error." (its
//                                            own text is the system's reason)
//   std::out_of_range, std::range_error     "Integer range error."
//   std::overflow_error                     "Integer overflow error."
//   std::underflow_error                    "Floating point underflow error."
//   EInvalidFloatingPointOperation          "Invalid floating point maths operation."
//   EFloatingPointDivideByZero              "Floating point divide by zero error."
//   EFloatingPointOverflow                  "Floating point overflow error."
//   EFloatingPointError                     "Floating point maths error."
//
// The standard library's own what() texts name library internals
// ("std::bad_alloc", "vector::_M_range_check: ..."), not sentences for a
// user, so the mapped standard exceptions count as having no own text. Any
// other std::exception shows its what(). Access violations, stack overflow,
// Control-C and integer division by zero are signals, not exceptions, in
// C++; COM failures arrive as E_ORV_COMError through CheckHResult, so the
// remaining rows have nothing to map.
TFailureDescription DescribeFailure(const std::exception_ptr& exception) {
  TFailureDescription d;
  if (!exception) return d;
  try {
    std::rethrow_exception(exception);
  } catch (const E_ORV& e) {
    d.ClassDefault = e.DefaultMessage();
    d.OwnMessage = e.Message;
    d.Context = e.Context;
  } catch (const EAbort& e) {
    d.RunTimeText = "Abort.";
    d.OwnMessage = e.Message;
  } catch (const std::bad_alloc&) {
    d.RunTimeText = "Out of memory.";
  } catch (const std::length_error&) {
    d.RunTimeText = "Out of memory.";
  } catch (const std::ios_base::failure&) {
    d.RunTimeText = "I/O error.";
  } catch (const std::bad_cast&) {
    d.RunTimeText = "Invalid cast.";
  } catch (const std::bad_typeid&) {
    d.RunTimeText = "Invalid cast.";
  } catch (const std::bad_variant_access&) {
    d.RunTimeText = "Variant error.";
  } catch (const std::system_error& e) {
    d.RunTimeText = "Operating system error.";
    d.OwnMessage = e.code().message();
  } catch (const std::out_of_range&) {
    d.RunTimeText = "Integer range error.";
  } catch (const std::range_error&) {
    d.RunTimeText = "Integer range error.";
  } catch (const std::overflow_error&) {
    d.RunTimeText = "Integer overflow error.";
  } catch (const std::underflow_error&) {
    d.RunTimeText = "Floating point underflow error.";
  } catch (const EInvalidFloatingPointOperation& e) {
    d.RunTimeText = "Invalid floating point maths operation.";
    d.OwnMessage = e.Message;
  } catch (const EFloatingPointDivideByZero& e) {
    d.RunTimeText = "Floating point divide by zero error.";
    d.OwnMessage = e.Message;
  } catch (const EFloatingPointOverflow& e) {
    d.RunTimeText = "Floating point overflow error.";
    d.OwnMessage = e.Message;
  } catch (const EFloatingPointError& e) {
    d.RunTimeText = "Floating point maths error.";
    d.OwnMessage = e.Message;
  } catch (const std::exception& e) {
    d.OwnMessage = e.what();
  } catch (...) {
  }
  return d;
}

}  // namespace merivo::internal
