// A job's report file (".rpt" in `jobs`): one result entry per recipient address, the skipped addresses with their
// reasons, and the job's totals. The coordinator prepares it before any message is sent; the workers read and write
// single entries.
//
// The engine writes one entry per message, so the report is kept in memory while a job runs and written to disk in
// whole-file replaces at short intervals (and at once on FlushJobReport); every function here reads and writes through
// that copy, so callers in this process always see their own writes.
#pragma once

#include "torvane/core/text/address_list.h"

#include <atomic>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace torvane {

// Values of SentResult.
enum SentResultValue : int {
  kResultPending = 0,
  kResultSent = 1,
  kResultRetry = -1,            // failed, attempts left
  kResultFailed = -2,           // failed for good
  kResultSkippedInMemory = -9,  // not in the report but among the skipped addresses (LoadResult only)
};

// Result of one recipient: SentResult 0 pending, 1 sent, -1 failed with attempts left, -2 failed for good;
// in memory also -9: the address was skipped, SentError holds the reason.
struct ReportRecord {
  int JobNo = 0;
  std::string RcptTo;
  int SentResult = 0;
  int RetryLeft = 0;
  std::string SentTime;
  std::string SentError;
};
// The record as ReportRecord{} makes it, its texts keeping their room: for one record used for message after message.
inline void ResetRecord(ReportRecord& record) {
  record.JobNo = 0;
  record.RcptTo.clear();
  record.SentResult = 0;
  record.RetryLeft = 0;
  record.SentTime.clear();
  record.SentError.clear();
}

struct ResultSummaryRecord {
  int JobNo = 0;
  int TotalAll = 0;
  int TotalValid = 0;
  int TotalDuplicate = 0;
  int TotalSkipped = 0;
  int Succeeded = 0;
  int Failed = 0;
};

// The job's slot state in the engine table, read without a lock; loops stop early when it reads 0 (stopping).
// Callers outside the engine pass null.
using SlotState = const std::atomic<int>*;

// Prepares the job's report for a run (built anew, new addresses added, failed entries reset, or kept for a paused
// job). With pending, also what TallyJobResults does: pending receives the addresses still to send and the totals count
// the final results; a report built anew gives both from its build, without a pass over the report. 1 when prepared.
int PrepareJobRun(int job_no, SlotState slot, AddressList* pending = nullptr);
int BuildJobReport(int job_no, SlotState slot);
int ResetFailedResults(int job_no, SlotState slot);
// True when every entry's result is final; pending (when given) receives the addresses still to send.
bool TallyJobResults(int job_no, AddressList* pending, SlotState slot);
// 1 when the address must not be sent to, with the reason.
int CheckExcluded(std::string_view address, int job_no, std::string* reason);
// 1 when the address is in the report or among the skipped ones; record (when given) receives the entry.
int LoadResult(int job_no, ReportRecord* record, std::string_view address);
// 1 when the entry was stored and is safe from a kill; 0 when the address has no entry, or when the value could not be
// written to disk (it is kept in memory and written with the report if the disk takes it later).
int SaveResult(const ReportRecord& record);
// The results of one sent message: each record stored as SaveResult stores it, and the message counted in the totals
// as succeeded or failed unless run reads as stopping (a paused run's last messages: the next run counts the totals
// anew). All of it in one hold of the report and one journal write, so that workers storing at once neither lose nor
// double a count. 1 when everything was stored and is safe from a kill; 0 as SaveResult.
int SaveMessageResults(int job_no, const std::vector<ReportRecord>& records, bool succeeded, SlotState run);
// SaveMessageResults on the entries as they stand: each record is first loaded as LoadResult loads it (by its RcptTo)
// and handed to update with its index, in the same hold of the report, which a worker then takes once per message.
int UpdateMessageResults(int job_no, std::vector<ReportRecord>& records,
                         const std::function<void(ReportRecord&, size_t)>& update, bool succeeded, SlotState run);
// Which addresses ListResultAddresses lists.
enum ResultAddressKind : int { kReportAddresses = 0, kSkippedAddresses = -1 };
// The addresses of the report or the skipped ones, in file order. 0 when there is no report or for any other kind.
int ListResultAddresses(std::vector<std::string>* out, int job_no, int kind);
int LoadResultSummary(int job_no, ResultSummaryRecord* summary);
// LoadResultSummary for a window: -1, with summary left as it was, when the report stays in use elsewhere for more than
// a moment (a finishing job's tally, a write of its whole file), so that the window looks again later instead of
// waiting.
int TryLoadResultSummary(int job_no, ResultSummaryRecord* summary);
// 0 when JobNo is 0 or the totals could not be written to disk (as SaveResult).
int SaveResultSummary(const ResultSummaryRecord& summary);
int FindPop3MailboxNo(std::string_view mailbox_name);

// A value or a whole section of the report, read through the in-memory copy (used by personalisation).
std::string ReadReportValue(int job_no, std::string_view section, std::string_view key);
std::vector<std::pair<std::string, std::string>> ReadReportSection(int job_no, std::string_view section);
// What personalisation reads of one recipient, in one hold of the report: its address and name as the list gave them
// (ReadReportValue of the address's section) and its columns (ReadReportSection of its fields' section).
struct RecipientEntry {
  std::string address;
  std::string name;
  std::vector<std::pair<std::string, std::string>> columns;
};
RecipientEntry ReadRecipientEntry(int job_no, std::string_view address);
// LoadResult and ReadRecipientEntry of the address in one hold of the report: what a send worker reads before each
// message, where every hold is one more wait among many workers.
int LoadResultAndRecipient(int job_no, std::string_view address, ReportRecord* record, RecipientEntry* entry);
// Writes the report to disk now when it has unwritten changes, and lets go of the in-memory copy when
// release is true (the job stopped or finished). Returns 0 when the write failed.
int FlushJobReport(int job_no, bool release);
// Lets go of the in-memory copy without writing it: for a report file that is about to be deleted.
void DiscardJobReport(int job_no);
// FlushJobReport for every report held in memory (program end); 0 when any write failed.
int FlushAllJobReports(bool release);

}  // namespace torvane
