// An ordered list of header fields, stored as text and parsed back.
#pragma once

#include "velnor/mime/mime_field_entry.h"

#include <string>
#include <string_view>
#include <vector>

namespace velnor::CMime {

// Media types in the order GetMediaType counts them; anything else is kMediaOther.
enum MediaType : int {
  kMediaText,
  kMediaImage,
  kMediaAudio,
  kMediaVideo,
  kMediaApplication,
  kMediaMultipart,
  kMediaMessage,
  kMediaUuencode,
  kMediaOther,
};

class CMimeHeader {
 public:
  CMimeHeader() = default;
  virtual ~CMimeHeader() = default;
  CMimeHeader(const CMimeHeader&) = default;
  CMimeHeader& operator=(const CMimeHeader&) = default;

  virtual void Clear();
  // Room Store needs.
  virtual size_t GetLength() const;
  // The fields in order, then an empty line. Bytes written, or 0 when a field does not fit.
  virtual ptrdiff_t Store(char* out, size_t size) const;
  // Appends the fields of a header block; bytes used including the empty line, 0 or less when a field line is
  // incomplete.
  virtual ptrdiff_t Load(const char* text, size_t length);
  // Load, with every value's encoded words turned by the converter (see CMimeEncodedWord). The fields' charsets
  // still name their first words' charsets.
  ptrdiff_t LoadConverting(const char* text, size_t length, const WordConverter& convert);

  // Appends what Store writes (the fields, then an empty line). The buffers serve one field after another.
  void AppendHeader(std::string& out, FieldEncodingBuffers& buffers) const;

  // Store into a string of the estimated size; empty when the store fails.
  std::string StoreToString() const;

  std::vector<CMimeFieldEntry>& Fields() { return fields_; }
  const std::vector<CMimeFieldEntry>& Fields() const { return fields_; }

  // The first field of that name, ignoring case.
  CMimeFieldEntry* FindField(std::string_view name);
  const CMimeFieldEntry* FindField(std::string_view name) const;
  // Replaces the first field of the entry's name in place (taking the entry's form of the name), else appends.
  void SetField(CMimeFieldEntry entry);
  void SetFieldValue(std::string_view name, std::string_view value, std::string_view charset = {});
  // The field's value; empty when missing.
  std::string GetFieldValue(std::string_view name) const;

  std::string GetParameter(std::string_view field, std::string_view parameter) const;
  std::string GetBoundary() const;
  // Media type of Content-Type; text when the field is missing.
  int GetMediaType() const;
  // Content-Type up to its "/"; "text" when missing.
  std::string GetMainType() const;

 protected:
  std::vector<CMimeFieldEntry> fields_;
};

}  // namespace velnor::CMime
