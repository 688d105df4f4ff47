// Stepping through a job's recipients list one record at a time, for the mailing test and the preview: every step
// opens the list's source and reads it from its first record up to the shown one.
#pragma once

#include "platform/ui/cstring.h"
#include "torvane/core/store/recipients_list_file.h"

#include <functional>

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

// Opens the source (which sets list.total), moves index by step, skips to it and reads that record; on_read, when
// given, sees the list while the record is current. pump runs after the first skipped record and every tenth after
// it, so a window keeps painting along a long list. The source is closed again.
RecipientStep StepRecipient(torvane::RecipientsListRecord& list, int& index, int step,
                            const std::function<void()>& pump = nullptr,
                            const std::function<void(torvane::RecipientsListRecord&)>& on_read = nullptr);

// Dispatches one waiting window message, if any.
void DispatchOneMessage();
