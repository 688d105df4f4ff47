#include "torvane/compose/compose_files.h"

#include "platform/file_bytes.h"
#include "torvane/core/program/paths.h"
#include "torvane/core/store/data_folder.h"
#include "torvane/core/text/charset.h"
#include "torvane/core/text/text_format.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

namespace torvane::compose {
namespace {

// POSIX stdio: std::filesystem built by wineg++ works on Windows paths and is not used here.
struct FileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<FILE, FileCloser>;

}  // namespace

ComposeFiles ComposeFilesOf(int job_no) {
  ComposeFiles files;
  files.job_file = DataFilePath("", ".job", job_no, kJobsFolder);
  files.job_text = DataFilePath("", ".txt", job_no, kJobsFolder);
  files.job_html = DataFilePath("", ".htm", job_no, kJobsFolder);
  files.working_text = DataFilePath("", ".txt", job_no, kMiscFolder);
  files.working_html = DataFilePath("", ".htm", job_no, kMiscFolder);
  files.encoded = DataFilePath("", ".eml", job_no, kMiscFolder);
  files.blank_text = ProgramPath("blank.txt", "resource");
  files.blank_html = ProgramPath("blank.htm", "resource");
  return files;
}

bool ReadFileBytes(const std::string& path, std::string* bytes) {
  bytes->clear();
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) return false;
  char buffer[65536];
  for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0;) bytes->append(buffer, got);
  return !std::ferror(file.get());
}

// Replaced whole: a write the disk does not take leaves the file as it was, never emptied.
bool WriteFileBytes(const std::string& path, std::string_view bytes) { return platform::ReplaceFileBytes(path, bytes); }

bool CopyFileBytes(const std::string& from, const std::string& to) {
  std::string bytes;
  return ReadFileBytes(from, &bytes) && WriteFileBytes(to, bytes);
}

bool FileIsThere(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string BlankHtml(const ComposeFiles& files) {
  std::string html;
  ReadFileBytes(files.blank_html, &html);
  return ReplaceAll(html, "[%Charset%]", DefaultCharset());
}

bool PrepareWorkingCopies(const ComposeFiles& files) {
  if (!FileIsThere(files.job_text)) CopyFileBytes(files.blank_text, files.job_text);
  if (!FileIsThere(files.job_html) && FileIsThere(files.blank_html)) WriteFileBytes(files.job_html, BlankHtml(files));
  const bool text = CopyFileBytes(files.job_text, files.working_text) || WriteFileBytes(files.working_text, "");
  const bool html = CopyFileBytes(files.job_html, files.working_html) || WriteFileBytes(files.working_html, "");
  return text && html;
}

void ResetUnusedBody(const ComposeFiles& files, int stored_format) {
  if (stored_format == 0) CopyFileBytes(files.blank_text, files.job_text);
  if (stored_format == 1 && FileIsThere(files.blank_html)) WriteFileBytes(files.job_html, BlankHtml(files));
}

void RemoveWorkingFiles(const ComposeFiles& files) {
  ::unlink(files.working_text.c_str());
  ::unlink(files.working_html.c_str());
  ::unlink(files.encoded.c_str());
}

}  // namespace torvane::compose
