/*
 * Reads one record of a recipients source by position. StepRecipient opens the source, works out
 * the new index from its total, skips forward to that record and reads it. RunRecipientStep does
 * this on a RecipientStepRead through a BackgroundCall, and writes to the caller's index and list
 * only after the window proves to be the same one.
 */
#include "torvane/compose/mailing_test_recipient.h"

#include "platform/ui/wnd.h"
#include "torvane/core/recipients/recipient_reader.h"

#include <windows.h>

#include <algorithm>

int SteppedIndex(int index, int step, int total) {
  // An empty list gives last = 0, which also keeps the bounds of clamp in order. With 5 records, a
  // step of 1 from index 4 gives min(5, 4) = 4, so stepping past the end stays on the last record.
  const int last = std::max(total - 1, 0);
  switch (step) {
    case kFirstRecipient: return 0;
    case -1: return std::max(index - 1, 0);
    case 1: return std::min(index + 1, last);
    case kLastRecipient: return last;
    default: return std::clamp(index, 0, last);
  }
}

CString CounterText(int index, int total) {
  if (total < 1) return L"(0/0)";
  return CString::Formatted(L"(%d/%d)", index + 1, total);
}

RecipientStep StepRecipient(torvane::RecipientsListRecord& list, int& index, int step) {
  RecipientStep result;
  if (!torvane::OpenRecipientSource(list)) return result;
  result.opened = true;
  index = SteppedIndex(index, step, list.total);
  // To reach index 3 the loop passes records 0, 1 and 2. A record that cannot be read ends the
  // skipping early.
  for (int skipped = 0; skipped < index; ++skipped) {
    if (!torvane::ReadRecipientRecord(list)) break;
    torvane::NextRecipientRecord(list);
  }
  result.read = torvane::ReadRecipientRecord(list) != 0;
  torvane::CloseRecipientSource(list);
  return result;
}

RecipientStepRead::RecipientStepRead(const torvane::RecipientsListSettings& settings, int index, int step)
    : index_(index), step_(step) {
  static_cast<torvane::RecipientsListSettings&>(list_) = settings;
}

std::shared_ptr<const RecipientStepRead> RunRecipientStep(BackgroundCall& call, CWnd& window, int counter_id,
                                                          torvane::RecipientsListRecord& list, int& index, int step) {
  // The lambda shares ownership of the read, so its data stays valid for as long as the call holds
  // on to it, even after this function has returned.
  const auto read = std::make_shared<RecipientStepRead>(list, index, step);
  const HWND shown = window.m_hWnd;
  if (!call.Run([read] { read->Run(); })) return nullptr;
  // The window keeps answering during Run, so it may be destroyed or recreated meanwhile. IsWindow
  // is tested first so that the window object is not touched once its handle is dead.
  if (!::IsWindow(shown) || window.m_hWnd != shown || !read->done().opened) return nullptr;
  index = read->index();
  list.total = read->list().total;
  window.SetDlgItemText(counter_id, CounterText(index, list.total));
  // The index, total and counter have already moved by now, even when the record itself could not
  // be read.
  return read->done().read ? read : nullptr;
}
