/*
 * Holds the controller update's failures as constant rows and turns a failure, with an optional
 * number, into the text shown to the user. A lookup casts the enumerator straight to an array
 * index, so the table's order is proved at compile time and not searched at run time. The message
 * depends only on the row's code, text and way of showing; the refresh, unload and disconnect
 * columns are for the caller to act on.
 */
#include "update/ControllerFailures.h"

#include <iterator>

#include "texts/TextSource.h"
#include "update/UpdateTexts.h"

namespace qyl::update {
namespace {

using enum ControllerFailure;
using enum CodeShown;
using enum FailureDisconnect;

// The codes do not follow the index: A30 sits at index 3 and A18 stands before A17. A row's place
// comes from its enumerator alone.
constexpr ControllerFailureRow kFailures[] = {
    // failure                code   text                           shown                refresh unload disconnect
    {kNoPackageInFolder,      "A01", txNoUpdateFile,                kAfterText,          false, false, kNever},
    {kPackageMissing,         "A02", txNoUpdateFile,                kAfterText,          false, false, kAfterMessage},
    {kWrongPackageKind,       "A03", txFirmwareInvalid,             kAfterText,          false, true,  kAfterMessage},
    {kWrongPackageFormat,     "A30", txFirmwareInvalid,             kAfterText,          false, true,  kAfterMessage},
    {kNoDevice,               "A04", txNoDeviceFound,               kAfterText,          false, false, kAfterMessage},
    {kNoController,           "A05", txCannotReachController,       kAfterText,          false, false, kNever},
    {kLanguageNotInvalidated, "A06", txLanguageInvalidationFailed,  kAfterComposedValue, true,  false, kAfterMessage},
    {kBootRequestFailed,      "A07", txFirmwareProgrammingError,    kComposedIn,         true,  false, kAfterMessage},
    {kGoneAfterBootRequest,   "A08", txCannotReconnect,             kAfterText,          true,  false, kAfterMessage},
    {kNotInBootLoader,        "A09", txFirmwareProgrammingError,    kComposedIn,         true,  false, kAfterMessage},
    {kBadPackageContents,     "A15", txFirmwareInvalid,             kAfterText,          false, true,  kBeforeMessage},
    {kTransferFailed,         "A18", txFirmwareProgrammingError,    kAfterComposedValue, true,  false, kNever},
    {kNotReconnected,         "A17", txCannotReconnect,             kAfterText,          true,  false, kAfterMessage},
    {kRestoreNotStored,       "A16", txConsolidationError,          kAfterComposedValue, true,  false, kAfterMessage},
};

// The rows follow the failures' order, so a failure is its row's index.
constexpr bool RowsInOrder() {
  // Catches swapped rows, which would otherwise give a failure another one's message and
  // disconnect rule.
  for (size_t i = 0; i < std::size(kFailures); ++i)
    if (kFailures[i].failure != static_cast<ControllerFailure>(i)) return false;
  // Catches a missing or surplus row at the end: kRestoreNotStored is 13, so 14 rows are required.
  // A failure added behind it has to be named here instead.
  return std::size(kFailures) == static_cast<size_t>(kRestoreNotStored) + 1;
}
static_assert(RowsInOrder(), "one row per controller failure, in the failures' order");

}  // namespace

const ControllerFailureRow& ControllerFailureOf(ControllerFailure failure) {
  // There is no range check, so the argument must be one of the enumerators.
  return kFailures[static_cast<size_t>(failure)];
}

// With value 7, kTransferFailed gives its text composed with "7" and then " (A18)".
// kBootRequestFailed gives its text composed with "(A07)" and ignores the value.
QString ControllerFailureMessage(ControllerFailure failure, uint32_t value) {
  const ControllerFailureRow& row = ControllerFailureOf(failure);
  const QString code = QStringLiteral("(%1)").arg(QLatin1String(row.code));
  switch (row.shown) {
    case kAfterText: return qyl::Text(row.text) + QLatin1Char(' ') + code;
    case kAfterComposedValue: return ComposedText(row.text, QString::number(value)) + QLatin1Char(' ') + code;
    case kComposedIn: return ComposedText(row.text, code);
  }
  return {};
}

}  // namespace qyl::update
