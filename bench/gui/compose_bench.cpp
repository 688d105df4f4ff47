// The compose window opening and saving a job with a 1 MB HTML body, a 1 MB text body and 10 attachments of
// 100 KB, against the core's own load and save of that job (the job's records, both bodies, the attachments'
// sizes) in the same run. Aim: the window adds under 300 ms to each.
#include "tests/gui/user/compose_job_fixture.h"
#include "torvane/compose/compose_dlg.h"
#include "torvane/core/program/paths.h"
#include "torvane/core/store/data_folder.h"
#include "torvane/core/store/job_file.h"
#include "torvane/resource/resource.h"
#include "platform/text_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// An odd count leaves one true middle: with 7 times, Median takes index 3, with three values on
// either side.
constexpr int kRuns = 7;
constexpr size_t kBodyBytes = 1 << 20;
constexpr int kAttachments = 10;
constexpr double kAimMs = 300;

// The clock is read inside the call, so it has to be called directly after the step being timed.
double Ms(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Sorts its own copy, so the caller's times keep their run order. The list must not be empty, and
// an even count would give the upper of the two middle values.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

using compose_fixture::WriteBytes;

// A body of paragraphs with some non-ASCII text, about `bytes` long.
std::string Body(size_t bytes, bool html) {
  std::string body = html ? "<html><body>\r\n" : "";
  // Whole paragraphs are added until the size is reached, so the result runs over by less than one
  // paragraph, plus the closing tags for HTML. The size counts bytes, not characters.
  while (body.size() < bytes) {
    body += html ? "<p>Dear (%Customer Name%), Grüße from [%Company%]: the spring offer.</p>\r\n"
                 : "Dear (%Customer Name%), Grüße from [%Company%]: the spring offer.\r\n";
  }
  if (html) body += "</body></html>\r\n";
  return body;
}

// The job as the core loads it for sending: its records, both bodies and the attachments' sizes.
void CoreLoad(int job_no, torvane::JobRecord& job, torvane::JobMessageRecord& message, std::string& text,
              std::string& html) {
  torvane::LoadJob(job_no, &job);
  // The message record has to be loaded before the bodies, because it holds their paths.
  torvane::LoadJobMessage(job_no, &message);
  text = platform::ReadTextFile(message.MailText);
  html = platform::ReadTextFile(message.MailHtml);
  for (const std::string& path : message.Attachments) {
    // The result is dropped: only the cost of looking up each attachment counts.
    torvane::FileInfoRecord info;
    torvane::GetFileInfo(path, info);
  }
}

void CoreSave(torvane::JobRecord& job, const torvane::JobMessageRecord& message, const std::string& text,
              const std::string& html) {
  // The bodies go back to the paths in the message record, so it must be one that CoreLoad has
  // filled.
  platform::WriteTextFile(2, false, message.MailText, text);
  platform::WriteTextFile(0, false, message.MailHtml, html);
  torvane::SaveJob(job);
  torvane::SaveJobMessage(message);
}

}  // namespace

int main() {
  const std::string folder = "/tmp/torvane-compose-bench-" + std::to_string(getpid());
  mkdir(folder.c_str(), 0755);
  // The data folder has to be set before its subfolders are prepared and the job is stored in it.
  torvane::SetDataFolder(folder);
  if (!torvane::PrepareDataSubFolders()) return 2;
  // The program index file's charsets and the body templates, as beside the program.
  const std::string index = torvane::ProgramPath(".dbi");
  WriteBytes(index, "[Charset]\r\nutf-8=Universal Alphabet (UTF-8)\r\niso-8859-1=Western Alphabet\r\n");
  mkdir(torvane::ProgramPath("", "resource").c_str(), 0755);
  // The presence of blank.txt stands for both templates: if it is there, neither is written.
  struct stat info {};
  if (stat(torvane::ProgramPath("blank.txt", "resource").c_str(), &info) != 0) {
    WriteBytes(torvane::ProgramPath("blank.txt", "resource"), "");
    WriteBytes(torvane::ProgramPath("blank.htm", "resource"), "<html><body></body></html>");
  }

  compose_fixture::JobShape shape;
  shape.sender_name = "Ann";
  shape.people = "bo@example.test,Bo\r\n";
  shape.job_name = "Big";
  shape.subject = "Spring offer";
  for (int i = 0; i < kAttachments; ++i) {
    const std::string path = folder + "/attachment" + std::to_string(i) + ".bin";
    // Each attachment is 102,400 bytes of one letter, from 'a' for the first to 'j' for the tenth.
    WriteBytes(path, std::string(100 * 1024, static_cast<char>('a' + i)));
    shape.attachments.push_back(path);
  }
  shape.text_body = Body(kBodyBytes, false);
  shape.html_body = Body(kBodyBytes, true);
  const int job_no = compose_fixture::StoreComposeJob(folder, shape);

  std::vector<double> core_load, core_save, window_open, window_save;
  // Core and window are timed in turn within each run, so a slow spell of the machine tends to
  // fall on both.
  for (int run = 0; run < kRuns; ++run) {
    torvane::JobRecord loaded;
    torvane::JobMessageRecord loaded_message;
    std::string text, html;
    auto start = std::chrono::steady_clock::now();
    CoreLoad(job_no, loaded, loaded_message, text, html);
    core_load.push_back(Ms(start));
    start = std::chrono::steady_clock::now();
    CoreSave(loaded, loaded_message, text, html);
    core_save.push_back(Ms(start));

    torvane::compose::CDlgCompose window;
    // Set ahead of the clock, so that the opening time covers Create alone.
    window.m_nJobNo = job_no;
    start = std::chrono::steady_clock::now();
    if (!window.Create(IDD_COMPOSE, nullptr)) return 3;
    window_open.push_back(Ms(start));
    ::SetDlgItemTextW(window.m_hWnd, IDC_COMPOSE_SUBJECT, CString::Formatted(L"Spring offer %d", run));
    // The clock restarts after the subject is changed, which keeps that edit out of both window
    // times.
    start = std::chrono::steady_clock::now();
    const BOOL saved = window.SaveComposeJob();
    window_save.push_back(Ms(start));
    // A failed save ends the program here, so its time never reaches a median.
    if (!saved) return 4;
    window.DestroyWindow();
    DeleteTempObjects();
  }

  const double load = Median(core_load), save = Median(core_save);
  const double open = Median(window_open), stored = Median(window_save);
  std::printf("compose window, job with a 1 MB HTML body, a 1 MB text body and %d attachments of 100 KB "
              "(median of %d runs)\n", kAttachments, kRuns);
  // The added time is the difference of two medians, not the median of the differences: 40 ms and
  // 250 ms give 210 ms.
  std::printf("  core load   %8.1f ms   window open  %8.1f ms   window adds %8.1f ms\n", load, open, open - load);
  std::printf("  core save   %8.1f ms   window save  %8.1f ms   window adds %8.1f ms\n", save, stored, stored - save);
  const bool within = open - load < kAimMs && stored - save < kAimMs;
  std::printf("  aim: the window adds under %.0f ms to each: %s\n", kAimMs, within ? "met" : "NOT met");

  std::remove(index.c_str());
  std::string command = "rm -rf '" + folder + "'";
  // The removal is the left operand of &&, so it runs even when the aim is missed. Exit code 0
  // needs both a successful removal and the aim met.
  return std::system(command.c_str()) == 0 && within ? 0 : 1;
}
