// Encoded words and field values: decoding any text through every field coder, folding any value so that it
// unfolds to itself, encoding a value the same with buffers that served another value before, encoding any bytes as
// encoded words that decode back to them, and ISO-2022-JP text as words that read back as that text.
#include "velnor/mime/charset_codec.h"
#include "velnor/mime/field_code.h"
#include "velnor/mime/mime_encoded_word.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
  bool folding = data[0] & 1;

  std::unique_ptr<velnor::CFieldCodeBase> coders[] = {
      std::make_unique<velnor::CFieldCodeBase>(), std::make_unique<velnor::CFieldCodeText>(),
      std::make_unique<velnor::CFieldCodeAddress>(), std::make_unique<velnor::CFieldCodeParameter>()};
  for (auto& coder : coders) {
    coder->SetFolding(folding);
    coder->SetInput(input, false);
    coder->CodeToString();
    coder->SetCharset(data[0] & 2 ? "utf-8" : "shift_jis");
    coder->SetInput(input, true);
    coder->CodeToString();
    // Folding breaks lines only before white space of the value: without encoded words, taking out every CR LF
    // gives the value back.
    coder->SetCharset("");
    coder->SetFolding(true);
    std::string folded = coder->CodeToString();
    if (input.find_first_of("\r\n") == std::string::npos && folded.find("=?") == std::string::npos) {
      for (size_t at; (at = folded.find("\r\n")) != std::string::npos;) folded.erase(at, 2);
      if (folded != input) std::abort();
    }
  }

  // Buffers kept from the value before change nothing of the next one's stored form.
  velnor::FieldEncodingBuffers kept;
  const std::string_view first = std::string_view(input).substr(0, input.size() / 2);
  const std::string_view second = std::string_view(input).substr(input.size() / 2);
  const char* charset = data[0] & 2 ? "utf-8" : "";
  for (auto& coder : coders) {
    std::string both, alone;
    velnor::FieldEncodingBuffers fresh;
    coder->AppendEncoded(both, first, charset, folding, 9, kept);
    const size_t second_start = both.size();
    coder->AppendEncoded(both, second, charset, folding, 9, kept);
    coder->AppendEncoded(alone, second, charset, folding, 9, fresh);
    if (both.compare(second_start, std::string::npos, alone) != 0) std::abort();
  }

  const char* charsets[] = {"utf-8", "shift_jis", "iso-8859-1", "gbk"};
  velnor::CMimeEncodedWord word(data[0] & 4 ? 'Q' : 'B', charsets[(data[0] >> 3) & 3]);
  word.SetQuotedStrings(data[0] & 32);
  word.SetInput(input, true);
  std::string coded = word.CodeToString();
  velnor::CMimeEncodedWord back;
  back.SetQuotedStrings(false);
  back.SetInput(coded, false);
  if (back.CodeToString() != input) std::abort();

  // In a stateful charset each word is a text of its own: the words of a text of ISO-2022-JP read back as that text;
  // bytes that are none go as they are. (A text that holds the escape character itself has no certain form.)
  velnor::CMimeEncodedWord jis('B', "iso-2022-jp");
  jis.SetInput(input, true);
  const std::string jis_coded = jis.CodeToString();
  velnor::CMimeEncodedWord jis_back;
  jis_back.SetInput(jis_coded, false);
  std::optional<std::string> text = velnor::CharsetToUtf8(input, "iso-2022-jp", false);
  if (text && text->find('\x1b') != std::string::npos) return 0;
  if (text) {
    jis_back.SetWordConverter([](std::string_view bytes, std::string_view charset) {
      return velnor::CharsetToUtf8(bytes, charset, false).value_or("<no text>");
    });
  }
  if (jis_back.CodeToString() != (text ? *text : input)) std::abort();
  return 0;
}
