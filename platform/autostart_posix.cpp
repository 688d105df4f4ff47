/*
 * Keeps each autostart command in a desktop entry file of its own. Writing, removing and reading
 * all check the name with PlainName before EntryPath joins it to the folder, since EntryPath
 * itself checks nothing. EscapeExec and UnescapeExec must stay exact inverses, or a command would
 * change between being written and read back.
 */
#include "platform/autostart.h"

#include "platform/files.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace platform {
namespace {

// Without separators in the name, the path cannot lead out of the autostart folder.
bool PlainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string_view::npos;
}

std::string EntryPath(std::string_view name) { return AutostartFolder() + "/" + std::string(name) + ".desktop"; }

// A desktop-entry string value: backslashes and control characters escaped. Exec also reads "%" as the start of a
// field code, so a literal one is doubled.
std::string EscapeExec(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '%': out += "%%"; break;
      default: out += c; break;
    }
  }
  return out;
}

// Goes through the text once, so an escaped backslash followed by "n" stays those two characters
// and does not become a line break. It also takes "\s", which EscapeExec does not write. A single
// "%" and a backslash at the very end are kept as they are.
std::string UnescapeExec(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\\' && i + 1 < text.size()) {
      char next = text[++i];
      switch (next) {
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 's': out += ' '; break;
        default: out += next; break;
      }
    } else if (c == '%' && i + 1 < text.size() && text[i + 1] == '%') {
      out += '%';
      ++i;
    } else {
      out += c;
    }
  }
  return out;
}

// Names a desktop entry shows; a name's control characters would break the line.
std::string PlainLine(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return out;
}

}  // namespace

std::string AutostartFolder() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string base;
  if (config && config[0] == '/') {
    base = config;
  } else {
    // With HOME unset or empty, the entries go under /tmp/.config.
    const char* home = std::getenv("HOME");
    base = std::string(home && *home ? home : "/tmp") + "/.config";
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base + "/autostart";
}

bool WriteAutostartEntry(std::string_view name, std::string_view command_line) {
  if (!PlainName(name)) return false;
  std::string folder = AutostartFolder();
  // The result is not looked at: if the folder is still missing, opening the file below fails and
  // the call returns false.
  CreateFolders(folder);
  std::string path = EntryPath(name);
  // Written beside the entry and renamed over it, so the session never reads half an entry.
  std::string temporary = path + ".new" + std::to_string(::getpid());
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << "[Desktop Entry]\n"
        << "Type=Application\n"
        << "Name=" << PlainLine(name) << "\n"
        << "Exec=" << EscapeExec(command_line) << "\n"
        << "Terminal=false\n"
        << "X-GNOME-Autostart-enabled=true\n";
    // Pushes the buffered text out, so that a failed write, such as on a full disk, shows in the
    // stream state before the rename replaces a good entry.
    out.flush();
    if (!out) {
      out.close();
      std::remove(temporary.c_str());
      return false;
    }
  }
  // The inner block has closed the stream by now. If the rename fails, an earlier entry stays as
  // it was.
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

bool RemoveAutostartEntry(std::string_view name) {
  if (!PlainName(name)) return false;
  return ::unlink(EntryPath(name).c_str()) == 0;
}

std::optional<std::string> ReadAutostartEntry(std::string_view name) {
  if (!PlainName(name)) return std::nullopt;
  std::ifstream in(EntryPath(name), std::ios::binary);
  if (!in) return std::nullopt;
  bool in_entry = false;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line.front() == '[') {
      // Each group header switches this anew, so an Exec line of another group, such as a desktop
      // action, is passed over. The first one in the main group wins.
      in_entry = line == "[Desktop Entry]";
      continue;
    }
    if (in_entry && line.rfind("Exec=", 0) == 0) return UnescapeExec(std::string_view(line).substr(5));
  }
  return std::nullopt;
}

}  // namespace platform
