/*
 * Runs a Python script that wraps the chosen mail parser over a list of message files and turns
 * what it writes into PeerMessage values. The script gets an output folder and the message paths,
 * and leaves one numbered subfolder for each message, in the order of the paths. ReadDump then
 * fills the message of the same index from that subfolder's text files. Apart from that,
 * FirstUnsoundLine checks the raw line structure of a message without any parser.
 */
#include "tests/velnor/mime/mail_peers.h"

#include "tests/support/process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text.h"

#include <filesystem>
#include <sstream>

namespace test {

namespace {

// getline yields nothing after a final tab, so the last empty field is added by hand: "a\t" gives
// "a" and "". Without it a structure line whose last field, the defects, is empty would have six
// fields and be skipped.
std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
  if (!line.empty() && line.back() == '\t') fields.emplace_back();
  return fields;
}

struct PeerEntry {
  MailPeer peer;
  const char* name;
  const char* script;  // beside this file
};

constexpr PeerEntry kPeers[] = {
    {MailPeer::kPython, "Python email", "mime_dump.py"},
    {MailPeer::kGMime, "GMime", "gmime_dump.py"},
    {MailPeer::kReformime, "reformime", "reformime_dump.py"},
    {MailPeer::kMunpack, "munpack", "munpack_dump.py"},
};

// A peer missing from the table falls back to the first entry, so the reference is valid for any
// value.
const PeerEntry& EntryOf(MailPeer peer) {
  for (const PeerEntry& entry : kPeers)
    if (entry.peer == peer) return entry;
  return kPeers[0];
}

void ReadDump(const std::filesystem::path& dir, PeerMessage& message) {
  std::stringstream headers(ReadFile(dir / "headers.txt"));
  for (std::string line; std::getline(headers, line);) {
    size_t colon = line.find(": ");
    if (colon != std::string::npos) message.headers.emplace_back(line.substr(0, colon), Unescaped(line.substr(colon + 2)));
  }
  std::stringstream addresses(ReadFile(dir / "addresses.txt"));
  for (std::string line; std::getline(addresses, line);) {
    std::vector<std::string> f = SplitTabs(line);
    if (f.size() == 3) message.mailboxes.push_back({f[0], Unescaped(f[1]), f[2]});
  }
  std::stringstream structure(ReadFile(dir / "structure.txt"));
  for (std::string line; std::getline(structure, line);) {
    std::vector<std::string> f = SplitTabs(line);
    // Field 0 is the number in the part's file names, so "2" leads to part-2.bin and part-2.txt.
    if (f.size() < 7) continue;
    PeerPart part;
    part.depth = std::stoi(f[1]);
    part.type = f[2];
    part.filename = Unescaped(f[3]);
    part.charset = f[4];
    part.content_id = f[5];
    part.defects = f[6];
    part.payload = ReadFile(dir / ("part-" + f[0] + ".bin"));
    part.text = ReadFile(dir / ("part-" + f[0] + ".txt"));
    message.parts.push_back(std::move(part));
  }
  // Success is judged by the parts alone: headers or mailboxes without a single structure line
  // leave ok false.
  message.ok = !message.parts.empty();
}

}  // namespace

const char* PeerName(MailPeer peer) { return EntryOf(peer).name; }

std::string PeerMessage::Header(const std::string& name) const {
  for (const auto& [n, v] : headers)
    if (n == name) return v;
  return "<missing>";
}

int PeerMessage::Count(const std::string& name) const {
  int n = 0;
  for (const auto& header : headers) n += header.first == name;
  return n;
}

std::string PeerMessage::Defects() const {
  std::string all;
  for (const PeerPart& p : parts)
    if (!p.defects.empty()) all += p.type + ": " + p.defects + "; ";
  return all;
}

std::string FirstUnsoundLine(const std::string& message, size_t header_limit) {
  bool header = true;
  for (size_t start = 0, number = 1; start < message.size(); ++number) {
    size_t end = message.find("\r\n", start);
    std::string where = "line " + std::to_string(number) + ": ";
    if (end == std::string::npos) return where + "no CR LF at its end";
    std::string_view line = std::string_view(message).substr(start, end - start);
    // The line ends at the first CR LF pair, so a CR or LF still inside it stands alone, as the
    // first CR does in "a\r\r\n".
    if (line.find_first_of("\r\n") != std::string_view::npos) return where + "a bare CR or LF";
    if (line.size() > (header ? header_limit : 998)) return where + std::to_string(line.size()) + " octets";
    // The first empty line ends the header for good; header lines of nested parts fall under the
    // 998 limit.
    header = header && !line.empty();
    start = end + 2;
  }
  return "";
}

PeerMessage ReadWithPeer(MailPeer peer, const std::string& message_path) {
  return ReadWithPeer(peer, std::vector<std::string>{message_path}).front();
}

std::vector<PeerMessage> ReadWithPeer(MailPeer peer, const std::vector<std::string>& message_paths) {
  // Sized before the run, so a failed script still gives one message for each path, with ok false.
  std::vector<PeerMessage> messages(message_paths.size());
  TempDir out("mailpeer");
  std::string command = std::string("/usr/bin/python3 '") + SourceDir() + "/tests/velnor/mime/" + EntryOf(peer).script +
                        "' '" + out.path().string() + "'";
  for (const std::string& path : message_paths) command += " '" + path + "'";
  if (Shell(command) != 0) return messages;
  for (size_t i = 0; i < messages.size(); ++i) ReadDump(out.path() / std::to_string(i), messages[i]);
  return messages;
}

}  // namespace test
