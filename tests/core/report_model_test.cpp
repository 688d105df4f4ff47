// The report's own model against the ini editor: the same edits must give the same bytes and the same readings,
// whatever shape the sections have.
#include "torvane/core/report/report_model.h"

#include "platform/ini.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>
#include <vector>

namespace torvane::detail {
namespace {

// Applies the same edits to ReportModel and to platform::IniFile and takes the editor's bytes and
// readings as the right ones. The table of cases goes through Set and Get, then repeats its edits
// in groups through SetAll. The later tests build reports with AppendSection, some after Reserve,
// and look names up in other cases. The largest one compares with a text put together alongside
// the model, without the editor.
struct Edit {
  std::string section, key;
  std::optional<std::string> value;  // nullopt deletes
};

// The file text must be one the model writes back byte for byte, as that is checked before the
// first edit.
struct Case {
  const char* what;
  std::string file;
  std::vector<Edit> edits;
  // Must hold at least one pair: the section of the first is also compared as a whole, entry by
  // entry.
  std::vector<std::pair<std::string, std::string>> reads;  // section and key to read after the edits
};

// An address section with its seven keys in their usual order, directly followed by its section of
// columns. Cases that need another order or shape write their own text or edit this one.
const std::string kEntry =
    "[a@x.org]\r\nRcptTo=a@x.org\r\nSentResult=0\r\nRetryLeft=2\r\nSentTime=\r\nSentError=\r\nRcptToAddr=A <a@x.org>\r\n"
    "RcptToName=Ann\r\n[a@x.org*Fields]\r\nCity=Oslo\r\nZip=\"0150\"\r\n";

// Each case is checked for an unchanged round trip, then for what every Set returns, the bytes,
// the single readings and one whole section. At the end the same edits go through SetAll on a
// fresh model.
TEST(ReportModel, EditsGiveTheBytesAndReadingsOfTheIniEditor) {
  const std::vector<Case> cases = {
      {"a result changed in a record",
       "[ResultSummary]\r\nJobNo=1\r\n[ResultList]\r\na@x.org=1\r\n" + kEntry,
       {{"A@X.ORG", "SentResult", "1"}, {"a@x.org", "sentError", "250 ok"}, {"a@x.org", "SentTime", "2024-01-02 03:04:05"}},
       {{"a@x.org", "SentResult"}, {"A@x.org", "senterror"}, {"a@x.org*fields", "zip"}, {"a@x.org", "RcptToName"}}},
      {"a key out of the usual order, a new key and a deleted one",
       kEntry,
       {{"a@x.org", "Other", "v"}, {"a@x.org", "RetryLeft", std::nullopt}, {"a@x.org*Fields", "Street", "Main 1"},
        {"a@x.org*Fields", "City", std::nullopt}},
       {{"a@x.org", "Other"}, {"a@x.org", "RetryLeft"}, {"a@x.org*Fields", "Street"}, {"a@x.org*Fields", "City"}}},
      {"sections of other shapes: blanks, comments, quotes, line feeds, no last line end",
       "; head\n[b@x.org]\nRcptTo = b@x.org\n\n;note\nSentResult=\"1\"\n[c@x.org]\nRcptTo=c@x.org",
       {{"b@x.org", "SentResult", "-1"}, {"b@x.org", "SentTime", "t"}, {"c@x.org", "SentResult", "0"},
        {"new@x.org", "RcptTo", "new@x.org"}},
       {{"b@x.org", "RcptTo"}, {"b@x.org", "SentResult"}, {"c@x.org", "SentResult"}, {"NEW@x.org", "RcptTo"}}},
      {"a section named twice: the first is found",
       "[d@x.org]\r\nRcptTo=first\r\n[D@X.ORG]\r\nRcptTo=second\r\n",
       {{"d@x.org", "SentResult", "1"}},
       {{"d@x.org", "RcptTo"}, {"d@x.org", "SentResult"}}},
      {"a value with line breaks, and names that cannot be stored",
       "",
       {{"e@x.org", "RcptTo", "e@x.org"}, {"e@x.org", "SentResult", "a\r\nb"}, {"x]y", "k", "v"},
        {"e@x.org", "=k", "v"}, {"e@x.org", "[k", "v"}},
       {{"e@x.org", "SentResult"}, {"x]y", "k"}}},
      {"values that repeat the section's name or its address, in other cases too",
       "[ResultList]\r\nabcdefgh@x.org=1\r\n[abcdefgh@x.org]\r\nRcptTo=abcdefgh@x.org\r\nSentResult=abcdefg\r\n"
       "RetryLeft=ABCDEFGH@x.org\r\n[abcdefgh@x.org*Fields]\r\nEmail=abcdefgh@x.org\r\nName=abcdefgh@x.org*Fields\r\n"
       "City=abcdefgh@x.org*\r\n",
       {{"abcdefgh@x.org", "SentTime", "abcdefgh@x.org"}, {"abcdefgh@x.org", "RcptTo", "other"},
        {"abcdefgh@x.org*Fields", "Email", "ABCDEFGH@x.org"}, {"abcdefgh@x.org*Fields", "City", "abcdefgh@x.org"},
        {"abcdefgh@x.org*Fields", "Name", ""}},
       {{"abcdefgh@x.org", "SentTime"}, {"abcdefgh@x.org", "SentResult"}, {"abcdefgh@x.org", "RetryLeft"},
        {"abcdefgh@x.org", "RcptTo"}, {"abcdefgh@x.org*Fields", "Email"}, {"abcdefgh@x.org*Fields", "City"}}},
      {"texts about the lengths where a record's length codes change",
       [] {
         std::string text = "[f@x.org]\r\nRcptTo=f@x.org\r\n";
         const char* keys[] = {"SentResult", "RetryLeft", "SentTime", "SentError", "RcptToAddr", "RcptToName"};
         // One length for each key, filled with a letter of its own: SentResult gets 252 times a,
         // RetryLeft 253 times b, up to RcptToName with 65533 times f. A value cut short or mixed
         // up with its neighbour therefore shows. The edits then move some lengths across the
         // borders, such as Note from 300 to 70000.
         const size_t lengths[] = {252, 253, 254, 255, 256, 65533};
         for (size_t i = 0; i < 6; ++i) text += std::string(keys[i]) + "=" + std::string(lengths[i], 'a' + i) + "\r\n";
         return text + "[f@x.org*Fields]\r\nEmail=f@x.org\r\nNote=" + std::string(300, 'n') + "\r\n";
       }(),
       {{"f@x.org", "SentTime", std::string(253, 't')}, {"f@x.org", "SentError", "short"},
        {"f@x.org*Fields", "Note", std::string(70000, 'l')}, {"f@x.org", "RcptToName", std::string(65534, 'x')}},
       {{"f@x.org", "SentResult"}, {"f@x.org", "RetryLeft"}, {"f@x.org", "SentTime"}, {"f@x.org", "SentError"},
        {"f@x.org", "RcptToAddr"}, {"f@x.org", "RcptToName"}, {"f@x.org*Fields", "Note"}, {"f@x.org*Fields", "Email"}}},
      {"a message's results one after another, then totals",
       "[ResultSummary]\r\nJobNo=1\r\nFailed=0\r\n[ResultList]\r\na@x.org=1\r\n" + kEntry,
       {{"a@x.org", "RcptTo", "a@x.org"}, {"a@x.org", "SentResult", "1"}, {"a@x.org", "RetryLeft", "1"},
        {"a@x.org", "SentTime", "2024-01-02 03:04:05"}, {"a@x.org", "SentError", "250 2.0.0 Ok: queued"},
        {"ResultSummary", "Succeeded", "1"}, {"ResultSummary", "Failed", "0"}},
       {{"a@x.org", "SentError"}, {"a@x.org", "RetryLeft"}, {"ResultSummary", "Succeeded"}}},
      {"results added to a short entry in their order, then keys a record does not take, then more",
       "[b@x.org]\r\nRcptTo=b@x.org\r\n[c@x.org]\r\nRcptTo=c@x.org\r\n",
       {{"b@x.org", "SentResult", "1"}, {"b@x.org", "RetryLeft", "0"}, {"b@x.org", "sentresult", "2"},
        {"b@x.org", "=bad", "v"}, {"b@x.org", " SentTime ", "t\r\nu"}, {"b@x.org", "RcptToName", "Bo"},
        {"b@x.org", "SentError", "e"}, {"c@x.org", "SentTime", "t"}, {"c@x.org", "SentResult", "1"}},
       {{"b@x.org", "SentResult"}, {"b@x.org", "SentTime"}, {"b@x.org", "RcptToName"}, {"b@x.org", "SentError"},
        {"c@x.org", "SentTime"}}},
      {"columns changed around a new one, and a value too long for a record amid results",
       kEntry,
       {{"a@x.org*Fields", "City", "Bergen"}, {"a@x.org*Fields", "Street", "Main 1"}, {"a@x.org*Fields", "Zip", "5003"},
        {"a@x.org", "SentResult", "1"}, {"a@x.org", "SentError", std::string(70000, 'e')},
        {"a@x.org", "SentTime", "t"}},
       {{"a@x.org*Fields", "City"}, {"a@x.org*Fields", "Street"}, {"a@x.org*Fields", "Zip"}, {"a@x.org", "SentTime"},
        {"a@x.org", "SentError"}}},
      {"a long list, read through its index",
       [] {
         // Entries r0 to r39. The edits change r7 under another spelling, delete r3 and add r40,
         // so the readings cover a replaced, a missing, an untouched and a new entry of the same
         // list.
         std::string text = "[ResultList]\r\n";
         for (int i = 0; i < 40; ++i) text += "r" + std::to_string(i) + "@x.org=1\r\n";
         return text;
       }(),
       {{"ResultList", "R7@X.ORG", "2"}, {"ResultList", "r3@x.org", std::nullopt}, {"ResultList", "r40@x.org", "1"}},
       {{"resultlist", "r7@x.org"}, {"ResultList", "r3@x.org"}, {"ResultList", "r39@x.org"}, {"ResultList", "r40@x.org"}}},
  };
  for (const Case& c : cases) {
    platform::IniFile ini = platform::IniFile::FromBytes(c.file);
    ReportModel model = ReportModel::FromBytes(c.file);
    EXPECT_EQ(model.ToBytes(), c.file) << c.what << ": read and written back unchanged";
    for (const Edit& e : c.edits) {
      // The view points into the case's own text, which outlives both calls.
      const std::optional<std::string_view> value = e.value ? std::optional<std::string_view>(*e.value) : std::nullopt;
      // The answers are compared even for names that cannot be stored, so a refusal by one side
      // alone fails here, before the bytes are looked at.
      EXPECT_EQ(model.Set(e.section, e.key, value), ini.Set(e.section, e.key, value)) << c.what << ": " << e.key;
    }
    EXPECT_EQ(model.ToBytes(), ini.ToBytes()) << c.what;
    for (const auto& [section, key] : c.reads) {
      EXPECT_EQ(model.Get(section, key), ini.Get(section, key)) << c.what << ": " << section << " " << key;
    }
    // Entries are copied into plain pairs, so that the comparison rests on key, value and order,
    // whatever entry types the two classes return.
    std::vector<std::pair<std::string, std::string>> from_model, from_ini;
    for (const auto& entry : model.Section(c.reads.front().first)) from_model.emplace_back(entry.key, entry.value);
    for (const auto& entry : ini.Section(c.reads.front().first)) from_ini.emplace_back(entry.key, entry.value);
    EXPECT_EQ(from_model, from_ini) << c.what;
    // What the model writes reads back the same, and a reading of it gives the same bytes again.
    const std::string written = model.ToBytes();
    EXPECT_EQ(ReportModel::FromBytes(written).ToBytes(), written) << c.what;

    // The values set one after another in a section are set together to the same effect.
    ReportModel together = ReportModel::FromBytes(c.file);
    // Walks the edits in runs: first is where a run starts, end the place after it.
    for (size_t first = 0; first < c.edits.size();) {
      std::vector<std::pair<std::string_view, std::string_view>> values;
      size_t end = first;
      // A run ends at a deletion, or where the section is spelled differently, even if only in
      // case. In the second case of the table, Other is set alone, RetryLeft is deleted, Street is
      // set alone and City is deleted.
      for (; end < c.edits.size() && c.edits[end].section == c.edits[first].section && c.edits[end].value; ++end) {
        values.emplace_back(c.edits[end].key, *c.edits[end].value);
      }
      // The edit at first always matches its own section, so an empty run means that it is a
      // deletion. Moving end past it by hand is what lets the loop advance; without that it would
      // stay here forever.
      if (values.empty()) {
        together.Set(c.edits[first].section, c.edits[first].key, std::nullopt);
        ++end;
      } else {
        // A run may name a key twice, as with SentResult 1 and later sentresult 2, or hold a name
        // a record does not take, such as =bad. The outcome must still be that of setting them one
        // by one.
        together.SetAll(c.edits[first].section, values);
      }
      first = end;
    }
    // What SetAll returns is not looked at; only the bytes tell whether the grouped edits had the
    // same effect.
    EXPECT_EQ(together.ToBytes(), ini.ToBytes()) << c.what << ": set together";
  }
}

TEST(ReportModel, AppendedSectionsMatchTheIniEditor) {
  platform::IniFile ini = platform::IniFile::FromBytes("[ResultSummary]\r\n[ResultList]\r\n");
  ReportModel model = ReportModel::FromBytes("[ResultSummary]\r\n[ResultList]\r\n");
  // Room is asked for 3 while eight sections follow, so the adding also goes past what was
  // reserved.
  model.Reserve(3, true);
  using Keys = std::vector<std::pair<std::string_view, std::string_view>>;
  // Apart from plain sections there are a key given twice in different case, keys out of their
  // usual order, a name with a leading space, and at the end a section name already used.
  const std::vector<std::pair<std::string, Keys>> sections = {
      {"a@x.org", {{"RcptTo", "a@x.org"}, {"SentResult", "0"}, {"RetryLeft", "1"}, {"SentTime", ""}, {"SentError", ""},
                   {"RcptToAddr", "a@x.org"}, {"RcptToName", "Ann"}}},
      {"a@x.org*Fields", {{"Name", "Ann"}, {"City", "Oslo"}}},
      {"b@x.org*Fields", {{"Name", "Bob"}, {"name", "Bobby"}, {"City", "Rome\nNorth"}}},
      {"c@x.org", {{"SentResult", "0"}, {"RcptTo", "c@x.org"}}},
      // The names of the last list of columns, and of a result in their order: values with line breaks still mended.
      {"d@x.org*Fields", {{"Name", "Dee"}, {"City", "Rome\r\nSouth"}}},
      {"d@x.org", {{"RcptTo", "d@x.org"}, {"SentResult", "0\n1"}, {"RetryLeft", std::string_view("2\r", 2)}}},
      {"e@x.org", {{" RcptTo", "e@x.org"}, {"SentResult", "0"}}},
      {"a@x.org", {{"RcptTo", "again"}}},
  };
  for (const auto& [name, keys] : sections) {
    EXPECT_EQ(model.AppendSection(name, keys), ini.AppendSection(name, keys)) << name;
    model.Set("ResultList", name, "1");
    ini.Set("ResultList", name, "1");
  }
  EXPECT_EQ(model.ToBytes(), ini.ToBytes());
  // Pieces, with a long section handed over in place, add up to the same bytes.
  std::string pieces, out;
  std::string_view view;
  // Carries the place reached from one call to the next, so it is set once, before the loop, and
  // is left alone in it.
  size_t next = 0;
  for (bool done = false; !done;) {
    out.clear();
    // Each call gives copied bytes in out and possibly a section in view, and they belong together
    // in that order. Both are added before done is tested, so the last call's piece is kept too.
    done = model.AppendBytes(out, view, next, 16);
    pieces += out;
    pieces += view;
  }
  EXPECT_EQ(pieces, ini.ToBytes());
}

// Values are looked at for line breaks several bytes at a time: a break at any place in a short or long value, beside
// bytes that differ from CR or LF in one bit only, is mended as the ini editor mends it.
TEST(ReportModel, LineBreaksAtEachPlaceOfAValue) {
  const std::string head = "[ResultSummary]\r\n[ResultList]\r\n";
  platform::IniFile ini = platform::IniFile::FromBytes(head);
  ReportModel model = ReportModel::FromBytes(head);
  int number = 0;
  // Lengths just below, at and just above 8 and 16 put the break in the first bytes, the last
  // bytes and the rest left over when a value is read in groups.
  for (size_t length : {1, 7, 8, 9, 15, 16, 17, 24}) {
    // The round with at equal to length leaves the value unbroken, for comparison with the broken
    // ones.
    for (size_t at = 0; at <= length; ++at) {
      // Beside the real line ends, 0x8A and 0x8D are LF and CR with the top bit set, and 0x0B is
      // LF with its lowest bit set. They must not be taken for a break.
      for (const char* brk : {"\n", "\r", "", "\x8A", "\x8D", "\x0B"}) {
        std::string value(length, 'v');
        if (at < length) value.replace(at, 1, brk);
        // The running number gives every section a name of its own, so no append meets a name
        // already used.
        const std::string name = "n" + std::to_string(number++) + "@x.org";
        const std::vector<std::pair<std::string_view, std::string_view>> keys = {{"RcptTo", name}, {"SentResult", value}};
        EXPECT_EQ(model.AppendSection(name, keys), ini.AppendSection(name, keys)) << name;
      }
    }
  }
  EXPECT_EQ(model.ToBytes(), ini.ToBytes());
}

// Sections of few and of many columns are written alike.
TEST(ReportModel, SectionsOfManyColumns) {
  const std::string head = "[ResultList]\r\n";
  platform::IniFile ini = platform::IniFile::FromBytes(head);
  ReportModel model = ReportModel::FromBytes(head);
  for (int columns : {1, 15, 16, 17, 40}) {
    const std::string address = "c" + std::to_string(columns) + "@x.org";
    std::vector<std::string> texts;
    // All names are made before the first view of them is taken: a vector that grows moves its
    // strings, and views into them would be left pointing at the old place.
    for (int i = 0; i < columns; ++i) texts.push_back("Column" + std::to_string(i));
    std::vector<std::pair<std::string_view, std::string_view>> keys = {{"RcptTo", address}};
    EXPECT_EQ(model.AppendSection(address, keys), ini.AppendSection(address, keys));
    keys.clear();
    // Columns 0, 3, 6 and so on hold the address, the others the text Column0, so values that
    // repeat the address stand among ones that do not. Both choices are named strings, so the
    // views do not point at temporaries.
    for (int i = 0; i < columns; ++i) keys.emplace_back(texts[static_cast<size_t>(i)], i % 3 ? texts[0] : address);
    EXPECT_EQ(model.AppendSection(address + "*Fields", keys), ini.AppendSection(address + "*Fields", keys));
  }
  EXPECT_EQ(model.ToBytes(), ini.ToBytes());
}

// A section of columns hashes as its address, and is often looked up right after it: whatever its address's name, it
// is found under its own name in any case, and the address under its.
TEST(ReportModel, ColumnsFoundRightAfterTheirAddress) {
  // Several stems themselves end in *Fields or nearly so. The stem a*Fields gives the sections
  // a*Fields and a*Fields*Fields, where cutting off one ending leaves a name that still looks like
  // a section of columns.
  const std::string stems[] = {"plain@x.org", "J\xC3\xB6rg@x.org", "a*Fields", "b*FIELDS", "*Fields", "*Field",
                               "c*fields*Fields", "d@x.org*Fields"};
  const std::string head = "[ResultList]\r\n";
  platform::IniFile ini = platform::IniFile::FromBytes(head);
  ReportModel model = ReportModel::FromBytes(head);
  for (const std::string& stem : stems) {
    const std::string columns = stem + "*Fields";
    for (const std::string& name : {stem, columns}) {
      // The value is the section's own name, so a lookup that lands in the wrong section shows in
      // what it reads.
      const std::vector<std::pair<std::string_view, std::string_view>> keys = {{"RcptTo", name}};
      EXPECT_EQ(model.AppendSection(name, keys), ini.AppendSection(name, keys)) << name;
    }
  }
  EXPECT_EQ(model.ToBytes(), ini.ToBytes());
  // Changes the text byte by byte. The cast is needed because toupper is undefined for a negative
  // char, which a byte of a non-ASCII letter can be.
  auto upper = [](std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
  };
  // Each section of columns alone first, then after its address.
  for (const std::string& stem : stems) {
    EXPECT_EQ(model.Get(stem + "*Fields", "RcptTo"), ini.Get(stem + "*Fields", "RcptTo")) << stem;
  }
  for (const std::string& stem : stems) {
    // The last name is one letter short of the columns' name and belongs to no section, so a match
    // on the beginning alone would show.
    for (const std::string& name : {stem, stem + "*Fields", upper(stem), upper(stem) + "*fields", stem + "*Field"}) {
      EXPECT_EQ(model.Get(name, "RcptTo"), ini.Get(name, "RcptTo")) << name;
      // The stem is read again after each variant, so that both orders occur: columns after
      // address and address after columns.
      EXPECT_EQ(model.Get(stem, "RcptTo"), ini.Get(stem, "RcptTo")) << stem;
    }
  }
}

// A build reserves room from an estimate, which may be far off either way (or the list changed since): entries beyond
// the room, and room never filled, change nothing in what the report holds.
TEST(ReportModel, RoomReservedFarFromTheEntriesAdded) {
  // Far too little room, far too much, and none at all.
  const struct {
    size_t reserved;
    int added;
  } cases[] = {{2, 3000}, {200000, 3}, {0, 40}};
  for (const auto& c : cases) {
    const std::string head = "[ResultSummary]\r\n[ResultList]\r\n";
    platform::IniFile ini = platform::IniFile::FromBytes(head);
    ReportModel model = ReportModel::FromBytes(head);
    model.Reserve(c.reserved, true);
    for (int i = 0; i < c.added; ++i) {
      // The address lives for one turn of the loop while the report is read after it, so the
      // report has to hold texts of its own.
      const std::string address = "r" + std::to_string(i) + "@x.org";
      const std::vector<std::pair<std::string_view, std::string_view>> result = {{"RcptTo", address}, {"SentResult", "0"}};
      const std::vector<std::pair<std::string_view, std::string_view>> columns = {{"Name", "R"}};
      // Taking either type by auto keeps the calls and their order the same for both reports. Each
      // turn adds a list entry and two sections, so 3000 turns make 6000 sections.
      auto add = [&](auto& report) {
        report.Set("ResultList", address, "1");
        report.AppendSection(address, result);
        report.AppendSection(address + "*Fields", columns);
      };
      add(model);
      add(ini);
    }
    EXPECT_EQ(model.ToBytes(), ini.ToBytes()) << c.reserved << " reserved, " << c.added << " added";
    const std::string last = "R" + std::to_string(c.added - 1) + "@X.ORG";
    EXPECT_EQ(model.Get("resultlist", last), "1") << c.reserved;
    EXPECT_EQ(model.Get(last, "rcptto"), ini.Get(last, "rcptto")) << c.reserved;
    EXPECT_EQ(model.Get(last + "*fields", "name"), "R") << c.reserved;
  }
}

// A section of columns that follows its address's section holds that section's name instead of a copy, within a
// reach from it: whether or not it does, the report reads and writes the same, whatever follows or changes.
TEST(ReportModel, ColumnsNamedAfterTheSectionBefore) {
  // The length sets only the number of nines in RetryLeft, so the address section can be stretched
  // one byte at a time.
  auto entry = [](const std::string& name, const std::string& address, size_t value_length) {
    return "[" + name + "]\r\nRcptTo=" + address + "\r\nSentResult=0\r\nRetryLeft=" + std::string(value_length, '9') +
           "\r\n";
  };
  // Starts in the middle of a header, as each file writes the bracket and the address before it.
  const std::string columns = "*Fields]\r\nEmail=g@x.org\r\nCity=Oslo\r\n";
  std::vector<std::pair<std::string, std::string>> files = {
      {"after its address", entry("g@x.org", "g@x.org", 3) + "[g@x.org" + columns},
      {"after its address in another case", entry("G@X.org", "G@X.org", 3) + "[g@x.org" + columns},
      {"after another address", entry("h@x.org", "h@x.org", 3) + "[g@x.org" + columns},
      {"after a section kept as text", "[g@x.org]\r\nOther=1\r\n[g@x.org" + columns},
  };
  // Address sections about as long as the reach back, and past the size of a block kept among the others.
  for (size_t length = 65480; length <= 65533; ++length) {
    files.emplace_back("after a long one " + std::to_string(length),
                       entry("g@x.org", "g@x.org", length) + "[g@x.org" + columns);
  }
  for (const auto& [what, file] : files) {
    ReportModel model = ReportModel::FromBytes(file);
    platform::IniFile ini = platform::IniFile::FromBytes(file);
    EXPECT_EQ(model.ToBytes(), file) << what;
    EXPECT_TRUE(model.HasSection("G@x.ORG*fields")) << what;
    // One letter less and one letter more than the real name must both miss; a name put together
    // from the section before has to match in full length.
    EXPECT_FALSE(model.HasSection("g@x.org*Field")) << what;
    EXPECT_FALSE(model.HasSection("g@x.org*Fieldss")) << what;
    EXPECT_EQ(model.Get("g@x.org*FIELDS", "email"), "g@x.org") << what;
    // Rome is as long as Oslo, so this edit leaves the section's size as it was. The edits after
    // the next check add one column and remove another, which changes it.
    model.Set("g@x.org*Fields", "City", "Rome");
    ini.Set("g@x.org*Fields", "City", "Rome");
    EXPECT_EQ(model.ToBytes(), ini.ToBytes()) << what;
    model.Set("g@x.org*Fields", "Zip", "0150");
    model.Set("g@x.org*Fields", "Email", std::nullopt);
    ini.Set("g@x.org*Fields", "Zip", "0150");
    ini.Set("g@x.org*Fields", "Email", std::nullopt);
    EXPECT_EQ(model.ToBytes(), ini.ToBytes()) << what;
  }
  // Sections added one after another, across the model's blocks of memory: each found under its own name.
  std::string file = "[ResultList]\r\n";
  ReportModel model = ReportModel::FromBytes(file);
  constexpr int kAddresses = 60000;
  model.Reserve(kAddresses, true);
  for (int i = 0; i < kAddresses; ++i) {
    const std::string address = "recipient" + std::to_string(i) + "@example.org";
    const std::string city = "City " + std::to_string(i % 100);
    model.AppendSection(address, {{"RcptTo", address}, {"SentResult", "0"}, {"RetryLeft", "2"}});
    model.AppendSection(address + "*Fields", {{"Email", address}, {"City", city}});
    // The expected text grows by hand beside the model, so this part does not depend on the
    // editor. The 60000 addresses give 120000 sections.
    file += "[" + address + "]\r\nRcptTo=" + address + "\r\nSentResult=0\r\nRetryLeft=2\r\n[" + address +
            "*Fields]\r\nEmail=" + address + "\r\nCity=" + city + "\r\n";
  }
  EXPECT_EQ(model.ToBytes(), file);
  for (int i = 0; i < kAddresses; ++i) {
    const std::string address = "Recipient" + std::to_string(i) + "@example.org";
    // Found under a capital R and a small *fields although stored otherwise; for 12345 the city is
    // City 45. ASSERT stops at the first miss instead of reporting thousands.
    ASSERT_EQ(model.Get(address + "*fields", "City"), "City " + std::to_string(i % 100)) << address;
    // The stored value keeps its small r, so the expected text swaps the first letter back:
    // Recipient5 becomes ecipient5 and then recipient5.
    ASSERT_EQ(model.Get(address + "*fields", "Email"), address.substr(1).insert(0, "r")) << address;
  }
}

}  // namespace
}  // namespace torvane::detail
