/*
 * Stores a small data set for the compose window: an account, a recipients list over a text file,
 * and a job whose message and bodies come from the caller's shape. The job is saved before its
 * message and bodies, because its number keys the message record and names both body files.
 */
#include "tests/gui/user/compose_job_fixture.h"
#include "tests/support/account_builder.h"

#include "torvane/core/store/account_file.h"
#include "torvane/core/store/job_file.h"
#include "torvane/core/store/recipients_list_file.h"

#include <cstdio>

namespace compose_fixture {

bool WriteBytes(const std::string& path, const std::string& bytes) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose flushes what is still buffered, so a full disk may show only here. It comes first in
  // the condition so that a short write still closes the file.
  return std::fclose(file) == 0 && written;
}

int StoreComposeJob(const std::string& folder, const JobShape& shape) {
  test::AccountBuilder("Office").Sender(shape.sender_name, "ann@example.test").Save();
  WriteBytes(folder + "/people.txt", "Email Address,Customer Name\r\n" + shape.people);
  torvane::RecipientsListSettings list;
  list.RcptlistName = "People";
  list.TargetFile = folder + "/people.txt";
  list.FieldEmail = "Email Address";
  list.FieldName = "Customer Name";
  torvane::SaveRecipientsList(list);
  torvane::JobRecord job;
  job.JobName = shape.job_name;
  torvane::SaveJob(job);
  torvane::JobMessageRecord message;
  // Read before it is changed, so fields not set below keep their loaded values, as does Charset
  // when the shape's is empty.
  torvane::LoadJobMessage(job.JobNo, &message);
  message.Subject = shape.subject;
  message.MailType = torvane::kMailHtmlAndText;
  if (!shape.charset.empty()) message.Charset = shape.charset;
  message.Attachments = shape.attachments;
  message.XFieldNames = shape.xfield_names;
  message.XFieldValues = shape.xfield_values;
  torvane::SaveJobMessage(message);
  WriteBytes(torvane::JobFilePath(job.JobNo, ".txt"), shape.text_body);
  WriteBytes(torvane::JobFilePath(job.JobNo, ".htm"), shape.html_body);
  return job.JobNo;
}

}  // namespace compose_fixture
