// Top-level windows to put the controls and pages of a test in.
#pragma once

#include "tests/gui/support/gtest_winelib.h"

#include "platform/ui/wnd.h"

// Destroyed with the object.
class HostWindow : public CWnd {
 public:
  explicit HostWindow(CRect rect) { CreateEx(0, L"STATIC", L"host", WS_OVERLAPPEDWINDOW, rect, nullptr, 0); }
  ~HostWindow() override { DestroyWindow(); }
};

// Destroyed with the test's controls after each test.
class HostWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.CreateEx(0, nullptr, L"host", WS_OVERLAPPEDWINDOW, CRect(0, 0, 500, 300), nullptr, 0));
  }
  void TearDown() override {
    host.DestroyWindow();
    DeleteTempObjects();
  }
  CWnd host;
};
