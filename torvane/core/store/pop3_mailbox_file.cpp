/*
 * Keeps a mailbox's settings, the ids of its filed messages and the senders sorted by subject in
 * one ini file. The settings go through the shared entity functions, driven by the kMailbox table,
 * while ids and addresses are read and written one key at a time beside them. Classifying a
 * message loads the settings for their keywords, picks a section and files the sender there.
 * Addresses pass through AddressKey before they become keys, and a reader turns them back with
 * AddressOfKey.
 */
#include "torvane/core/store/pop3_mailbox_file.h"

#include "platform/text.h"
#include "torvane/core/program/paths.h"
#include "torvane/core/store/entity_file.h"
#include "torvane/core/store/ini_access.h"
#include "torvane/core/text/address.h"
#include "torvane/core/text/text_format.h"

namespace torvane {
namespace {

using Field = detail::RecordField<Pop3MailboxRecord>;
using R = Pop3MailboxRecord;

constexpr std::string_view kUidlSection = "Pop3UIDL";
constexpr std::string_view kSubscribeSection = "Subscribe";
constexpr std::string_view kUnsubscribeSection = "Unsubscribe";
constexpr std::string_view kBouncedSection = "PossibleBounced";

// Writing and deleting a key leaves its section's heading behind. The key can never be a sender's address.
void MakeAddressSections(IniWriter& ini, const Pop3MailboxRecord&) {
  constexpr std::string_view kSectionMaker = "section@placeholder.invalid";
  for (std::string_view section : {kSubscribeSection, kUnsubscribeSection, kBouncedSection}) {
    ini.String(section, kSectionMaker, "123");
    ini.String(section, kSectionMaker, std::nullopt);
  }
}

// A stored value outside a field's range reads as its default: a Pop3Port of 70000 loads as 110,
// an SSL of 2 as 0.
constexpr Field kFields[] = {
    detail::Text("Pop3Mailbox", &R::Pop3Mailbox),
    detail::Text("Pop3Server", &R::Pop3Server).ReadAs("pop3Server"),
    detail::Flag("AutoRetrieve", &R::AutoRetrieve, 1),
    detail::Number("Pop3Port", &R::Pop3Port, 110, 1, 65535),
    detail::Flag("SSL", &R::SSL, 0),
    detail::Text("LoginAcc", &R::LoginAcc),
    detail::Text("LoginPwd", &R::LoginPwd).Password(),
    detail::Text("Subscribe", &R::Subscribe),
    detail::Text("Unsubscribe", &R::Unsubscribe),
    detail::Flag("RemovePart", &R::RemovePart, 1),
    detail::Flag("Removeall", &R::RemoveAll, 0).ReadAs("RemoveAll"),
    detail::Text("LastRetrieved", &R::LastRetrieved),
};

constexpr detail::EntityKind<Pop3MailboxRecord> kMailbox{
    .extension = ".pop",
    .section = "Pop3MailBox",
    .read_section = "Pop3Mailbox",
    .number_key = "Pop3No",
    .number = &R::Pop3No,
    .fields = kFields,
    .read_more = nullptr,
    .write_more = MakeAddressSections,
};

std::string MailboxPath(int pop3_no) { return detail::EntityFilePath(pop3_no, ".pop"); }

// The first characters of the subject, as many as the keyword has, equal the keyword without regard to case. An
// empty keyword starts every subject.
bool StartsWithKeyword(std::string_view subject, std::string_view keyword) {
  // Counts characters, not bytes: a UTF-8 continuation byte has the form 10xxxxxx and is left out.
  // Upper and lower case of one letter can differ in byte length, so cutting the subject at the
  // keyword's byte size could split a character.
  size_t chars = 0;
  for (unsigned char c : keyword) chars += (c & 0xC0) != 0x80;
  size_t end = 0;
  // Stops at the start of the first character beyond the keyword's count. For "join" and "Join us"
  // the count falls from 4 to 0 over "Join", the loop breaks at end 4, and "Join" is compared. A
  // shorter subject is compared whole and does not match.
  for (; end < subject.size(); ++end) {
    if ((static_cast<unsigned char>(subject[end]) & 0xC0) != 0x80 && chars-- == 0) break;
  }
  return platform::EqualsIgnoreCase(subject.substr(0, end), keyword);
}

// Also takes a ClassifyResult, whose three filed values equal the ScribeKind values. Any other
// number lands in the bounce section, so a caller that must refuse unknown kinds has to check
// first.
std::string_view ScribeSection(int kind) {
  switch (kind) {
    case kScribeSubscribe:
      return kSubscribeSection;
    case kScribeUnsubscribe:
      return kUnsubscribeSection;
    default:
      return kBouncedSection;
  }
}

}  // namespace

int SavePop3Mailbox(Pop3MailboxRecord& mailbox) { return detail::SaveEntity(kMailbox, mailbox); }

int LoadPop3Mailbox(int pop3_no, Pop3MailboxRecord* mailbox) { return detail::LoadEntity(kMailbox, pop3_no, mailbox); }

int ListPop3Mailboxes(std::vector<Pop3MailboxRecord>* mailboxes) { return detail::ListEntities(kMailbox, mailboxes); }

bool DeletePop3Mailbox(int pop3_no) { return detail::DeleteEntityFile(pop3_no, kMailbox.extension); }

// The test for 0 or an empty id comes before the one for negative numbers, so an empty id counts
// as seen whatever the number is.
int IsUidlSeen(int pop3_no, std::string_view uidl) {
  if (pop3_no == 0 || uidl.empty()) return 1;
  if (pop3_no < 0) return 0;
  return ReadIniString("", kUidlSection, uidl, MailboxPath(pop3_no)).empty() ? 0 : 1;
}

int RememberUidl(int pop3_no, std::string_view uidl, std::string_view sender) {
  if (pop3_no <= 0 || uidl.empty()) return 0;
  const std::string path = MailboxPath(pop3_no);
  if (!FileExists(path)) return 0;
  // The time comes first so that the value is not empty even without a sender; IsUidlSeen takes an
  // empty value for an id not filed.
  std::string value = NowText();
  if (!sender.empty()) value.append(" ").append(sender);
  return WriteIniString(kUidlSection, uidl, value, path) ? 1 : 0;
}

// True also means there was nothing to delete; false is left for a failed write. The address takes
// the same AddressKey form as in ClassifyRetrievedMessage, or the entry would not be found.
bool RemoveScribeAddress(int pop3_no, std::string_view address, int kind) {
  if (pop3_no <= 0 || address.empty()) return true;
  const std::string path = MailboxPath(pop3_no);
  if (!FileExists(path)) return true;
  const std::string bare = NormalizeAddress(address);
  if (bare.empty()) return true;
  return WriteIniString(ScribeSection(kind), AddressKey(bare), nullptr, path) != 0;
}

int ClassifyRetrievedMessage(int pop3_no, std::string_view subject, std::string_view sender,
                             std::optional<std::string_view> date) {
  Pop3MailboxRecord mailbox;
  if (!LoadPop3Mailbox(pop3_no, &mailbox)) return kNotFiled;
  // A request is filed under its sender's first address only: a list in From is no one mailbox.
  const std::string bare = SenderAddress(sender);
  if (bare.empty()) return kNotFiled;
  const std::string address = AddressKey(bare);

  int result = kFiledPossibleBounce;
  // An empty subject would match an empty keyword, so it is ruled out first and stays a possible
  // bounce.
  const bool subscribe = !subject.empty() && StartsWithKeyword(subject, mailbox.Subscribe);
  const bool unsubscribe = !subject.empty() && StartsWithKeyword(subject, mailbox.Unsubscribe);
  if (subscribe) result = kFiledSubscribe;
  if (unsubscribe) result = kFiledUnsubscribe;  // tested second, so it wins when both keywords match
  std::string value(subject);
  if (date) value = "[" + std::string(*date) + "] [" + AddressDisplayName(FirstMailbox(sender)) + "] " + value;

  IniWriter ini(MailboxPath(pop3_no));
  // With the keywords "join" and "join no more", the subject "Join no more" sets both flags, and
  // the address is taken out of both sections. The new entry must therefore be set after the
  // deletions, or it would be deleted too. A possible bounce leaves both request sections alone.
  if (subscribe) ini.String(kUnsubscribeSection, address, std::nullopt);
  if (unsubscribe) ini.String(kSubscribeSection, address, std::nullopt);
  ini.String(ScribeSection(result), address, value);
  return ini.Commit() ? result : kFilingFailed;
}

int ReadScribeSection(std::vector<std::string>* addresses, std::vector<std::string>* values, int pop3_no, int kind) {
  if (addresses) addresses->clear();
  if (values) values->clear();
  // Unknown kinds are refused here because ScribeSection would map them to the bounce section.
  if (pop3_no <= 0 || (kind != kScribeSubscribe && kind != kScribeUnsubscribe && kind != kScribePossibleBounced)) {
    return 0;
  }
  const int count = ReadIniSection(addresses, MailboxPath(pop3_no), ScribeSection(kind), values);
  if (addresses) {
    for (std::string& key : *addresses) key = AddressOfKey(key);
  }
  return count;
}

}  // namespace torvane
