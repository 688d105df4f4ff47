/*
 * Binds the account record to the shared entity-file code: one table maps ini keys to record
 * members, one descriptor adds the file's extension, section and number, and the public functions
 * pass that descriptor, or just its extension, on.
 */
#include "torvane/core/store/account_file.h"

#include "torvane/core/store/entity_file.h"

namespace torvane {
namespace {

using Field = detail::RecordField<AccountRecord>;
using R = AccountRecord;

// The third argument is what a missing key reads as, independent of the member initializers:
// RetryInterval is 5 in a new record but 0 from a file without the key. A member added to the
// record needs a row here to be saved and loaded.
constexpr Field kFields[] = {
    detail::Text("AccountName", &R::AccountName),
    detail::Flag("Method", &R::Method, 0),
    detail::Text("SenderName", &R::SenderName),
    detail::Text("EmailAddress", &R::EmailAddress),
    detail::Text("ReplyTo", &R::ReplyTo),
    detail::Text("BouncedTo", &R::BouncedTo),
    detail::Text("HelloString", &R::HelloString),
    // A bound keeps attempt counts and minute intervals clear of overflow where the engine adds or multiplies them.
    detail::Number("RetryTimes", &R::RetryTimes, 0, 0, 1000),
    detail::Number("RetryInterval", &R::RetryInterval, 0, 0, 527040),
    detail::Number("MaxConnection", &R::MaxConnection, 1, 1, 1024),
    detail::Number("PauseNumber", &R::PauseNumber, 0, 0),
    detail::Number("PauseInterval", &R::PauseInterval, 0, 0),
    detail::Text("SmtpServer", &R::SmtpServer),
    detail::Text("SmtpMailbox", &R::SmtpMailbox),
    detail::Number("SmtpPort", &R::SmtpPort, 25, 1, 65535),
    detail::Flag("SSL", &R::SSL, 0),
    detail::Flag("ESMTP", &R::ESMTP, 1),
    detail::Text("LoginAcc", &R::LoginAcc),
    detail::Text("LoginPwd", &R::LoginPwd).Password(),
};

// AccountNo is bound here rather than in kFields; the table covers every other member, so both
// extra hooks stay null.
constexpr detail::EntityKind<AccountRecord> kAccount{
    .extension = ".acc",
    .section = "Account",
    .read_section = "Account",
    .number_key = "AccountNo",
    .number = &R::AccountNo,
    .fields = kFields,
    .read_more = nullptr,
    .write_more = nullptr,
};

}  // namespace

int SaveAccount(AccountRecord& account) { return detail::SaveEntity(kAccount, account); }

int LoadAccount(int account_no, AccountRecord* account) { return detail::LoadEntity(kAccount, account_no, account); }

int ListAccounts(std::vector<AccountRecord>* accounts) { return detail::ListEntities(kAccount, accounts); }

// Needs only the number and extension, so no record is loaded first.
bool DeleteAccount(int account_no) { return detail::DeleteEntityFile(account_no, kAccount.extension); }

}  // namespace torvane
