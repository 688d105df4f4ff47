// A top-level window to put the controls of a test in; destroyed with them after each test.
#pragma once

#include "tests/gui/support/gtest_winelib.h"

#include "platform/ui/wnd.h"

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
