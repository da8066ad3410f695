// The controller update's failures in one table: each one's code, its text, how the message is
// made and what the update does around it. Every failure ends the update.
#pragma once

#include <QString>

#include <cstdint>

namespace qyl::update {

// In the order of the table (ControllerFailures.cpp).
enum class ControllerFailure {
  kNoPackageInFolder,       // A01
  kPackageMissing,          // A02
  kWrongPackageKind,        // A03
  kWrongPackageFormat,      // A30
  kNoDevice,                // A04
  kNoController,            // A05
  kLanguageNotInvalidated,  // A06 (bus error)
  kBootRequestFailed,       // A07
  kGoneAfterBootRequest,    // A08
  kNotInBootLoader,         // A09
  kBadPackageContents,      // A15
  kTransferFailed,          // A18 (transfer result)
  kNotReconnected,          // A17
  kRestoreNotStored,        // A16 (bus error)
};

// How the message shows the code.
enum class CodeShown {
  kAfterText,           // text + " (A01)"
  kAfterComposedValue,  // the text composed with the failure's value + " (A06)"
  kComposedIn,          // the text composed with "(A07)"
};

// When the system is disconnected.
enum class FailureDisconnect { kNever, kAfterMessage, kBeforeMessage };

struct ControllerFailureRow {
  ControllerFailure failure;
  const char* code;
  int text;
  CodeShown shown;
  bool refreshWhileShown;  // the clock-only refresh runs while the message waits
  bool unloadsPackage;     // the package is unloaded right before the disconnect
  FailureDisconnect disconnect;
};

const ControllerFailureRow& ControllerFailureOf(ControllerFailure failure);

// The message of a failure; `value` is the bus error or transfer result the message composes.
QString ControllerFailureMessage(ControllerFailure failure, uint32_t value = 0);

}  // namespace qyl::update
