// Which coder serves which transfer encoding and which header field, and which class a part of a given media type
// gets. Names compare ignoring case; every Create look-up makes a new object for the caller to own.
#pragma once

#include "velnor/mime/field_code.h"
#include "velnor/mime/mime_code_base.h"

#include <memory>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velnor {

namespace CMime {
class CMimeBody;
}

class CMimeCoderRegistry {
 public:
  using ContentFactory = std::unique_ptr<CMimeCodeBase> (*)();
  using FieldFactory = std::unique_ptr<CFieldCodeBase> (*)();
  using PartFactory = std::unique_ptr<CMime::CMimeBody> (*)();

  // Filled with the standard coders and field names.
  CMimeCoderRegistry();
  // The library's registry.
  static CMimeCoderRegistry& Instance();

  // Replaces every pair of that name; the new one is looked up first.
  void RegisterContentCoder(std::string_view name, ContentFactory factory);
  void RegisterFieldCoder(std::string_view name, FieldFactory factory);

  // An empty name means "7bit"; a name without a pair gets the plain copying coder.
  std::unique_ptr<CMimeCodeBase> CreateContentCoder(std::string_view encoding) const;
  // A field without a pair gets the base field coder.
  std::unique_ptr<CFieldCodeBase> CreateFieldCoder(std::string_view field_name) const;
  // The same coder, one for all callers, for its const members (AppendEncoded): it makes nothing. It stays valid as
  // long as the registry, also once its name is registered anew.
  const CFieldCodeBase& SharedFieldCoder(std::string_view field_name) const;
  // An empty media type means "text"; without a pair a plain body.
  std::unique_ptr<CMime::CMimeBody> CreatePart(std::string_view media_type) const;

 private:
  template <class Entry>
  using List = std::vector<std::pair<std::string, Entry>>;

  template <class Entry>
  void Register(List<Entry>& list, std::string_view name, Entry entry);
  // The entry of that name; an empty one when there is none.
  template <class Entry>
  Entry Find(const List<Entry>& list, std::string_view name) const;

  struct FieldCoders {
    FieldFactory make = nullptr;
    const CFieldCodeBase* shared = nullptr;
  };

  mutable std::shared_mutex lock_;  // "7bit" and "8bit" are registered while other threads look coders up
  List<ContentFactory> content_;
  List<FieldCoders> fields_;
  List<PartFactory> parts_;
  std::vector<std::unique_ptr<CFieldCodeBase>> shared_field_coders_;  // every one made, replaced ones too
  const CFieldCodeBase base_field_coder_;
};

// Registers "7bit" and "8bit" to CMimeCode7bit in the library's registry, once.
void RegisterSevenBitCoders();

}  // namespace velnor
