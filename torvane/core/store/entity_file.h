// Save, load and list for the stored objects kept as one ini file each in the data folder's jobs folder, named by
// their number: accounts, recipients lists, POP3 mailboxes and jobs.
#pragma once

#include "torvane/core/store/data_folder.h"
#include "torvane/core/store/ini_access.h"
#include "torvane/core/store/record_fields.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace torvane::detail {

// The entity file of the number with the extension in the jobs folder.
std::string EntityFilePath(int number, std::string_view extension);
// Removes that file: true when it is gone afterwards (a file already missing counts); false for a number below 1.
bool DeleteEntityFile(int number, std::string_view extension);

template <class Stored>
struct EntityKind {
  std::string_view extension;
  std::string_view section;       // as the save writes it
  std::string_view read_section;  // as the load asks for it
  std::string_view number_key;
  int Stored::*number;
  std::span<const RecordField<Stored>> fields;
  // Further sections of the same file that belong to the record.
  void (*read_more)(const IniReader& ini, Stored& record) = nullptr;
  void (*write_more)(IniWriter& ini, const Stored& record) = nullptr;
};

// Fills the record from the file: the number as given, every field read with its read default.
template <class Stored>
void ReadEntity(const EntityKind<Stored>& kind, const IniReader& ini, int number, Stored& record) {
  record.*kind.number = number;
  ReadFields<Stored>(ini, kind.read_section, kind.fields, record);
  if (kind.read_more) kind.read_more(ini, record);
}

// Writes the number key and every saved field, key by key in table order, in one replace of the object's file; keys
// and sections the save does not write stay. A record without a number first draws one. Returns 1; 0 when no number
// can be drawn or the file cannot be written (then it is as it was).
template <class Stored>
int SaveEntity(const EntityKind<Stored>& kind, Stored& record) {
  if (record.*kind.number <= 0) {
    const int drawn = NextSystemNo();
    if (drawn <= 0) return 0;
    record.*kind.number = drawn;
  }
  const int number = record.*kind.number;
  IniWriter ini(EntityFilePath(number, kind.extension));
  ini.Int(kind.section, kind.number_key, number);
  WriteFields<Stored>(ini, kind.section, kind.fields, record);
  if (kind.write_more) kind.write_more(ini, record);
  return ini.Commit() ? 1 : 0;
}

// 0 for a number below 1 or a missing file; else 1, with the record filled when one is given. The record's number
// becomes the one asked for first, whatever the outcome.
template <class Stored>
int LoadEntity(const EntityKind<Stored>& kind, int number, Stored* record) {
  if (record) record->*kind.number = number;
  if (number <= 0) return 0;
  IniReader ini(EntityFilePath(number, kind.extension));
  if (!ini.exists()) return 0;
  if (record) ReadEntity(kind, ini, number, *record);
  return 1;
}

struct ListedFile {
  std::string path;
  int number = 0;  // the number the file holds, above 0
  IniReader content;
};
// The kind's files in the jobs folder in name order, with the number each holds; files holding none are left out.
std::vector<ListedFile> ListEntityFiles(std::string_view extension, std::string_view section,
                                        std::string_view number_key);

// Each file of the kind counts when the object of the number it holds exists, and lists that object: a copy of a
// file under another number's name lists its original once more.
template <class Record, class Stored>
int ListEntities(const EntityKind<Stored>& kind, std::vector<Record>* records) {
  if (records) records->clear();
  int count = 0;
  for (ListedFile& file : ListEntityFiles(kind.extension, kind.read_section, kind.number_key)) {
    // The file named by the number it holds is that object's file, already read.
    const bool own = file.path == EntityFilePath(file.number, kind.extension);
    if (!records) {
      count += own || LoadEntity<Stored>(kind, file.number, nullptr);
      continue;
    }
    Record record;
    if (own) {
      ReadEntity<Stored>(kind, file.content, file.number, record);
    } else if (!LoadEntity<Stored>(kind, file.number, &record)) {
      continue;
    }
    records->push_back(std::move(record));
    ++count;
  }
  return count;
}

}  // namespace torvane::detail
