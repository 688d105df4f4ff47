// Paths between the host's file system and Windows' drive letters, through Wine's own mapping (Z: is the host's root
// in every prefix).
#include "tests/gui/support/gtest_winelib.h"
#include "tests/gui/support/test_files.h"

#include "platform/win32/host_paths.h"

#include <string>

namespace {

using platform::win32::ToHostPath;
using platform::win32::ToWindowsPath;
using platform::win32::WideString;

// A drive letter the prefix does not map, as "Q:".
WideString UnmappedDrive() {
  // Bit 0 of the mask stands for A:, so a letter's bit is its distance from 'A': 'Y' tests bit 24.
  const DWORD drives = GetLogicalDrives();
  // Runs from Y down to E; Z is left out because it is the host's root.
  for (int letter = 'Y'; letter > 'D'; --letter) {
    if (!(drives & (1u << (letter - 'A'))))
      return WideString{static_cast<char16_t>(letter), u':'};
  }
  // Empty when each letter from E to Y is mapped; the caller has to check before building a path
  // on it.
  return {};
}

// An empty host means that the Windows path has no host path.
struct ToHostCase {
  const char16_t* windows;
  const char* host;
};

TEST(HostPaths, WindowsPathsBecomeTheHostsAndHostPathsStand) {
  const ToHostCase cases[] = {
      {u"", ""},
      {u"/tmp/already host.txt", "/tmp/already host.txt"},
      {u"Z:\\tmp\\a b.txt", "/tmp/a b.txt"},
      {u"Z:/tmp/Grüße 東京.txt", "/tmp/Grüße 東京.txt"},
      // Wine maps a path only where its folder is there.
      {u"Z:\\tmp\\no such folder 7f3e\\a.txt", ""},
      {u"z:\\", "/"},
  };
  for (const ToHostCase& c : cases) {
    EXPECT_EQ(ToHostPath(reinterpret_cast<const WCHAR*>(c.windows)), c.host)
        << platform::win32::Narrow(reinterpret_cast<const WCHAR*>(c.windows));
  }
  EXPECT_EQ(ToHostPath(nullptr), "");
}

TEST(HostPaths, APathOnADriveWineDoesNotMapGivesNoHostPath) {
  const WideString drive = UnmappedDrive();
  // With an empty drive the path below would be \folder\out.txt, which names no drive and so would
  // not test an unmapped one.
  ASSERT_FALSE(drive.empty());
  const WideString path = drive + u"\\folder\\out.txt";
  EXPECT_EQ(ToHostPath(platform::win32::Wide(path)), "");
}

struct ToWindowsCase {
  const char* host;
  const char16_t* windows;
};

TEST(HostPaths, HostPathsBecomeWindowsOnesAndOtherTextStands) {
  const ToWindowsCase cases[] = {
      {"", u""},
      {"/tmp/a b.txt", u"Z:\\tmp\\a b.txt"},
      {"/tmp/Grüße/東京.txt", u"Z:\\tmp\\Grüße\\東京.txt"},
      {"icons/job.ico", u"icons/job.ico"},
      {"C:\\icons\\job.ico", u"C:\\icons\\job.ico"},
  };
  // Only the paths that start with a slash change; the relative one even keeps its forward slash.
  for (const ToWindowsCase& c : cases) EXPECT_EQ(ToWindowsPath(c.host), WideString(c.windows)) << c.host;
}

TEST(HostPaths, BothFormsNameTheSameFile) {
  gui_test::TempFolder folder("host_paths");
  const std::string host = folder / "Zähler 1.txt";
  ASSERT_TRUE(gui_test::WriteFile(host, "four"));
  const WideString windows = ToWindowsPath(host);
  // OPEN_EXISTING makes a wrongly converted path fail here instead of creating a new file.
  HANDLE file = CreateFileW(platform::win32::Wide(windows), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                            nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  // The four bytes of "four", written through the host path, are seen through the Windows one.
  EXPECT_EQ(GetFileSize(file, nullptr), 4u);
  CloseHandle(file);
  EXPECT_EQ(ToHostPath(platform::win32::Wide(windows)), host);
}

}  // namespace
