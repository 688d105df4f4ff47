// The files the compose window works on: the job's bodies (jobs/n.txt, jobs/n.htm), the window's working copies of
// them and the encoded preview (misc/n.txt, misc/n.htm, misc/n.eml), and the program's empty-body templates.
// Paths are the core's (UTF-8); texts are written in the core's code page, which is UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace torvane::compose {

struct ComposeFiles {
  std::string job_file;      // jobs/n.job
  std::string job_text;      // jobs/n.txt
  std::string job_html;      // jobs/n.htm
  std::string working_text;  // misc/n.txt
  std::string working_html;  // misc/n.htm
  std::string encoded;       // misc/n.eml
  std::string blank_text;    // resource/blank.txt beside the program
  std::string blank_html;    // resource/blank.htm
};

ComposeFiles ComposeFilesOf(int job_no);

// The empty HTML body: the template with the program's charset filled in.
std::string BlankHtml(const ComposeFiles& files);

// A body the job lacks is made from its template first; then both bodies are copied over the working copies.
// False when a working copy cannot be written.
bool PrepareWorkingCopies(const ComposeFiles& files);

// After closing: the body that the stored format does not use goes back to its template (format 0 HTML only resets
// the text body, 1 text only the HTML body, 2 resets nothing).
void ResetUnusedBody(const ComposeFiles& files, int stored_format);

// Deletes the working copies and the encoded preview.
void RemoveWorkingFiles(const ComposeFiles& files);

}  // namespace torvane::compose
