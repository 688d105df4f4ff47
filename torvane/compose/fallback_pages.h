// The two pages the compose window is built with until the HTML editor's side brings its own: the HTML body as
// source text in a plain edit, and the mailing test's target chosen from the job's list.
#pragma once

#include "torvane/compose/compose_context.h"
#include "torvane/compose/test_recipient.h"
#include "torvane/controls/control_anchoring.h"
#include "torvane/controls/tab_pages.h"

namespace torvane::compose {

class CDlgComposeHtmlSource : public CTabPageSSL, public ComposeHtmlBody {
 public:
  CDlgComposeHtmlSource();
  BOOL CreatePage(CWnd* compose, const ComposeContext& context) override;
  CWnd& PageWindow() override { return *this; }
  CString BodyHtml(bool clear_modified) override;
  bool IsModified() override;
  void ReloadWorkingCopy() override;
  void ClearBody(const CString& charset) override;
  void ChangeCharset(const CString&) override {}
  void EditCommand(UINT command) override;
  void InsertText(const CString& text) override;
  void InsertHtml(const CString& html) override { InsertText(html); }
  HWND FocusControl() override { return m_editSource.m_hWnd; }

 protected:
  BOOL OnInitDialog() override;
  void OnSize(UINT type, int cx, int cy);
  DECLARE_MESSAGE_MAP()

 private:
  ComposeContext context_;
  CEdit m_editSource;
  ControlAnchoring anchoring_;
};

class CDlgComposeTestTarget : public CTabPageSSL, public ComposeTestPage {
 public:
  CDlgComposeTestTarget();
  BOOL CreatePage(CWnd* compose, const ComposeContext& context) override;
  CWnd& PageWindow() override { return *this; }
  void ReloadRecipients(int list_no) override;
  HWND FocusControl() override;

 private:
  RecipientsListRecord list_;
};

}  // namespace torvane::compose
