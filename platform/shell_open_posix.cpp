#include "platform/shell_open.h"

#include "platform/text.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace platform {
namespace {

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  ~FileDescriptor() { Reset(); }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  void Reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

class SpawnActions {
 public:
  SpawnActions() { posix_spawn_file_actions_init(&actions_); }
  ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

// Starts the program (searched on PATH unless it holds a "/") with standard input from /dev/null and standard output
// to stdout_fd when that is given. Returns the child's id, or -1 with the error in *error.
pid_t Spawn(const std::vector<std::string>& args, int stdout_fd, int* error) {
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  SpawnActions actions;
  posix_spawn_file_actions_addopen(actions.get(), 0, "/dev/null", O_RDONLY, 0);
  if (stdout_fd >= 0) posix_spawn_file_actions_adddup2(actions.get(), stdout_fd, 1);
  pid_t pid = -1;
  *error = posix_spawnp(&pid, argv[0], actions.get(), nullptr, argv.data(), environ);
  return *error == 0 ? pid : -1;
}

// The child's exit code; -1 when it did not exit normally.
int Wait(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs the program and returns what it wrote to standard output; "" when it cannot run or fails.
std::string RunAndRead(const std::vector<std::string>& args) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return {};
  FileDescriptor read_end(fds[0]);
  FileDescriptor write_end(fds[1]);
  int error = 0;
  pid_t pid = Spawn(args, write_end.get(), &error);
  write_end.Reset();
  if (pid < 0) return {};
  std::string output;
  char buffer[512];
  for (;;) {
    ssize_t n = ::read(read_end.get(), buffer, sizeof buffer);
    if (n > 0) {
      output.append(buffer, static_cast<size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  return Wait(pid) == 0 ? output : std::string();
}

std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// A desktop-entry string value with its escapes undone.
std::string UnescapeDesktopString(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    char next = text[++i];
    switch (next) {
      case 's': out += ' '; break;
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      default: out += next; break;
    }
  }
  return out;
}

// The Exec command of a desktop entry, looked up by its id in the applications folders of the XDG data folders.
std::string DesktopEntryCommand(std::string_view id) {
  if (id.empty() || id.find('/') != std::string_view::npos) return {};
  std::vector<std::string> folders;
  std::string data_home = EnvironmentValue("XDG_DATA_HOME");
  folders.push_back(data_home.empty() || data_home[0] != '/' ? EnvironmentValue("HOME") + "/.local/share" : data_home);
  std::string data_dirs = EnvironmentValue("XDG_DATA_DIRS");
  if (data_dirs.empty()) data_dirs = "/usr/local/share:/usr/share";
  for (size_t start = 0; start <= data_dirs.size();) {
    size_t colon = data_dirs.find(':', start);
    if (colon == std::string::npos) colon = data_dirs.size();
    if (colon > start) folders.push_back(data_dirs.substr(start, colon - start));
    start = colon + 1;
  }
  for (const std::string& folder : folders) {
    std::ifstream in(folder + "/applications/" + std::string(id), std::ios::binary);
    if (!in) continue;
    bool in_entry = false;
    for (std::string line; std::getline(in, line);) {
      std::string_view text = TrimBlanksAndLineBreaks(line);
      if (!text.empty() && text.front() == '[') {
        in_entry = text == "[Desktop Entry]";
      } else if (in_entry && text.substr(0, 4) == "Exec") {
        std::string_view rest = TrimBlanksAndLineBreaks(text.substr(4));
        if (!rest.empty() && rest.front() == '=') return UnescapeDesktopString(TrimBlanksAndLineBreaks(rest.substr(1)));
      }
    }
  }
  return {};
}

// The default web browser's command: the first entry of $BROWSER, else the desktop's default browser.
std::string BrowserCommand() {
  std::string browser = EnvironmentValue("BROWSER");
  for (size_t start = 0; start < browser.size();) {
    size_t colon = browser.find(':', start);
    if (colon == std::string::npos) colon = browser.size();
    std::string_view entry = TrimBlanksAndLineBreaks(std::string_view(browser).substr(start, colon - start));
    if (!entry.empty()) return std::string(entry);
    start = colon + 1;
  }
  std::string id(TrimBlanksAndLineBreaks(RunAndRead({"xdg-settings", "get", "default-web-browser"})));
  return DesktopEntryCommand(id);
}

// The command up to its first placeholder for the address (and the double quote that opens it), without trailing
// blanks.
std::string_view CutAtPlaceholder(std::string_view command) {
  for (size_t i = 0; i + 1 < command.size(); ++i) {
    if (command[i] != '%') continue;
    char code = command[i + 1];
    if (code == '%') {
      ++i;
      continue;
    }
    if (std::string_view("1suUfF").find(code) == std::string_view::npos) continue;
    size_t cut = i > 0 && command[i - 1] == '"' ? i - 1 : i;
    return TrimBlanksAndLineBreaks(command.substr(0, cut));
  }
  return TrimBlanksAndLineBreaks(command);
}

// Words of a command line: separated by blanks, double quotes group a word, and inside them a backslash takes the
// next character as it is. A "%%" stands for one "%".
std::vector<std::string> SplitCommand(std::string_view command) {
  std::vector<std::string> words;
  std::string word;
  bool in_word = false, quoted = false;
  for (size_t i = 0; i < command.size(); ++i) {
    char c = command[i];
    if (quoted) {
      if (c == '"') {
        quoted = false;
      } else {
        if (c == '\\' && i + 1 < command.size()) c = command[++i];
        word += c;
      }
    } else if (c == ' ' || c == '\t') {
      if (in_word) words.push_back(std::move(word));
      word.clear();
      in_word = false;
    } else {
      in_word = true;
      if (c == '"') {
        quoted = true;
      } else {
        if (c == '%' && i + 1 < command.size() && command[i + 1] == '%') ++i;
        word += c;
      }
    }
  }
  if (in_word) words.push_back(std::move(word));
  return words;
}

// A text that starts with "-" would be read as an option; as a relative path it means the same file.
std::string AsArgument(std::string_view target) {
  return target.front() == '-' ? "./" + std::string(target) : std::string(target);
}

// Starts the words plus the address in the background through a shell that only passes its arguments on, so the
// browser may run as long as it likes. 127 from the shell: the program was not found.
int StartBrowser(std::vector<std::string> words, const std::string& address) {
  if (words.empty()) return kShellFailed;
  std::vector<std::string> args = {
      "/bin/sh", "-c",
      "command -v \"$1\" >/dev/null 2>&1 || exit 127; \"$@\" </dev/null >/dev/null 2>&1 & exit 0", "torvane-open"};
  for (std::string& word : words) args.push_back(std::move(word));
  args.push_back(address);
  int error = 0;
  pid_t pid = Spawn(args, -1, &error);
  if (pid < 0) return error == ENOENT ? kShellNotFound : kShellFailed;
  int code = Wait(pid);
  if (code == 0) return kShellOpenStarted;
  return code == 127 ? kShellNotFound : kShellFailed;
}

}  // namespace

int ShellOpenUrl(std::string_view target, int flag) {
  (void)flag;  // xdg-open has one way of opening
  if (target.empty()) return kShellOpenEmpty;
  std::string argument = AsArgument(target);
  int error = 0;
  pid_t pid = Spawn({"xdg-open", argument}, -1, &error);
  int answer = kShellFailed;
  if (pid < 0) {
    answer = error == ENOENT ? kShellNotFound : kShellFailed;
  } else {
    answer = Wait(pid) == 0 ? kShellOpenDone : kShellNoAssociation;
  }
  if (answer > 32) return answer;
  std::string command = BrowserCommand();
  if (command.empty()) return answer;
  return StartBrowser(SplitCommand(CutAtPlaceholder(command)), argument);
}

}  // namespace platform
