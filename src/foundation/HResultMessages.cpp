/*
 * Turns failing COM result codes into sentences and exceptions. HResultToMessage asks the
 * registered providers in order, then the fixed table, then falls back to the hexadecimal code.
 * CheckHResult lets the registered raisers throw first and otherwise throws E_ORV_COMError with
 * that text, and CheckHResultWithContext wraps it to attach a context. Both registries are
 * function-local statics shared by every caller.
 */
#include "foundation/HResultMessages.h"

#include <cstdio>
#include <vector>

#include "foundation/ErrorContext.h"
#include "foundation/ExceptionMessages.h"
#include "foundation/Exceptions.h"

namespace merivo {
namespace {

// A function-local static, so the registry exists on first use, even when a provider is registered
// during another file's static initialisation.
std::vector<THResultMessageProvider>& MessageProviders() {
  static std::vector<THResultMessageProvider> providers;
  return providers;
}

std::vector<THResultRaiser>& Raisers() {
  static std::vector<THResultRaiser> raisers;
  return raisers;
}

constexpr HRESULT kAccessViolation = MakeHResult(0xC0000005);

struct TCodeText {
  HRESULT Code;
  const char* Text;
};

// The texts are ours, worded after what each code means to someone using the
// program; the codes keep their Windows values so that results from outside
// components read the same.
constexpr TCodeText kSystemTexts[] = {
    {E_NOTIMPL, "Not implemented."},
    {E_NOINTERFACE, "No such interface supported."},
    {E_POINTER, "Invalid pointer."},
    {E_ABORT, "Operation aborted."},
    {E_FAIL, "Unspecified error."},
    {E_UNEXPECTED, "Catastrophic failure."},
    {E_ACCESSDENIED, "Access is denied."},
    {E_HANDLE, "The handle is invalid."},
    {E_OUTOFMEMORY, "Not enough memory resources are available to complete this operation."},
    {E_INVALIDARG, "The parameter is incorrect."},
    {MakeHResult(0x80070002), "The system cannot find the file specified."},
    {MakeHResult(0x80070003), "The system cannot find the path specified."},
    {MakeHResult(0x80070020), "The file is being used by another process."},
    {MakeHResult(0x80070070), "There is not enough space on the disk."},
    {CLASS_E_NOAGGREGATION, "Class does not support aggregation."},
    {CLASS_E_CLASSNOTAVAILABLE, "The class factory cannot supply the requested class."},
    {REGDB_E_CLASSNOTREG, "Class not registered."},
    {CO_E_SERVER_EXEC_FAILURE, "Server execution failed."},
    {STG_E_INVALIDFUNCTION, "Unable to perform the requested operation."},
    {STG_E_FILENOTFOUND, "The file could not be found."},
    {STG_E_PATHNOTFOUND, "The path could not be found."},
    {STG_E_TOOMANYOPENFILES, "There are insufficient resources to open another file."},
    {STG_E_ACCESSDENIED, "Access denied."},
    {STG_E_INVALIDHANDLE, "Attempted an operation on an invalid object."},
    {STG_E_INSUFFICIENTMEMORY, "There is insufficient memory available to complete the operation."},
    {STG_E_INVALIDPOINTER, "Invalid pointer error."},
    {STG_E_SEEKERROR, "An error occurred during a seek operation."},
    {STG_E_WRITEFAULT, "A disk error occurred during a write operation."},
    {STG_E_READFAULT, "A disk error occurred during a read operation."},
    {STG_E_SHAREVIOLATION, "A share violation has occurred."},
    {STG_E_LOCKVIOLATION, "A lock violation has occurred."},
    {STG_E_FILEALREADYEXISTS, "The file already exists."},
    {STG_E_INVALIDPARAMETER, "Invalid parameter error."},
    {STG_E_MEDIUMFULL, "There is insufficient disk space to complete the operation."},
    {STG_E_INVALIDFLAG, "Invalid flag error."},
    {STG_E_REVERTED, "The object has been invalidated by a revert operation."},
};

// The system's texts may end in line breaks and lack a final period.
std::string AsSentence(std::string text) {
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
  // An empty text stays empty instead of becoming ".".
  if (!text.empty() && text.back() != '.') text += '.';
  return text;
}

}  // namespace

std::string FormatHex32(uint32_t value) {
  char text[9];
  // The buffer holds the eight digits and the terminating null; 0x1F gives "0000001F".
  std::snprintf(text, sizeof text, "%08X", value);
  return text;
}

std::string SystemErrorMessage(HRESULT code) {
  for (const auto& entry : kSystemTexts)
    if (entry.Code == code) return AsSentence(entry.Text);
  return {};
}

std::string HResultToMessage(HRESULT code) {
  // Only the success code 0 has no text; other non-negative codes still go through the lookup.
  if (code == 0) return {};
  try {
    for (const auto& provider : MessageProviders()) {
      try {
        std::string message = provider(code);
        if (!message.empty()) return message;
      } catch (...) {
        // A provider that fails has no text for this code.
      }
    }
    // When no provider answers, the access-violation code gets its own sentence and any other code
    // takes the table's.
    std::string message = code == kAccessViolation ? "Access violation." : SystemErrorMessage(code);
    // A code with no text, such as 0x80041234, becomes "HRESULT=80041234H".
    if (message.empty()) message = "HRESULT=" + FormatHex32(static_cast<uint32_t>(code)) + "H";
    return message;
  } catch (...) {
    return {};
  }
}

void CheckHResult(HRESULT code) {
  if (code >= 0) return;
  // Each raiser is called in registration order. The first one that throws ends the call, and if
  // all of them return, the generic exception follows.
  for (const auto& raiser : Raisers()) raiser(code);
  // When no provider answers, the user reads the class default before this text, for example "COM
  // error. The parameter is incorrect." for E_INVALIDARG.
  throw E_ORV_COMError(HResultToMessage(code));
}

void CheckHResultWithContext(HRESULT code, std::string_view context) {
  if (code >= 0) return;
  try {
    CheckHResult(code);
  } catch (E_ORV& e) {
    // An explicit context wins over the stack's top; when both are empty, any Context the raiser
    // set is kept.
    if (!context.empty())
      e.Context = context;
    else if (std::string top = CurrentErrorContext(); !top.empty())
      e.Context = std::move(top);
    throw;
  } catch (...) {
    // Reached only for an exception a raiser threw outside the E_ORV family; an empty context
    // leaves its message unchanged.
    PrefixExceptionMessage(context);
    throw;
  }
}

void RegisterHResultMessageProvider(THResultMessageProvider provider) {
  MessageProviders().push_back(std::move(provider));
}

void RegisterHResultRaiser(THResultRaiser raiser) { Raisers().push_back(std::move(raiser)); }

std::string E_ORVWithHResult::DefaultMessage() const { return HResultToMessage(HResult); }

}  // namespace merivo
