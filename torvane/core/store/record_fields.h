// The stored fields of the data-file records as tables: each field with the key a save writes, the spelling a load
// asks for, and the value a load uses when the key is missing or does not hold a usable value. One table drives both
// directions, so a key cannot be saved under one name and read under another by mistake.
#pragma once

#include "torvane/core/store/ini_access.h"

#include <climits>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace torvane::detail {

template <class Record>
struct RecordField {
  std::string_view key;       // as the save writes it
  std::string_view read_key;  // as the load asks for it (names match without regard to case)
  int Record::*number = nullptr;
  std::string Record::*text = nullptr;
  int read_default = 0;
  std::string_view text_default;
  // A stored number outside [min, max] reads as read_default.
  int min = INT_MIN;
  int max = INT_MAX;
  bool password = false;  // stored in its encoded form
  bool saved = true;      // false: read, but a save leaves the key as the file holds it

  constexpr RecordField ReadAs(std::string_view name) const {
    RecordField field = *this;
    field.read_key = name;
    return field;
  }
  constexpr RecordField Password() const {
    RecordField field = *this;
    field.password = true;
    return field;
  }
  constexpr RecordField NotSaved() const {
    RecordField field = *this;
    field.saved = false;
    return field;
  }
};

template <class Record>
constexpr RecordField<Record> Number(std::string_view key, int Record::*member, int read_default, int min = INT_MIN,
                                     int max = INT_MAX) {
  RecordField<Record> field;
  field.key = field.read_key = key;
  field.number = member;
  field.read_default = read_default;
  field.min = min;
  field.max = max;
  return field;
}

// A 0/1 switch.
template <class Record>
constexpr RecordField<Record> Flag(std::string_view key, int Record::*member, int read_default) {
  return Number(key, member, read_default, 0, 1);
}

template <class Record>
constexpr RecordField<Record> Text(std::string_view key, std::string Record::*member,
                                   std::string_view read_default = {}) {
  RecordField<Record> field;
  field.key = field.read_key = key;
  field.text = member;
  field.text_default = read_default;
  return field;
}

// The value as a whole decimal integer ("-" allowed) inside [min, max]; default_value when the key is missing or
// empty, or its value is anything else.
int ReadStoredInt(const IniReader& ini, std::string_view section, std::string_view key, int default_value,
                  int min, int max);
// The value as ReadIniString reads it, decoded when it is a stored password.
std::string ReadStoredText(const IniReader& ini, std::string_view section, std::string_view key,
                           std::string_view default_value, bool password);
// Sets the key so that ReadStoredText reads the same text back; a stored password is encoded first.
void WriteStoredText(IniWriter& ini, std::string_view section, std::string_view key, std::string_view value,
                     bool password);

template <class Record>
void ReadFields(const IniReader& ini, std::string_view section, std::span<const RecordField<Record>> fields,
                std::type_identity_t<Record>& record) {
  for (const RecordField<Record>& field : fields) {
    if (field.number) {
      record.*field.number = ReadStoredInt(ini, section, field.read_key, field.read_default, field.min, field.max);
    } else {
      record.*field.text = ReadStoredText(ini, section, field.read_key, field.text_default, field.password);
    }
  }
}

// Sets the saved fields' keys in table order, integers as decimal text and texts so that they read back the same.
template <class Record>
void WriteFields(IniWriter& ini, std::string_view section, std::span<const RecordField<Record>> fields,
                 const std::type_identity_t<Record>& record) {
  for (const RecordField<Record>& field : fields) {
    if (!field.saved) continue;
    if (field.number) {
      WriteStoredText(ini, section, field.key, std::to_string(record.*field.number), false);
    } else {
      WriteStoredText(ini, section, field.key, record.*field.text, field.password);
    }
  }
}

}  // namespace torvane::detail
