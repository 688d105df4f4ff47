// The test program has a folder of its own, so the product and program index files it writes beside itself are its
// own. (product_posix_test.cpp: opening pages and starting with the session, on POSIX systems.)
#include "torvane/core/program/product.h"

#include "platform/clock.h"
#include "tests/core/product_fixture.h"
#include "tests/support/native_path.h"
#include "tests/support/temp_dir.h"
#include "torvane/core/program/paths.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>

namespace torvane {
namespace {

using Product = test::ProductTest;

// The expected stem is the test program's own name, so renaming that target means changing both
// lines. The two files differ only in extension, .ver for the product file and .dbi for the
// program index file.
TEST_F(Product, FilesAreNamedAfterTheProgram) {
  EXPECT_EQ(ProductFilePath(), ModulePathPart(kModuleFolder) + test::NativePath("/core_product_test.ver"));
  EXPECT_EQ(ProgramIndexFilePath(), ModulePathPart(kModuleFolder) + test::NativePath("/core_product_test.dbi"));
}

// The first half needs the folder free of both files, so the defaults have to be checked before
// WriteProduct and WriteIndex run.
TEST_F(Product, ProductStringsAndTheirDefaults) {
  const std::pair<int, const char*> defaults[] = {
      {kProductName, "Torvane"},
      {kProductVersion, "1.1"},
      {kProductRelease, "2009/03/01"},
      {kProductNameAndVersion, "Torvane 1.1"},
  };
  for (const auto& [mode, text] : defaults) EXPECT_EQ(GetProductString(mode), text) << mode;
  EXPECT_EQ(ProductDataFolder(), "Drennickcom/Torvane");

  WriteProduct("[Software]\r\nSoftware=Mailer Pro\r\nDataFolder=Acme/Mailer\r\n");
  // Name and data folder come from the product file, version and release from the index file, so
  // each file here supplies half of what is expected below.
  WriteIndex("[System]\r\nVersion=3.0\r\nRelease=2024/05/06\r\n");
  // The bare 7 is expected to give the same text as kProductNameAndVersion: name, one blank,
  // version.
  const std::pair<int, const char*> shipped[] = {
      {kProductName, "Mailer Pro"},
      {kProductVersion, "3.0"},
      {kProductRelease, "2024/05/06"},
      {kProductNameAndVersion, "Mailer Pro 3.0"},
      {7, "Mailer Pro 3.0"},
  };
  // No ForgetProductPlaceholders is needed in between: GetProductString sees files written after
  // its earlier calls in the same process.
  for (const auto& [mode, text] : shipped) EXPECT_EQ(GetProductString(mode), text) << mode;
  EXPECT_EQ(ProductDataFolder(), "Acme/Mailer");
}

TEST_F(Product, ExpandsEveryPlaceholder) {
  // Version=9.9 is a decoy that must lose to the index file's 2.0, and Team holds a placeholder so
  // that a second round of expansion would show.
  WriteProduct("[Software]\r\nSoftware=Mailer\r\nWebsite=www.acme.test\r\nVersion=9.9\r\nTeam=(%Software%) team\r\n"
               "Empty=\r\n");
  WriteIndex("[System]\r\nVersion=2.0\r\n");
  std::time_t now = std::time(nullptr);
  std::tm local{};
  platform::LocalTime(now, &local);
  // tm_year counts from 1900, so 2024 is held as 124.
  std::string year = std::to_string(local.tm_year + 1900);
  const std::pair<std::string, std::string> cases[] = {
      {"(%Year%)", year},
      {"(%Path%)/help.htm", ModulePathPart(kModuleFolder) + "/help.htm"},
      {"(%Version%)", "2.0"},  // the index file's, never the [Software] key's
      {"(%Software%) (%Software%)", "Mailer Mailer"},
      {"http://(%Website%)/", "http://www.acme.test/"},
      {"(%Team%)", "(%Software%) team"},  // a value is not expanded again by an earlier key
      {"[(%Empty%)]", "[]"},
      {"(%software%)", "(%software%)"},  // case matters
      {"(%Unknown%) (%Software", "(%Unknown%) (%Software"},
      {"no placeholder", "no placeholder"},
  };
  // A text that is unknown, in other capitals or lacks its closing mark has to come back character
  // for character, while a known key with an empty value vanishes and leaves the brackets around
  // it.
  for (const auto& [text, expanded] : cases) EXPECT_EQ(ExpandPlaceholders(text), expanded) << text;
}

TEST_F(Product, ProductKeysAreReadOncePerProcess) {
  WriteProduct("[Software]\r\nSoftware=First\r\n");
  EXPECT_EQ(ExpandPlaceholders("(%Software%)"), "First");
  WriteProduct("[Software]\r\nSoftware=Second\r\n");
  // The first expansion has already read the product keys, so the rewritten file goes unnoticed
  // here while GetProductString on the next line reads the new name. Code that changes the product
  // file must call ForgetProductPlaceholders before it expands again.
  EXPECT_EQ(ExpandPlaceholders("(%Software%)"), "First");
  EXPECT_EQ(GetProductString(kProductName), "Second");
  ForgetProductPlaceholders();
  EXPECT_EQ(ExpandPlaceholders("(%Software%)"), "Second");
}

TEST_F(Product, WithoutProductFileTheBuiltInPlaceholdersAndTheDefaultNameExpand) {
  // Software and Version have built-in values, Company has none and therefore stays as written.
  EXPECT_EQ(ExpandPlaceholders("(%Software%) (%Version%) (%Company%)"), "Torvane 1.1 (%Company%)");
  EXPECT_EQ(ExpandPlaceholders("(%Software%)"), GetProductString(kProductName));
  // A product file without the name: the default names the product, and a value is not expanded again.
  WriteProduct("[Software]\r\nDataFolder=Main\r\nTeam=(%Software%) team\r\n");
  // The expansions above have already fixed the keys for this process, so without this call the
  // new file would be ignored.
  ForgetProductPlaceholders();
  EXPECT_EQ(ExpandPlaceholders("(%Software%): (%Team%)"), "Torvane: (%Software%) team");
}

TEST_F(Product, FirstRunPresets) {
  // Read while there is no product file, so these are the built-in presets: the account and list
  // names have a default, the sender address and recipients are empty.
  FirstRunPresets defaults = ReadFirstRunPresets();
  EXPECT_EQ(defaults.account_name, "Preset-Test");
  EXPECT_EQ(defaults.sender_name, "Hello");
  EXPECT_EQ(defaults.sender_address, "");
  EXPECT_TRUE(defaults.recipients.empty());
  EXPECT_EQ(defaults.list_name, "Preset-Test");

  // Three things are left uneven on purpose: SenderName is missing and must fall back to Hello,
  // the second recipient has no name, and its address key is in small letters.
  WriteProduct("[Initialize]\r\nAccountName=Trial\r\nSenderAddr=me@acme.test\r\nRcptlistCnt=2\r\n"
               "RcptName001=Ann\r\nRcptAddr001=ann@acme.test\r\nrcptaddr002=bob@acme.test\r\nRcptlistName=Friends\r\n");
  FirstRunPresets presets = ReadFirstRunPresets();
  EXPECT_EQ(presets.account_name, "Trial");
  EXPECT_EQ(presets.sender_name, "Hello");
  EXPECT_EQ(presets.sender_address, "me@acme.test");
  // Has to be an ASSERT, since the lines below index both elements.
  ASSERT_EQ(presets.recipients.size(), 2u);
  EXPECT_EQ(presets.recipients[0].name, "Ann");
  EXPECT_EQ(presets.recipients[0].address, "ann@acme.test");
  EXPECT_EQ(presets.recipients[1].name, "");
  EXPECT_EQ(presets.recipients[1].address, "bob@acme.test");
  EXPECT_EQ(presets.list_name, "Friends");
}

TEST_F(Product, PageAddresses) {
  EXPECT_EQ(ProductPageAddress("Help"), "") << "no web site, no address";
  WriteProduct("[Software]\r\nWebsite=www.acme.test/mailer\r\nhelp=manual.htm\r\nQuickStart=start.htm\r\n");
  const std::pair<const char*, const char*> cases[] = {
      {"Help", "http://www.acme.test/mailer/manual.htm"},
      {"HELP", "http://www.acme.test/mailer/manual.htm"},
      {"QuickStart", "http://www.acme.test/mailer/start.htm"},
      {"support", "http://www.acme.test/mailer/index.htm"},
  };
  for (const auto& [key, address] : cases) EXPECT_EQ(ProductPageAddress(key), address) << key;
}

}  // namespace
}  // namespace torvane
