/*
 * Defines the system's exception family. E_ORV carries its own text in Message and what the
 * program was doing in Context, and its virtual DefaultMessage gives the sentence placed before
 * the own text. MERIVO_EXCEPTION stamps out classes that differ only in parent and default
 * sentence, while E_ORVWithHResult works out its default from a result code. EAbort and the
 * floating-point failures derive from std::exception directly and carry a Message that the message
 * routines also change.
 */
#pragma once
// The exception family of the system. Every failure is raised as one of these;
// GetExceptionMessage composes the sentence the user sees (ExceptionMessages.h).

#include <exception>
#include <string>
#include <string_view>

#include "platform/HResult.h"

namespace merivo {

// The root of the family: catching E_ORV& reaches every class below except EAbort and the
// EFloatingPointError classes.
class E_ORV : public std::exception {
 public:
  E_ORV() = default;
  explicit E_ORV(std::string message) : Message(std::move(message)) {}

  // Returns a pointer into Message, so AppendToExceptionMessage or PrefixExceptionMessage leaves
  // any pointer taken before them no longer valid.
  const char* what() const noexcept override { return Message.c_str(); }

  // The text that stands before the exception's own text in the user's
  // sentence. Classes without a message of their own inherit their parent's.
  virtual std::string DefaultMessage() const { return {}; }

  std::string Message;  // the exception's own text
  // Filled by CheckHResultWithContext from its argument or the error context stack. It is shown as
  // a prefix ending in a colon, so "Saving the file." reads "Saving the file: ...".
  std::string Context;  // what the program was doing; shown first
};

// Its default sentence is worked out from the stored code on every call. When no provider answers,
// E_INVALIDARG gives "The parameter is incorrect.", and a code with no text gives "HRESULT=",
// eight hexadecimal digits and "H".
class E_ORVWithHResult : public E_ORV {
 public:
  explicit E_ORVWithHResult(HRESULT code, std::string message = {}) : E_ORV(std::move(message)), HResult(code) {}
  std::string DefaultMessage() const override;  // HResultToMessage(HResult)

  HRESULT HResult;
};

// Failures of the graphics device: constructed from the result code alone.
class E_ORV_OpenGL : public E_ORVWithHResult {
 public:
  // Takes no message, so Message stays empty and the sentence comes from the code alone.
  explicit E_ORV_OpenGL(HRESULT code) : E_ORVWithHResult(code) {}
};

// Each generated class gets an empty-message constructor and a message constructor, both passing
// straight to Parent, and returns the fixed Default from DefaultMessage. When no provider answers,
// E_ORV_InvalidArg("Width is negative") reads "Invalid argument. Width is negative.", with the
// final period added to the own text.
#define MERIVO_EXCEPTION(Name, Parent, Default)                       \
  class Name : public Parent {                                        \
   public:                                                            \
    Name() = default;                                                 \
    explicit Name(std::string message) : Parent(std::move(message)) {} \
    std::string DefaultMessage() const override { return Default; }   \
  };

// Each class's parent decides what a catch clause sees: catching E_ORV_ErrorOpeningFile also
// catches its reading and writing variants. E_APP and the task-module classes have an empty
// default, so nothing stands before their own text unless a provider supplies one.
MERIVO_EXCEPTION(E_ORV_UnknownError, E_ORV, "Unknown error.")
MERIVO_EXCEPTION(E_ORV_ProgramError, E_ORV, "Program error.")
MERIVO_EXCEPTION(E_ORV_COMError, E_ORV, "COM error.")
MERIVO_EXCEPTION(E_ORV_Failed, E_ORV, "Failed.")
MERIVO_EXCEPTION(E_ORV_InvalidArg, E_ORV, "Invalid argument.")
MERIVO_EXCEPTION(E_ORV_InvalidData, E_ORV, "Invalid data.")
MERIVO_EXCEPTION(E_ORV_InvalidCall, E_ORV, "Invalid call.")
MERIVO_EXCEPTION(E_ORV_NotImplemented, E_ORV, "Not implemented.")
MERIVO_EXCEPTION(E_ORV_ObjectFailedToCreate, E_ORV, "Object failed to create.")
MERIVO_EXCEPTION(E_ORV_FileDoesNotExist, E_ORV, "File does not exist.")
MERIVO_EXCEPTION(E_ORV_UnrecognisedDataFormat, E_ORV, "Unrecognised data format.")
MERIVO_EXCEPTION(E_ORV_InvalidReferenceCount, E_ORV, "Invalid reference count.")
MERIVO_EXCEPTION(E_ORV_LoadingError, E_ORV, "Loading error.")
MERIVO_EXCEPTION(E_ORV_SavingError, E_ORV, "Saving error.")
MERIVO_EXCEPTION(E_ORV_StreamError, E_ORV, "Stream error.")
MERIVO_EXCEPTION(E_ORV_CopyingError, E_ORV, "Copying error.")
MERIVO_EXCEPTION(E_ORV_InvalidFilename, E_ORV, "Invalid file name.")
MERIVO_EXCEPTION(E_ORV_InvalidFileMode, E_ORV, "Invalid file mode.")
MERIVO_EXCEPTION(E_ORV_ErrorOpeningFile, E_ORV, "Error opening file.")
MERIVO_EXCEPTION(E_ORV_ErrorOpeningFileForReading, E_ORV_ErrorOpeningFile, "Error opening file for reading.")
MERIVO_EXCEPTION(E_ORV_ErrorOpeningFileForWriting, E_ORV_ErrorOpeningFile, "Error opening file for writing.")
MERIVO_EXCEPTION(E_ORV_UnrecognisedFileExtension, E_ORV, "Unrecognised file extension.")
MERIVO_EXCEPTION(E_ORV_ErrorCreatingFile, E_ORV, "Error creating file.")
MERIVO_EXCEPTION(E_ORV_DataHasEssentialInformationMissing, E_ORV, "Data has essential information missing.")
MERIVO_EXCEPTION(E_ORV_ListItemHasNoParent, E_ORV, "List item has no parent.")
MERIVO_EXCEPTION(E_ORV_EnumerationOutOfRange, E_ORV, "Enumeration out of range.")
MERIVO_EXCEPTION(E_ORV_InvalidListItemIndex, E_ORV, "Invalid list item index.")
MERIVO_EXCEPTION(E_ORV_ListNeedsToOwnItemsForThisOperation, E_ORV, "List needs to own items for this operation.")
MERIVO_EXCEPTION(E_ORV_ListItemIsAlreadyOwned, E_ORV, "List item is already owned.")
MERIVO_EXCEPTION(E_ORV_InvalidState, E_ORV, "Invalid state.")
MERIVO_EXCEPTION(E_ORV_ObjectPointerIsNil, E_ORV, "Object pointer is nil.")
MERIVO_EXCEPTION(E_ORV_InvalidObjectType, E_ORV, "Invalid object type.")
MERIVO_EXCEPTION(E_ORV_InvalidNumber, E_ORV, "Invalid number.")
MERIVO_EXCEPTION(E_ORV_InvalidCommandLineParameters, E_ORV, "Invalid command line parameters.")
MERIVO_EXCEPTION(E_ORV_AlreadyEnabled, E_ORV, "Already enabled.")
MERIVO_EXCEPTION(E_ORV_DataNotAvailable, E_ORV, "Data not available.")
MERIVO_EXCEPTION(E_ORV_DeviceInUse, E_ORV, "Device in use.")
MERIVO_EXCEPTION(E_ORV_FailedToEnableDevice, E_ORV, "Failed to enable device.")
MERIVO_EXCEPTION(E_ORV_DeviceIsNotEnabled, E_ORV, "Device is not enabled.")
MERIVO_EXCEPTION(E_ORV_InvalidCalibrationData, E_ORV, "Invalid calibration data.")
MERIVO_EXCEPTION(E_ORV_InvalidSelection, E_ORV, "Invalid selection.")

MERIVO_EXCEPTION(E_ORV_Graphics, E_ORV, "Graphics error.")
MERIVO_EXCEPTION(E_ORV_Graphics_OpenGLIsNotInstalled, E_ORV_Graphics, "OpenGL 3.3 is not installed.")
MERIVO_EXCEPTION(E_ORV_Graphics_FailedToLoadTexture, E_ORV_Graphics, "Failed to load texture.")
MERIVO_EXCEPTION(E_ORV_Graphics_FailedToCreateDepthBuffer, E_ORV_Graphics, "Failed to create depth buffer.")
MERIVO_EXCEPTION(E_ORV_Graphics_ErrorInEffectsFile, E_ORV_Graphics, "Error in effects file.")
MERIVO_EXCEPTION(E_ORV_Graphics_FailedToLoadOpenGLEffectsFile, E_ORV_Graphics, "Failed to load OpenGL effects file.")
MERIVO_EXCEPTION(E_ORV_Graphics_GraphicsEffectsTechniqueIsNotFoundInEffectsFiles, E_ORV_Graphics,
                 "Graphics effects technique is not found in effects file.")
MERIVO_EXCEPTION(E_ORV_Graphics_GraphicsEffectTechniqueFailedToValidate, E_ORV_Graphics,
                 "Graphics effects technique failed to validate.")
MERIVO_EXCEPTION(E_ORV_Graphics_FailedToSetLightingEffectsTechnique, E_ORV_Graphics,
                 "Failed to set lighting effects technique.")

MERIVO_EXCEPTION(E_ORV_Maths, E_ORV, "Maths error.")
MERIVO_EXCEPTION(E_ORV_Maths_AttemptingToNormalizeAZeroLengthVector, E_ORV_Maths,
                 "Attempting to normalize a zero length vector.")
MERIVO_EXCEPTION(E_ORV_Maths_FloatingPointExceptionsAreDisabled, E_ORV_Maths,
                 "Floating point exceptions are disabled.")

// Raised by the applications only.
MERIVO_EXCEPTION(E_APP, E_ORV, "")
MERIVO_EXCEPTION(E_APP_OperationNotAvailableWhenNotHosted, E_APP, "Operation not available when not hosted.")
MERIVO_EXCEPTION(E_APP_OperationNotAvailableWhenHosted, E_APP, "Operation not available when hosted.")
MERIVO_EXCEPTION(E_APP_TaskModule, E_ORV, "")      // carries the task module's own text
MERIVO_EXCEPTION(E_APP_TaskModuleHost, E_ORV, "")  // carries the host's own text

#undef MERIVO_EXCEPTION

// Ends an operation without telling the user: handlers that show messages
// let it pass silently. Shown, it reads "Abort.".
class EAbort : public std::exception {
 public:
  // Without a text, GetExceptionMessage falls back to the run-time sentence.
  // AppendToExceptionMessage then also starts from that sentence rather than from the empty
  // Message.
  EAbort() = default;
  explicit EAbort(std::string message) : Message(std::move(message)) {}
  const char* what() const noexcept override { return Message.c_str(); }
  // This is the only text the class carries, with no Context of its own, so
  // CheckHResultWithContext can only put its context in front of this text.
  std::string Message;
};

// The failures the design leaves to processor traps are checked explicitly
// and raised as these run-time failures; GetExceptionMessage gives them the
// run-time sentences ("Invalid floating point maths operation.", ...) when
// their own message is empty.
class EFloatingPointError : public std::exception {
 public:
  // CheckFloatingPointExceptions throws both of its classes through this constructor, so the user
  // sees the run-time sentence for the failure.
  EFloatingPointError() = default;
  explicit EFloatingPointError(std::string message) : Message(std::move(message)) {}
  const char* what() const noexcept override { return Message.c_str(); }
  // AppendToExceptionMessage and PrefixExceptionMessage catch this base class, so their change
  // reaches every subclass.
  std::string Message;
};
// Raised when the invalid-operation flag is set; it is tested before divide-by-zero, so it wins
// when both flags are set.
class EInvalidFloatingPointOperation : public EFloatingPointError {
 public:
  using EFloatingPointError::EFloatingPointError;
};
// Raised only when the invalid-operation flag is clear and the divide-by-zero flag is set.
class EFloatingPointDivideByZero : public EFloatingPointError {
 public:
  using EFloatingPointError::EFloatingPointError;
};
// Inherits both constructors; CheckFloatingPointExceptions does not test the overflow flag.
class EFloatingPointOverflow : public EFloatingPointError {
 public:
  using EFloatingPointError::EFloatingPointError;
};

}  // namespace merivo
