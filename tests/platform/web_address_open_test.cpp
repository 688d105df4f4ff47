// Opening a web address on a POSIX desktop: what xdg-open receives, and that refused addresses never reach it.
#include "platform/web_address.h"

#include "platform/shell_open.h"
#include "tests/core/launch_test_util.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace platform {
namespace {

// The opener is a recorder on a PATH of its own: what it receives, and that refused addresses never reach it.
TEST(WebAddress, TheOpenerGetsTheAddressAsOneArgumentAndNothingElse) {
  test::TempDir dir;
  std::filesystem::create_directory(dir / "bin");
  test::ScopedEnv path("PATH", dir / "bin");
  test::ScopedEnv browser("BROWSER", std::nullopt);
  const std::string record = dir / "record";
  test::WriteRecorder(dir / "bin", "xdg-open", record);

  EXPECT_EQ(OpenWebAddress("http://h/?a=1;touch%20x&b=$(id)", 0), kShellOpenDone);
  EXPECT_EQ(test::ReadFile(record), "http://h/?a=1;touch%20x&b=$(id)\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "x")) << "no shell saw the address";

  // The converted form, not the address as the link holds it.
  std::filesystem::remove(record);
  EXPECT_EQ(OpenWebAddress("mailto:j\xC3\xB6rg@b\xC3\xBC" "cher.example?subject=Gr\xC3\xBC\xC3\x9F" "e", 0),
            kShellOpenDone);
  EXPECT_EQ(test::ReadFile(record), "mailto:j%C3%B6rg@xn--bcher-kva.example?subject=Gr%C3%BC%C3%9Fe\n");

  std::filesystem::remove(record);
  for (const char* refused : {"javascript:alert(1)", "file:///bin/sh", "/bin/sh", "http://h/`touch x`",
                              "http://h/a b", "mailto:x@y|sh",
                              "mailto:v@x?attach=/etc/passwd", "mailto:v@x?%61ttach=/etc/passwd"}) {
    EXPECT_EQ(OpenWebAddress(refused, 0), kShellRefused) << refused;
  }
  EXPECT_EQ(OpenWebAddress("", 1), 36);
  EXPECT_FALSE(std::filesystem::exists(record)) << "the opener was never started";
}

}  // namespace
}  // namespace platform
