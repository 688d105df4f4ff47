// One job's message made ready for one recipient: the sender and recipient header texts, the merge fields in the
// headers, extra header fields and both bodies, and the personalised bodies written to files of their own.
//
// Two kinds of merge field: "[%Name%]", a global field of the store index file, the same for every recipient; and
// "(%Name%)", a column of the recipients list, read from the recipient's "<address>*Fields" section of the job's
// report, or from the job file's Preview section when no address is given.
#pragma once

#include "torvane/core/store/job_file.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace torvane {

struct AccountRecord;
struct RecipientEntry;

// What every recipient's message of a job shares: the job's message with the text of its body files read in, and the
// global merge fields. A send worker reads it once per run instead of reading the same files for every message.
struct JobMessageTemplate {
  JobMessageRecord message;
  std::vector<std::pair<std::string, std::string>> global_fields;
};

// Where a personalised message and its bodies are written, in place of the files named after the recipient (files
// in memory, kept by a send worker for its run; the preview's own files). With bodies_as_text, a body the library
// reads the same from a text as from a file is handed over as that text instead of being written to its file; a
// window that shows the body from its file leaves it false. An empty eml: the library keeps the encoded message.
struct MessagePaths {
  std::string eml, txt, htm;
  bool bodies_as_text = false;
};

// Kinds of body file: the plain-text body is written in UTF-8 with its mark, the HTML body in the code page.
inline constexpr int kWriteUtf8 = 2;
inline constexpr int kWriteCodePage = 0;

// The text the library reads back from a body file written in the kind, when it can be told without the file: the
// text with each line end (CR LF, CR or LF) as CR LF. Nothing for a text that a file changes in other ways (malformed
// UTF-8 in a UTF-8 file, first bytes that read as a byte-order mark in a code-page file), for one that holds a NUL,
// and for an empty HTML body (the library takes an empty HTML text for a blank page, an empty file for nothing).
std::optional<std::string> BodyAsRead(int kind, std::string_view text);
// The same into read, whose room the caller keeps (text must not lie in it); false, with read as it was, for nothing.
bool BodyAsRead(int kind, std::string_view text, std::string& read);

// Personalises the message for the address; an empty address prepares the job's preview instead (files in `misc`,
// named by the job number alone). A message whose JobNo is 0 is loaded from the job first. Afterwards MessageFile is
// the ".eml" path, the bodies lie beside it (".txt", ".htm") and TextFromFile and HtmlFromFile are 1. 0 when the
// message cannot be loaded (nothing else is done), else 1.
int PrepareRecipientMessage(int job_no, JobMessageRecord& message, const AccountRecord& account,
                            std::string_view address);

// Reads the job's message, its body files and the global merge fields; 0 when the message cannot be loaded.
int LoadJobMessageTemplate(int job_no, JobMessageTemplate& out);
// The same as the function above with a copy of the template's message, and its global fields instead of the store's.
// With paths, the message and its bodies go there, or a body stays in the message as the text read back from its
// file would be (its FromFile flag 0). 0 when a personalised body could not be written (a full disk),
// with that file's path in unwritten; else 1. recipient: the address's report entry when the caller read it already,
// else it is read here.
int PrepareRecipientMessage(const JobMessageTemplate& shared, JobMessageRecord& message, const AccountRecord& account,
                            std::string_view address, std::string* unwritten = nullptr,
                            const MessagePaths* paths = nullptr, const RecipientEntry* recipient = nullptr);

// Deletes the bodies PrepareRecipientMessage wrote beside the message file (".txt" and ".htm" of MessageFile).
void RemoveRecipientBodies(const JobMessageRecord& message);

// Replaces every merge field in the text: the global fields first, then the recipient's fields (of the address, or of
// the job's preview when the address is empty). Placeholders of fields that do not exist stay as they are.
void MergeFields(int job_no, std::string& text, std::string_view address);

}  // namespace torvane
