// The compose window's "Mailing Test" page: one message of the job, personalised as the preview's recipient, sent
// to a typed address (or one taken from the job's list by stepping through it), with the SMTP session shown. The
// send runs on its own thread; meanwhile "Start" reads "Cancel" and the window stays responsive. A step's read of the
// list (its source may be a slow or locked database) runs on a thread of its own too, with the wait cursor; what it
// found shows only while the page lives and still holds the list the read was of.
#pragma once

#include "platform/ui/dialog.h"
#include "torvane/compose/mailing_test_panel.h"
#include "torvane/controls/control_anchoring.h"
#include "torvane/controls/edit_prompt.h"
#include "torvane/controls/foo_button.h"
#include "torvane/core/store/recipients_list_file.h"
#include "torvane/dialogs/background_call.h"

#include <functional>
#include <memory>

class RecipientStepRead;

class CDlgComposeTest : public CDialog {
 public:
  // Posted by the send's thread when it is done.
  static constexpr UINT kSendDone = WM_APP + 0x131;
  // Posted to itself when a list was loaded while a read of the list before still waited.
  static constexpr UINT kShowFirstRecipient = WM_APP + 0x134;

  CDlgComposeTest();

  CString m_strTarget;
  // The job; a step makes its record the one the test's merge fields and To header take.
  int m_nJobNo = 0;
  // The job's list as the compose window last loaded it, and the shown record's index in it.
  int m_nPosition = 0;
  torvane::RecipientsListRecord m_list;
  // Supplied by the compose window: the job and its message as the window holds them now (bodies as last saved).
  // False when the window cannot give them.
  std::function<bool(torvane::JobRecord& job, torvane::JobMessageRecord& message)> m_getJobMessage;

  // Loads the list and shows its first recipient as the target.
  void ReloadRecipients(int list_no);
  void StepTestRecipient(int step);
  void SendTestMessage();
  void ClearResult();
  // Gives up a running send; its result is dropped.
  void CancelSend();
  bool IsSending() const { return m_send.IsSending(); }
  // A step's read of the list, on a thread of its own. Given up (Escape, the window closing), nothing of it is shown
  // or stored.
  BackgroundCall& RecipientRead() { return m_read; }
  bool IsReading() const { return m_read.IsRunning(); }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override {}
  void OnCancel() override {}
  void OnStepFirst() { StepTestRecipient(-2); }
  void OnStepPrevious() { StepTestRecipient(-1); }
  void OnStepNext() { StepTestRecipient(1); }
  void OnStepLast() { StepTestRecipient(2); }
  LRESULT OnSendDone(WPARAM posted, LPARAM);
  LRESULT OnShowFirstRecipient(WPARAM, LPARAM);
  BOOL OnSetCursor(CWnd* window, UINT hit, UINT message);
  void OnSize(UINT type, int cx, int cy);
  void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  // Shows the record the step leads to; a chosen one becomes the recipient the test's merge fields take.
  void ShowRecipient(int step, bool choose);
  // A job whose preview never chose a recipient takes the shown one (the list's first) for the test: without it the
  // merge fields stay raw and the To header is empty.
  void ChooseShownRecipientWhenNoneIs();

  ControlAnchoring m_anchoring;
  CXEditPrompt m_editTarget;
  CExtFooButton m_buttonClear;
  TestSendPanel m_send;
  BackgroundCall m_read;
  std::shared_ptr<const RecipientStepRead> m_shown;  // the record shown last, of the list shown now
};
