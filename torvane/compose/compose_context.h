// What the compose window shares with its pages, and the seams through which it reaches the windows it opens but
// does not own (the account, list and mailbox editors and wizards, the preview, the link and import dialogs) and the
// two pages that come from the HTML editor's library (the HTML body page and the mailing test page).
#pragma once

#include "torvane/compose/compose_files.h"
#include "torvane/dialogs/background_call.h"

#include "platform/ui/dialog.h"

#include <functional>
#include <memory>
#include <string>

namespace torvane {
struct JobRecord;
struct JobMessageRecord;
}  // namespace torvane

namespace torvane::compose {

struct ComposeContext {
  int job_no = 0;
  bool read_only = false;  // the job was not composing when the window opened
  ComposeFiles files;
  // The job and its message as the window holds them now (the bodies as last saved); false when a field is invalid.
  std::function<bool(JobRecord& job, JobMessageRecord& message)> window_message;
};

// The dialogs the compose window runs. An empty hook behaves as a dialog the user cancelled.
struct ComposeHooks {
  std::function<int()> new_account;                // the new account's number, 0 when none was made
  // The account editor on the account (0: a new one): the account's number after OK, 0 when cancelled. The
  // program's account editor when empty.
  std::function<int(int account_no)> edit_account;
  std::function<int()> new_list;                   // the new list's number, 0 when none was made
  std::function<bool(int list_no, int list_type)> edit_list;
  std::function<CString(int pop3_no)> edit_pop3;   // the mailbox's address after OK, "" otherwise
  std::function<void(int job_no)> preview;
  // The subscribe (kind 1) or unsubscribe (kind 0) link's HTML, "" when cancelled.
  std::function<CString(int job_no, int kind, const CString& mailbox)> scribe_link;
  std::function<void()> import;
};

// The page that edits the HTML body (tab "HTML Message").
class ComposeHtmlBody {
 public:
  virtual ~ComposeHtmlBody() = default;
  // Creates the page as a child dialog of the compose window; it loads the HTML working copy.
  virtual BOOL CreatePage(CWnd* compose, const ComposeContext& context) = 0;
  virtual CWnd& PageWindow() = 0;
  // The bytes of the body file: the document (or the source text in source view) in the charset it declares, as
  // the page itself writes its working copy. A document still loading gives the working copy it loads.
  virtual std::string BodyBytes(bool clear_modified) = 0;
  // The body changed since it was loaded or last saved.
  virtual bool IsModified() = 0;
  // After a save: shows the working copy again, unmodified.
  virtual void ReloadWorkingCopy() = 0;
  virtual void ClearBody(const CString& charset) = 0;
  virtual void ChangeCharset(const CString& charset) = 0;
  // ID_COMPOSE_COPY, ID_COMPOSE_CUT, ID_COMPOSE_PASTE or ID_COMPOSE_UNDO on the body.
  virtual void EditCommand(UINT command) = 0;
  // Text (a merge field) at the caret, replacing the selection; link HTML likewise.
  virtual void InsertText(const CString& text) = 0;
  virtual void InsertHtml(const CString& html) = 0;
  virtual HWND FocusControl() = 0;
};

// The mailing test page (tab "Mailing Test").
class ComposeTestPage {
 public:
  virtual ~ComposeTestPage() = default;
  virtual BOOL CreatePage(CWnd* compose, const ComposeContext& context) = 0;
  virtual CWnd& PageWindow() = 0;
  // Loads the list and shows its first recipient as the target.
  virtual void ReloadRecipients(int list_no) = 0;
  // The read of the list's source a step or a load makes, on a thread of its own while the window answers.
  virtual BackgroundCall& RecipientRead() = 0;
  virtual HWND FocusControl() = 0;
};

// The pages the window is built with (compose_page_factory.cpp): the HTML editor's page and the mailing test page.
std::unique_ptr<ComposeHtmlBody> MakeHtmlBodyPage();
std::unique_ptr<ComposeTestPage> MakeTestPage();

}  // namespace torvane::compose

namespace torvane::compose {

// Sent by the mail-settings page to the compose window when its From switch is set: the window puts the chosen
// account's sender into the From text.
inline constexpr UINT kRefreshAutoFromMessage = WM_APP + 0x124;

}  // namespace torvane::compose
