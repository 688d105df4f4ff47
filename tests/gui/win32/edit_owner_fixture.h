// A top-level window with a multi-line edit control in it, for the core's window seams.
#pragma once

#include "tests/gui/support/gtest_winelib.h"

#include "platform/ui/wnd.h"
#include "platform/window.h"

class EditOwnerTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(owner.CreateEx(0, nullptr, L"owner", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300), nullptr, 0));
    ASSERT_TRUE(edit.Create(L"EDIT", L"", WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL, CRect(0, 0, 300, 200), &owner, 1));
  }
  void TearDown() override { owner.DestroyWindow(); }
  platform::WindowHandle Handle(const CWnd& wnd) { return reinterpret_cast<platform::WindowHandle>(wnd.m_hWnd); }

  CWnd owner;
  CWnd edit;
};
