// Reads message files with mail parsers nobody here wrote, as independent checks of ours: Python's email package
// (the system python3), GMime 3 in its strict mode (through python3-gi), reformime (maildrop) and munpack (mpack).
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace test {

enum class MailPeer { kPython, kGMime, kReformime, kMunpack };

const char* PeerName(MailPeer peer);

struct PeerPart {
  int depth = 0;
  std::string type;  // lower-case "main/sub"
  std::string filename;
  std::string charset;
  std::string content_id;
  std::string defects;  // the names of the defects the peer found, comma-separated (Python only)
  std::string payload;  // decoded bytes (leaf parts)
  std::string text;     // text parts: the text decoded from its charset, as UTF-8 with LF line ends
};

struct PeerMailbox {
  std::string field;  // From, To, Cc or Reply-To
  std::string name;   // decoded display name
  std::string address;
};

struct PeerMessage {
  bool ok = false;  // the peer ran and read the message
  std::vector<std::pair<std::string, std::string>> headers;  // values decoded to Unicode (UTF-8); none from
                                                             // reformime and munpack
  std::vector<PeerMailbox> mailboxes;                        // Python and GMime
  std::vector<PeerPart> parts;                               // depth-first, the message itself first (munpack:
                                                             // the files it wrote)
  // The first field of that name (exact case), or "<missing>".
  std::string Header(const std::string& name) const;
  int Count(const std::string& name) const;
  // Every defect of every part, or "".
  std::string Defects() const;
};

// Several messages with one start of the peer, in order.
std::vector<PeerMessage> ReadWithPeer(MailPeer peer, const std::vector<std::string>& message_paths);
PeerMessage ReadWithPeer(MailPeer peer, const std::string& message_path);

// The first line of a stored message that a reader may refuse, described; "" when there is none. Every line must
// end with CR LF (no bare CR or LF anywhere) and hold at most 998 octets; header lines at most header_limit.
std::string FirstUnsoundLine(const std::string& message, size_t header_limit = 998);

inline std::vector<PeerMessage> ReadWithPython(const std::vector<std::string>& paths) {
  return ReadWithPeer(MailPeer::kPython, paths);
}
inline PeerMessage ReadWithPython(const std::string& path) { return ReadWithPeer(MailPeer::kPython, path); }

}  // namespace test
