/*
 * Runs the page side of one test send. Attach must come first, since the other methods reach the
 * controls through the handles it stores. Start passes the request to the TestSend member and puts
 * the page into its busy state; the completion callback or Cancel takes it out again.
 */
#include "torvane/compose/mailing_test_panel.h"

#include "platform/ui/cstring.h"
#include "torvane/resource/compose_html_ids.h"

#include <utility>

void TestSendPanel::Attach(HWND page, std::vector<HWND> held) {
  page_ = page;
  held_ = std::move(held);
}

bool TestSendPanel::Start(const TestSendRequest& request) {
  // The callback holds a plain pointer to this panel, so the panel has to outlive the send unless
  // the send is cancelled or the page window goes first.
  const auto done = [this](const std::string& text) {
    Show(false);
    ::SetDlgItemTextW(page_, IDC_TEST_RESULT, CString::FromUtf8(text));
  };
  if (!send_.Start(request, page_, ::GetDlgItem(page_, IDC_TEST_LOG), done)) {
    ::SetDlgItemTextW(page_, IDC_TEST_RESULT, L"Sent FAILED: the send could not be started");
    return false;
  }
  Show(true);
  return true;
}

void TestSendPanel::Cancel() {
  // Without this check a call with no send running would overwrite the last result with
  // "Cancelled".
  if (!IsSending()) return;
  send_.Cancel();
  Show(false);
  ::SetDlgItemTextW(page_, IDC_TEST_RESULT, L"Cancelled");
}

void TestSendPanel::Show(bool sending) {
  ::SetDlgItemTextW(page_, IDC_TEST_START, sending ? L"Cancel" : L"Start");
  for (HWND control : held_) ::EnableWindow(control, !sending);
  ::SetCursor(::LoadCursorW(nullptr, sending ? IDC_WAIT : IDC_ARROW));
}

bool TestSendPanel::SetCursor(HWND under_cursor) const {
  if (!IsSending() || under_cursor == ::GetDlgItem(page_, IDC_TEST_START)) return false;
  ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
  return true;
}
