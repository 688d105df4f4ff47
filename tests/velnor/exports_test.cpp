// Loads the built library by file name, as the program does, and resolves every export by name.
#include "platform/library.h"

#include <gtest/gtest.h>

#include <iterator>

namespace {

// Looked up as plain strings, so a renamed or dropped export shows when the test runs, not when it
// is compiled.
constexpr const char* kExports[] = {
    "CreateMail",   "ImportBodyFromFile", "SetMailFile",     "SetMessageField", "AttachFile",
    "SmtpCommand",  "SetSmtpRelay",       "ClearMail",       "SendQueryLog",    "SendQueryResult",
    "base64encode", "base64decode",       "SendMail",        "SMTPTest",
    "Pop3Start",    "Pop3Clear",          "Pop3INIT",        "Pop3CONNECT",     "Pop3STAT",
    "Pop3UIDL",     "Pop3TOP",            "Pop3RETR",        "Pop3DELE",        "Pop3QUIT",
    "Pop3STOP",     "Pop3QueryLog",       "Pop3Detect",      "EncodeMail",      "DecodeHeader",
    "DecodeGetField", "DecodeClear",      "SmtpINIT",        "EncodeMailToMemory", "SslTrustFile",
};
// Counts only this list: adding or removing a name stops the build until the number is changed
// with it.
static_assert(std::size(kExports) == 34, "every export of the library");

// Loaded once and kept, as the program keeps it.
struct Library {
  // Without a destructor nothing closes the handle, so the library stays loaded after a test and
  // the next one opens it again.
  void* handle = platform::OpenLibrary(VELNOR_LIBRARY);
};

void* Symbol(void* library, const char* name) { return platform::LibrarySymbol(library, name); }

}  // namespace

// A failed load ends the test at once, while a missing name does not, so one run reports all the
// names that are missing.
TEST(Exports, EveryExportResolvesByName) {
  Library library;
  ASSERT_NE(library.handle, nullptr) << VELNOR_LIBRARY;
  for (const char* name : kExports) EXPECT_NE(Symbol(library.handle, name), nullptr) << name;
}

TEST(Exports, InternalsStayHidden) {
  Library library;
  ASSERT_NE(library.handle, nullptr) << VELNOR_LIBRARY;
  for (const char* name : {"_ZN6velnor15FindMailRecordEi", "_ZN6velnor14ExtractAddressESt17basic_string_viewIcSt11char_traitsIcEE"})
    EXPECT_EQ(Symbol(library.handle, name), nullptr) << name;
}

TEST(Exports, WorksThroughTheLoadedLibrary) {
  Library library;
  ASSERT_NE(library.handle, nullptr) << VELNOR_LIBRARY;
  // The cast is unchecked: the pointer type must match the export's real signature by hand.
  auto create = reinterpret_cast<int (*)(int, int)>(Symbol(library.handle, "CreateMail"));
  auto clear = reinterpret_cast<int (*)(int)>(Symbol(library.handle, "ClearMail"));
  // Both pointers are checked before the first call, since calling through a null one would crash
  // the run.
  ASSERT_TRUE(create && clear);
  int h = create(0, 1);
  EXPECT_GT(h, 0);
  // Holds only while nothing else in the process creates a mail between the two calls.
  EXPECT_EQ(create(0, 1), h + 1);
  EXPECT_EQ(clear(h), 1);
}

TEST(Exports, HeaderDecodingThroughTheLoadedLibrary) {
  Library library;
  ASSERT_NE(library.handle, nullptr) << VELNOR_LIBRARY;
  auto decode = reinterpret_cast<int (*)(int, const char*, int)>(Symbol(library.handle, "DecodeHeader"));
  auto get = reinterpret_cast<int (*)(int, const char*, char*, int)>(Symbol(library.handle, "DecodeGetField"));
  auto clear = reinterpret_cast<int (*)(int)>(Symbol(library.handle, "DecodeClear"));
  ASSERT_TRUE(decode && get && clear);
  // In ISO-8859-1 the byte E9 is é. The field is expected back in UTF-8, where the same letter is
  // the two bytes C3 A9.
  int h = decode(0, "Subject: =?ISO-8859-1?Q?Caf=E9?=\r\n\r\n", 0);
  ASSERT_GT(h, 0);
  char buffer[32] = {};
  EXPECT_EQ(get(h, "Subject", buffer, sizeof buffer), h);
  EXPECT_STREQ(buffer, "Caf\xC3\xA9");
  EXPECT_EQ(clear(h), h);
  // The same call gave the handle back before the clear; 0 now shows that the handle is no longer
  // known.
  EXPECT_EQ(get(h, "Subject", buffer, sizeof buffer), 0);
}
