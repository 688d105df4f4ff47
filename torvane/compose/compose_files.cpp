/*
 * Names a job's body files and moves their content between templates, stored bodies and working
 * copies. ComposeFilesOf builds the paths once, and the other functions take that struct and hold
 * no state. Content flows from template to job body to working copy when the window opens, and
 * ResetUnusedBody sends a template back over a job body afterwards.
 */
#include "torvane/compose/compose_files.h"

#include "platform/file_bytes.h"
#include "torvane/core/program/paths.h"
#include "torvane/core/store/data_folder.h"
#include "torvane/core/text/charset.h"
#include "torvane/core/text/text_format.h"

#include "platform/file_io.h"

namespace torvane::compose {
namespace {

// Clears the buffer on failure, so BlankHtml yields an empty text when the template cannot be
// read.
bool ReadFileBytes(const std::string& path, std::string* bytes) {
  if (platform::ReadFileBytes(path, bytes) == 0) return true;
  bytes->clear();
  return false;
}

// Replaced whole: a write the disk does not take leaves the file as it was, never emptied.
bool WriteFileBytes(const std::string& path, std::string_view bytes) { return platform::ReplaceFileBytes(path, bytes); }

// The target is written only after a full read, so a missing source leaves it untouched.
bool CopyFileBytes(const std::string& from, const std::string& to) {
  std::string bytes;
  return ReadFileBytes(from, &bytes) && WriteFileBytes(to, bytes);
}

bool FileIsThere(const std::string& path) {
  platform::FileInfo info;
  return platform::PathInfo(path, &info) == 0 && info.is_regular;
}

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

std::string BlankHtml(const ComposeFiles& files) {
  std::string html;
  ReadFileBytes(files.blank_html, &html);
  return ReplaceAll(html, "[%Charset%]", DefaultCharset());
}

bool PrepareWorkingCopies(const ComposeFiles& files) {
  if (!FileIsThere(files.job_text)) CopyFileBytes(files.blank_text, files.job_text);
  if (!FileIsThere(files.job_html) && FileIsThere(files.blank_html)) WriteFileBytes(files.job_html, BlankHtml(files));
  // When the job's body cannot be copied, an empty file replaces any working copy left from an
  // earlier opening. The HTML takes this path when both the job's body and its template are
  // missing.
  const bool text = CopyFileBytes(files.job_text, files.working_text) || WriteFileBytes(files.working_text, "");
  const bool html = CopyFileBytes(files.job_html, files.working_html) || WriteFileBytes(files.working_html, "");
  return text && html;
}

void ResetUnusedBody(const ComposeFiles& files, int stored_format) {
  if (stored_format == 0) CopyFileBytes(files.blank_text, files.job_text);
  // The template is checked first because BlankHtml would otherwise return an empty text and wipe
  // the body.
  if (stored_format == 1 && FileIsThere(files.blank_html)) WriteFileBytes(files.job_html, BlankHtml(files));
}

// The job's own bodies are not in this list and stay.
void RemoveWorkingFiles(const ComposeFiles& files) {
  for (const std::string* path : {&files.working_text, &files.working_html, &files.encoded}) platform::RemoveFile(*path);
}

}  // namespace torvane::compose
