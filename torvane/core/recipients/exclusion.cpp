#include "torvane/core/recipients/exclusion.h"

#include "platform/ini.h"
#include "platform/text.h"
#include "torvane/core/report/job_report.h"
#include "torvane/core/store/global_lists.h"
#include "torvane/core/store/job_file.h"
#include "torvane/core/store/pop3_mailbox_file.h"
#include "torvane/core/text/address.h"
#include "platform/text_file.h"

namespace torvane {
namespace {

using platform::FoldCase;

std::unordered_set<std::string> FoldedSet(const std::vector<std::string>& names) {
  std::unordered_set<std::string> set;
  set.reserve(names.size());
  for (const std::string& name : names) set.insert(FoldCase(name));
  return set;
}

}  // namespace

ExclusionRules::ExclusionRules(int job_no) {
  JobRecord job;
  job_exists_ = LoadJob(job_no, &job) != 0;
  if (!job_exists_) return;
  std::vector<std::string> keys, memos;
  // A domain entry may be written "@example.org" as well as "example.org".
  ReadGlobalExclude(keys, memos, kExcludeDomains);
  for (std::string& key : keys) {
    if (std::string domain = EmailDomain(key); !domain.empty()) key = std::move(domain);
  }
  domains_ = FoldedSet(keys);
  ReadGlobalExclude(keys, memos, kExcludeAddresses);
  addresses_ = FoldedSet(keys);
  if (int mailbox = FindPop3MailboxNo(job.UnsubscribeMailbox); mailbox > 0) {
    ReadScribeSection(&keys, nullptr, mailbox, kScribeUnsubscribe);
    unsubscribed_ = FoldedSet(keys);
  }
  for (const std::string& path : job.ExcludeList) exclude_files_.emplace_back(path, platform::ReadTextFile(path));
}

int ExclusionRules::Check(std::string_view address, std::string* reason) const {
  // A list of a million is checked against rules that are mostly empty: an empty set costs no folded copy.
  std::string why;
  const bool plain = IsPlainAddress(address);
  const std::string_view bare = plain ? address : BareAddress(address);
  // One entry is one mailbox: a list of them would go to all at once and be stored under none. A report names an
  // entered address as a key of [ResultList]: an address that no key can hold would be counted as entered and then
  // never be sent nor reported.
  // Most addresses hold no "=" and are their own keys: no copy for them.
  const auto storable = [bare] {
    return bare.find('=') == std::string_view::npos ? platform::IsStorableKey(bare)
                                                    : platform::IsStorableKey(AddressKey(bare));
  };
  if (!plain && (bare.empty() || !IsSingleMailbox(address) || !storable())) {
    why = "Invalid email address";
  } else if (!job_exists_) {
    why = "Job is not existed";
  } else if (std::string domain = domains_.empty() ? std::string() : EmailDomain(bare);
             !domain.empty() && domains_.contains(FoldCase(domain))) {
    why = "Global Exclude List: " + domain;
  } else if (!addresses_.empty() && addresses_.contains(FoldCase(bare))) {
    why = "Global Exclude List: " + std::string(bare);
  } else if (!unsubscribed_.empty() && unsubscribed_.contains(FoldCase(bare))) {
    // The bare address: the mailbox files senders by their bare address, and a list may write one with its name.
    why = "Unsubscribed email address";
  } else {
    for (const auto& [path, text] : exclude_files_) {
      if (text.find(bare) != std::string::npos) {
        why = "Job excluded file: " + path;
        break;
      }
    }
  }
  if (reason) *reason = why;
  return why.empty() ? 0 : 1;
}

int CheckExcluded(std::string_view address, int job_no, std::string* reason) {
  return ExclusionRules(job_no).Check(address, reason);
}

int FindPop3MailboxNo(std::string_view mailbox_name) {
  if (mailbox_name.empty()) return 0;
  std::vector<Pop3MailboxRecord> mailboxes;
  ListPop3Mailboxes(&mailboxes);
  for (const Pop3MailboxRecord& mailbox : mailboxes) {
    if (platform::EqualsIgnoreCase(mailbox.Pop3Mailbox, mailbox_name)) return mailbox.Pop3No;
  }
  return 0;
}

}  // namespace torvane
