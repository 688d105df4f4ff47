// Stepping through a job's recipients list one record at a time, for the mailing test and the preview: every step
// opens the list's source and reads it from its first record up to the shown one.
#pragma once

#include "platform/ui/cstring.h"
#include "torvane/core/store/recipients_list_file.h"
#include "torvane/dialogs/background_call.h"

#include <memory>

class CWnd;


// Steps: kFirstRecipient, -1 previous, 0 the same again, 1 next, kLastRecipient.
inline constexpr int kFirstRecipient = -2;
inline constexpr int kLastRecipient = 2;

// The index after the step, within 0 .. total - 1 (0 for an empty list).
int SteppedIndex(int index, int step, int total);
// "(position/total)", "(0/0)" for an empty list.
CString CounterText(int index, int total);

struct RecipientStep {
  bool opened = false;  // false: the source did not open and nothing changed
  bool read = false;    // the record at the new index was read
};

// Opens the source (which sets list.total), moves index by step, skips to it and reads that record; the list keeps
// the record's values. The source is closed again. Slow on a long or busy list: windows run it through
// RecipientStepRead on a thread of their own.
RecipientStep StepRecipient(torvane::RecipientsListRecord& list, int& index, int step);

// A step read on a thread of its own. It holds its own copy of the list's settings, since the window may load another
// list while the read waits, and keeps what it found for the window to show once it is back.
class RecipientStepRead {
 public:
  RecipientStepRead(const torvane::RecipientsListSettings& settings, int index, int step);
  void Run() { done_ = StepRecipient(list_, index_, step_); }

  const RecipientStep& done() const { return done_; }
  // The index after the step, and the list as the read left it: its total and, when read, the record's values.
  int index() const { return index_; }
  const torvane::RecipientsListRecord& list() const { return list_; }

 private:
  torvane::RecipientsListRecord list_;
  int index_;
  int step_;
  RecipientStep done_;
};

// Runs a step through call while window keeps answering. Back in the same window with the list opened, it moves index
// and list.total and shows them in the window's counter_id. Returns the read when it read the record (the window then
// shows and stores its values); nullptr when it was given up (nothing of it is shown or stored), the window went, the
// source did not open or the record could not be read.
std::shared_ptr<const RecipientStepRead> RunRecipientStep(BackgroundCall& call, CWnd& window, int counter_id,
                                                          torvane::RecipientsListRecord& list, int& index, int step);
