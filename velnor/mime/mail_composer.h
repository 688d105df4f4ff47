// The MIME message of a mail record's fields: trace, identity and date fields, the text and HTML parts, the images
// the HTML refers to and the attachments.
#pragma once

#include "velnor/mail_record.h"
#include "velnor/mime/mime_message.h"

#include <string>

namespace velnor {

// Fills an empty message from the fields. Body files are read here; files that cannot be read leave the texts
// of the record, attachment and image files that cannot be read are left out.
void ComposeMail(MailFields fields, CMime::CMimeMessage& message);

void SetDateField(CMime::CMimeMessage& message);
void SetMessageIdField(CMime::CMimeMessage& message);
// Appends the file to the body as a base64 part; false (and no part) when it is no readable file. The name is the
// file's name as given to the parameters, in the charset. A part with a Content-ID is an image shown inline.
bool AddAttachmentPart(CMime::CMimeBody& body, const std::string& path, const std::string& name,
                       const std::string& charset, const std::string& content_id);

// The file-name part of a path ("/" or "\" before it).
std::string FileNameOf(const std::string& path);

}  // namespace velnor
