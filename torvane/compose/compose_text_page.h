// CDlgComposeText: the "TEXT Message" page, the plain-text body of the job's message.
#pragma once

#include "platform/ui/controls.h"
#include "torvane/compose/compose_context.h"
#include "torvane/controls/control_anchoring.h"
#include "torvane/controls/tabs/tab_page_ssl.h"

namespace torvane::compose {

class CDlgComposeText : public CTabPageSSL {
 public:
  CDlgComposeText();
  BOOL CreatePage(CWnd* compose, const ComposeContext& context);

  CString m_strText;
  CEdit m_editText;

  // The body changed since it was loaded or last saved.
  bool IsModified() const { return m_editText.GetModify() != FALSE; }
  void MarkSaved() { m_editText.SetModify(FALSE); }
  // Replaces the body (Clear), as a change.
  void SetBody(const CString& text);

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnSize(UINT type, int cx, int cy);
  void OnShowWindow(BOOL show, UINT status);
  DECLARE_MESSAGE_MAP()

 private:
  // A long body takes the edit control a while: it is put in when the page first shows (or its edit gets the focus),
  // and until then m_strText is the body.
  void ShowBody();
  bool shown_ = false;
  ComposeContext context_;
  ControlAnchoring anchoring_;
};

}  // namespace torvane::compose
