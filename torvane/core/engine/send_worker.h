// A running job's worker: claims the job's pending addresses one at a time, personalises and sends one message per
// address through the mail-service library on its own thread, stores each result in the job's report, logs the
// session, and marks the job finished when its pass ends with every result final.
#pragma once

#include "torvane/core/binding/mail_session.h"
#include "torvane/core/engine/send_engine.h"
#include "torvane/core/report/job_report.h"
#include "torvane/core/store/account_file.h"
#include "torvane/core/store/job_file.h"

#include <string>
#include <string_view>

namespace torvane {

// The pass of one worker over its run's pending addresses.
void JobWorkerLoop(const JobThreadStart& start);

// 1 when the address is to be sent now, 0 when it is to be passed over; record holds the address's entry
// afterwards. A failed entry with attempts left is due once the account's RetryInterval minutes have passed since
// its last attempt; account is the job's account when the caller has it at hand, else it is loaded. With recipient,
// the address's entry for its message is read in the same hold of the report.
int CheckResultBeforeSend(std::string_view address, ReportRecord& record, int job_no,
                          const AccountRecord* account = nullptr, RecipientEntry* recipient = nullptr);

// Sets the header fields, attachments, sender route and bodies of the personalised message on the mail handle.
void ComposeMail(const AccountRecord& account, const JobMessageRecord& message, MailSessionWrapper& mail);

}  // namespace torvane
