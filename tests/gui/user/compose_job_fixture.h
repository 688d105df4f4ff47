// A data folder's account, recipients list (a text file) and one job for the compose window, as the compose demo
// and the compose benchmark prepare them.
#pragma once

#include <string>
#include <vector>

namespace compose_fixture {

struct JobShape {
  std::string sender_name;
  std::string people;  // the list's file: the header "Email Address,Customer Name" and a line a person
  std::string job_name;
  std::string subject;
  std::string charset;  // "" keeps the job's default
  std::vector<std::string> attachments;
  std::vector<std::string> xfield_names, xfield_values;
  std::string text_body, html_body;
};

bool WriteBytes(const std::string& path, const std::string& bytes);

// Stores the account "Office", the list "People" on folder/people.txt and the job with its HTML and text bodies, in
// the data folder already set; the job's number.
int StoreComposeJob(const std::string& folder, const JobShape& shape);

}  // namespace compose_fixture
