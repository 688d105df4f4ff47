// CDlgComposeMore: the "Mail Settings" page: From and To texts with their Auto switches, Cc, the attachments, the
// user-defined header fields (X-Fields) and the receipt requests. It writes no file; the compose window reads it.
#pragma once

#include "torvane/compose/compose_context.h"
#include "torvane/controls/small/sort_list_ctrl.h"
#include "torvane/controls/tabs/tab_page_ssl.h"

#include <string>
#include <vector>

namespace torvane::compose {

class CDlgComposeMore : public CTabPageSSL {
 public:
  CDlgComposeMore();
  BOOL CreatePage(CWnd* compose, const ComposeContext& context);

  CString m_strCc;
  CString m_strFieldName;
  CString m_strFieldValue;
  int m_nDeliveryReceipt = 0;
  int m_nReadReceipt = 0;
  CSortListCtrl m_listAttachments;
  CSortListCtrl m_listXFields;
  CString m_strFrom;
  CString m_strTo = L"<Auto>";
  int m_nAutoFrom = 1;
  int m_nAutoTo = 1;

  // Attaches the files (host paths or Windows paths) as the Attach... button does with the chosen ones.
  void AddAttachments(const std::vector<CString>& paths);
  void UpdateAttachmentTotal();
  // Column "Path" of every row, in row order, as the core names the files.
  std::vector<std::string> AttachmentPaths() const;
  void XFields(std::vector<std::string>& names, std::vector<std::string>& values) const;
  // The From text shown while AutoFrom is set.
  void ShowAutoFrom(const CString& from);

  // The attachments whose files were not found when the page opened; their rows stay, marked missing.
  const std::vector<CString>& MissingAttachments() const { return m_missingAttachments; }
  static constexpr UINT kWarnMissingAttachments = WM_APP + 0x133;

  // Command ids of the page's buttons, for the compose window and tests.
  void OnAttach();
  void OnRemoveAttachments();
  void OnClearAttachments();
  void OnSaveXField();
  void OnRemoveXFields();
  void OnClearXFields();
  void OnAutoFrom();
  void OnAutoTo();

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnXFieldClick(NMHDR* header, LRESULT* result);
  void OnAttachmentsDoubleClick(NMHDR* header, LRESULT* result);
  LRESULT OnWarnMissingAttachments(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  // Rows selected, from the first to the last.
  std::vector<int> SelectedRows(const CSortListCtrl& list) const;

  ComposeContext context_;
  std::vector<CString> m_missingAttachments;
};

}  // namespace torvane::compose
