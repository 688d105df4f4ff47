// A click on an href link of the HTML static: what the Linux desktop's opener (xdg-open, the winelib build's side of
// the shell seam) is handed. On Windows the address goes to ShellExecuteW instead.
#include "tests/gui/controls/html_static_fixture.h"
#include "tests/gui/support/test_files.h"

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A variable set for one scope, the old value put back after.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    had_ = std::getenv(name) != nullptr;
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  ~ScopedVariable() { had_ ? ::setenv(name_, old_.c_str(), 1) : ::unsetenv(name_); }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

// The desktop's opener is a recorder on a PATH of its own: a click on an href link hands it web and mail addresses
// whole, as one argument, and never anything else.
TEST_F(HtmlStaticTest, ClickOnAnHrefLinkOpensOnlyWebAndMailAddresses) {
  gui_test::TempFolder folder("html-links");
  ASSERT_TRUE(gui_test::MakeFolders(folder / "bin"));
  const std::string record = folder / "record", touched = folder / "touched";
  ASSERT_TRUE(gui_test::WriteFile(folder / "bin/xdg-open",
                                  "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >'" + record + "'\n"));
  ASSERT_EQ(::chmod((folder / "bin/xdg-open").c_str(), 0755), 0);
  ScopedVariable path("PATH", (folder / "bin").c_str());
  ScopedVariable browser("BROWSER", nullptr);

  const std::string long_address = "http://example.com/" + std::string(10 * 1024, 'a');
  const struct {
    std::string href;
    bool opened;
  } cases[] = {
      {"https://example.com/a?b=1&c=$(id)", true},
      {"mailto:someone@example.com?subject=Hi", true},
      {long_address, true},
      {"file:///bin/sh", false},
      {"/usr/bin/xterm", false},
      {"xterm", false},
      {"\"; touch " + touched + " #", false},
      {"http://h/\"; touch " + touched + " #", false},
      {"javascript:alert(1)", false},
      {"/" + std::string(10 * 1024, 'a'), false},
  };
  for (const auto& c : cases) {
    ::unlink(record.c_str());
    const std::u16string markup = u"<a href='" + std::u16string(c.href.begin(), c.href.end()) + u"'>link</a>";
    html.SetWindowText(reinterpret_cast<const WCHAR*>(markup.c_str()));
    html.UpdateWindow();
    ASSERT_EQ(html.Drawer().hot_areas().size(), 1u) << c.href.substr(0, 40);
    const POINT link = LinkPoint(0);
    html.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(link.x, link.y));
    std::string received;  // stays empty when the opener never ran
    gui_test::ReadFileBytes(record, &received);
    EXPECT_EQ(received, c.opened ? c.href + "\n" : std::string()) << c.href.substr(0, 40);
  }
  EXPECT_FALSE(gui_test::Exists(touched)) << "a shell saw a link";
  EXPECT_TRUE(receiver.links.empty()) << "href links are opened, not sent to the link window";
}

}  // namespace
