/*
 * Edits the settings of a delimited text file as the source of a recipients list. Opening takes
 * the stored record into the members and from there into the controls; OK goes the other way
 * through a chain of checks and ends in SaveList. The preview asks DescribeSource for the member
 * values.
 */
#include "torvane/dialogs/lists/text_list_editor.h"

#include "platform/ui/data_exchange.h"
#include "platform/ui/message_map.h"
#include "torvane/dialogs/lists/list_source_fields.h"
#include "torvane/resource/list_dialogs.h"

BEGIN_MESSAGE_MAP(CDlgRecipientsListTextFile, CRecipientsListEditor)
  ON_BN_CLICKED(IDC_LIST_BROWSE, OnBrowse)
  ON_CBN_SELCHANGE(IDC_LIST_DELIMITER, OnSourceSettingChanged)
  ON_BN_CLICKED(IDC_LIST_HAS_HEADER, OnSourceSettingChanged)
  ON_BN_CLICKED(IDC_LIST_DATA_PREVIEW, OnSourceSettingChanged)
END_MESSAGE_MAP()

CDlgRecipientsListTextFile::CDlgRecipientsListTextFile(CWnd* parent)
    : CRecipientsListEditor(IDD_RECIPIENTS_LIST_TEXTFILE, "DlgRecipientsListTextFile", parent),
      m_source(PanelParts(), [this](torvane::RecipientsListRecord& record) { DescribeSource(record); },
               m_strTargetFile) {}

void CDlgRecipientsListTextFile::DoDataExchange(CDataExchange* dx) {
  CRecipientsListEditor::DoDataExchange(dx);
  DDX_Control(dx, IDC_LIST_TARGET_FILE, m_editTargetFile);
  DDX_Control(dx, IDC_LIST_DELIMITER, m_comboDelimiter);
  DDX_Text(dx, IDC_LIST_TARGET_FILE, m_strTargetFile);
  DDX_CBString(dx, IDC_LIST_DELIMITER, m_strDelimiter);
  DDX_Check(dx, IDC_LIST_HAS_HEADER, m_bHasHeader);
}

BOOL CDlgRecipientsListTextFile::OnInitDialog() {
  InitCommon();
  FillDelimiters(m_comboDelimiter);
  torvane::RecipientsListSettings list;
  // When nothing can be loaded, the members keep their defaults: comma as delimiter and a header
  // row.
  if (torvane::LoadRecipientsList(m_nListNo, &list)) {
    LoadCommon(list);
    m_strDelimiter = DelimiterText(CString::FromUtf8(list.Delimiter));
    m_bHasHeader = list.HasHeader;
  }
  // The controls must hold the loaded values before the source is read for the preview.
  UpdateData(FALSE);
  // The file may sit on a share out of reach: it is read once the editor is shown and can be given up.
  ReadSourceWhenShown();
  return TRUE;
}

void CDlgRecipientsListTextFile::DescribeSource(torvane::RecipientsListRecord& record) const {
  DescribeTextSource(record, m_strTargetFile, m_strDelimiter, m_bHasHeader);
}

void CDlgRecipientsListTextFile::OnOK() {
  // The checks stop at the first that fails, and the dialog stays open with nothing saved.
  if (IsReadingSource() || !UpdateData(TRUE) || !CheckName()) return;
  // A path of blanks alone counts as empty after trimming.
  m_strTargetFile.Trim();
  if (m_strTargetFile.IsEmpty()) {
    m_editTargetFile.Flash();
    return;
  }
  if (!CheckAddressField()) return;
  SaveList([this](torvane::RecipientsListSettings& list) {
    // Only the settings special to a text file are set here.
    list.HasHeader = m_bHasHeader;
    list.Delimiter = DelimiterText(m_strDelimiter).ToUtf8();
  });
}
