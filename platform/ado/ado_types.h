// The constants and error record of our ADO-shaped data access layer. The numbers are ADO's own, so values stored
// or compared by callers (column types, states, attributes) mean the same as on Windows.
#pragma once

#include <cstdint>
#include <string>

namespace platform::ado {

// An HRESULT-style status: 0 success, negative (high bit set) failure.
using HResult = std::int32_t;

constexpr HResult kOk = 0;
constexpr HResult kErrFail = static_cast<HResult>(0x80004005);            // unspecified error
constexpr HResult kErrInvalidArgument = static_cast<HResult>(0x80070057);
constexpr HResult kErrCommandErrors = static_cast<HResult>(0x80040E14);   // syntax or other error in the command
constexpr HResult kErrNoTable = static_cast<HResult>(0x80040E37);         // no such table
constexpr HResult kErrItemNotFound = static_cast<HResult>(0x800A0CC1);    // no field of that name or ordinal
constexpr HResult kErrNoCurrentRecord = static_cast<HResult>(0x800A0BCD); // at the end
constexpr HResult kErrObjectClosed = static_cast<HResult>(0x800A0E78);
constexpr HResult kErrInvalidConnection = static_cast<HResult>(0x800A0E7D);
constexpr HResult kErrProviderNotFound = static_cast<HResult>(0x800A0E7A);
constexpr HResult kErrInstallableIsam = static_cast<HResult>(0x80004005);  // Jet reports it as unspecified

inline bool Failed(HResult code) { return code < 0; }

// The system's text for a status code, like the message the system gives for an HRESULT.
std::string ErrorCodeMeaning(HResult code);

// The last error of a connection or recordset (ADO's Errors collection, first entry).
struct ErrorInfo {
  HResult code = kOk;
  std::string source;
  std::string description;
};

// ADO DataTypeEnum.
enum DataType : std::uint16_t {
  adEmpty = 0,
  adSmallInt = 2,
  adInteger = 3,
  adSingle = 4,
  adDouble = 5,
  adCurrency = 6,
  adDate = 7,
  adBSTR = 8,
  adError = 10,
  adBoolean = 11,
  adVariant = 12,
  adDecimal = 14,
  adTinyInt = 16,
  adUnsignedTinyInt = 17,
  adUnsignedSmallInt = 18,
  adUnsignedInt = 19,
  adBigInt = 20,
  adUnsignedBigInt = 21,
  adGUID = 72,
  adBinary = 128,
  adChar = 129,
  adWChar = 130,
  adNumeric = 131,
  adDBDate = 133,
  adDBTime = 134,
  adDBTimeStamp = 135,
  adVarChar = 200,
  adLongVarChar = 201,
  adVarWChar = 202,
  adLongVarWChar = 203,
  adVarBinary = 204,
  adLongVarBinary = 205,
};

enum ObjectState : long { adStateClosed = 0, adStateOpen = 1 };
enum CursorLocation : long { adUseServer = 2, adUseClient = 3 };
enum CursorType : long { adOpenForwardOnly = 0, adOpenKeyset = 1, adOpenDynamic = 2, adOpenStatic = 3 };
enum LockType : long { adLockReadOnly = 1, adLockPessimistic = 2, adLockOptimistic = 3, adLockBatchOptimistic = 4 };
enum CommandType : long { adCmdText = 1, adCmdTable = 2, adCmdUnknown = 8 };
enum SchemaType : long { adSchemaTables = 20 };

// ADO FieldAttributeEnum (the flags we fill).
enum FieldAttribute : long {
  adFldFixed = 0x10,
  adFldIsNullable = 0x20,
  adFldMayBeNull = 0x40,
  adFldLong = 0x80,
};

}  // namespace platform::ado
