// A header with content and, for multipart bodies, an ordered list of parts.
#pragma once

#include "velnor/mime/mime_code_base.h"
#include "velnor/mime/mime_header.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velnor::CMime {

// Content a body reads when it is stored instead of holding it: a large attachment goes out in pieces and is never
// held whole.
class ContentSource {
 public:
  virtual ~ContentSource() = default;
  // Its bytes; ReadAt gives no more than these.
  virtual std::uint64_t Size() const = 0;
  // Up to size bytes from offset: the count, 0 at the end, -1 on an error.
  virtual std::int64_t ReadAt(char* out, size_t size, std::uint64_t offset) = 0;
};

// Called while a content from a source is stored, after each piece: it may write out what out holds but its last two
// bytes and take them out of out; false stops the storing.
using StoreSpill = std::function<bool(std::string& out)>;

class CMimeBody : public CMimeHeader {
 public:
  CMimeBody() = default;
  ~CMimeBody() override;
  CMimeBody(const CMimeBody&) = delete;
  CMimeBody& operator=(const CMimeBody&) = delete;

  // Empties fields, content and parts.
  void Clear() override;
  size_t GetLength() const override;
  // Header, content through its transfer coder, then each part between delimiter lines and the closing delimiter.
  // Bytes written; 0 when it does not fit, -1 for parts without a boundary.
  ptrdiff_t Store(char* out, size_t size) const override;
  // Appends what Store writes, with no size to fit; false when it cannot store (parts without a boundary, a source
  // that cannot be read, a spill that fails). The buffers serve every field of the body and its parts; spill, when
  // given, is offered the text as contents from sources are stored.
  bool AppendTo(std::string& out, FieldEncodingBuffers& buffers, const StoreSpill& spill = {}) const;
  // Parses a whole body with its parts; bytes used, 0 or less on failure.
  ptrdiff_t Load(const char* text, size_t length) override;

  // Replaces the content by a copy. Returns the length, or -1 when it cannot be held (the body is then empty).
  ptrdiff_t SetContent(std::string_view bytes);
  // Same, with a length of 0 meaning: up to the first NUL byte.
  ptrdiff_t SetContent(const char* bytes, size_t length);
  // Replaces the content by room for n bytes that the caller fills (not cleared first: large contents are read
  // straight into it); null when it cannot be held. TrimContent then gives the bytes actually filled.
  char* PrepareContent(size_t n);
  void TrimContent(size_t n);
  // Replaces the content by the source's bytes, read when the body is stored (Content() is then empty).
  void SetContentSource(std::unique_ptr<ContentSource> source);
  // Bytes of content, held or in the source.
  std::uint64_t ContentLength() const { return source_ ? source_->Size() : content_size_; }
  // The decoded content; a NUL byte always follows it.
  std::string_view Content() const { return {ContentData(), content_size_}; }
  const char* ContentData() const { return content_ ? content_.get() : ""; }

  // A new empty part appended after the others; the body owns it.
  CMimeBody* CreatePart(std::string_view media_type = {});
  // Appends a part made elsewhere; the body owns it.
  CMimeBody* AppendPart(std::unique_ptr<CMimeBody> part);
  void DeleteAllParts();
  const std::vector<std::unique_ptr<CMimeBody>>& Parts() const { return parts_; }

  // A fresh boundary parameter on Content-Type (made multipart/mixed unless already multipart).
  void SetMultipartBoundary();

 private:
  ptrdiff_t LoadBody(std::string_view text, int depth);
  bool AppendSourceContent(std::string& out, CMimeCodeBase& coder, const StoreSpill& spill) const;

  std::unique_ptr<char[]> content_;  // content_size_ bytes, a NUL and spare room; none when empty
  size_t content_size_ = 0;
  std::unique_ptr<ContentSource> source_;  // in place of content_ when set
  std::vector<std::unique_ptr<CMimeBody>> parts_;
};

}  // namespace velnor::CMime
