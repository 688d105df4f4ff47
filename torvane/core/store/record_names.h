// Default names, one-line descriptions and size estimates of stored accounts, recipients lists and jobs, as the
// windows list and describe them.
#pragma once

#include <string>
#include <string_view>

namespace torvane {

enum DefaultNameKind : int {
  kDefaultNameJob = 0,
  kDefaultNameAccount = 1,
  kDefaultNameRecipientsList = 2,
};

// The first of "JOB001", "JOB002", ... ("ACC..." for accounts, "LST..." for recipients lists) that no stored object of
// that kind bears, compared without regard to case; "...1000" when 1 to 999 are all taken, taken or not. "" for an
// unknown kind.
std::string NextDefaultName(int kind);

// The number of a stored object of the kind, other than the one numbered own_no (0 for an object not yet stored),
// that bears the name without regard to case (any script's letters); 0 when there is none or the kind is unknown.
// Names are compared as given: callers trim them first.
int NameInUse(int kind, std::string_view name, int own_no);

// "<name> ( Direct Send )" or "<name> ( SMTP Send via <SmtpMailbox> )", trimmed; "" when the account does not exist
// or its method is neither.
std::string DescribeAccount(int account_no);

// "<name> ( TextFile=<file> )", "( Access=<file> )", "( Excel=<file> )" with the file name of the target file, or
// "<name> ( Database )", trimmed; "" when the list does not exist or its type is none of these.
std::string DescribeRecipientsList(int list_no);

// The size the job's message will roughly have once encoded: its bodies and existing attachments together, times 1.5,
// as FormatSizeK gives it; "0 KB" when the job does not exist.
std::string EstimateJobSize(int job_no);

}  // namespace torvane
