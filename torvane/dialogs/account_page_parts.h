// The controls of an account's sender, SMTP and advanced pages, shared by the editor's tabbed pages and the
// new-account wizard's pages: the same ids on both, attached and exchanged with the page's fields the same way.
#pragma once

#include "platform/ui/common_controls.h"
#include "platform/ui/controls.h"
#include "torvane/controls/small/edit_prompt.h"
#include "torvane/controls/small/foo_button.h"
#include "torvane/dialogs/account_fields.h"

class CDataExchange;

struct SenderControls {
  CXEditPrompt name, address, reply_to, helo;
  // The prompted field of a control id, or null.
  CXEditPrompt* Field(int control_id);
  void Exchange(CDataExchange* dx, SenderFields& fields);
  // The hints; the two optional fields in the muted grey.
  void SetUpHints();
};

struct SmtpControls {
  CXEditPrompt server, mailbox, login, password;
  CXEditPrompt* Field(int control_id);
  void Exchange(CDataExchange* dx, SmtpFields& fields);
  void SetUpHints();
  // Login and password are typed only when the server asks for them.
  void EnableLogin(const SmtpFields& fields);
};

struct AdvancedControls {
  CComboBox bounced_to;
  CExtFooButton add_mailbox;
  // One per advanced number, in the order of AdvancedNumberRules.
  CSpinButtonCtrl spins[kAdvancedNumberCount];
  void Exchange(CDataExchange* dx, AdvancedFields& fields);
  // The spins with their fields and ranges, the "+" button's picture, the POP3 mailboxes in the combo. Before the
  // page's first exchange: taking a range would move the values shown.
  void SetUp(CWnd* page);
  // The picture of the "+" button.
  void ShowAddPicture();
  // "+": the POP3 mailbox editor for the mailbox of the bounced-to address (a new one preset with the address and
  // its domain as server). After OK the mailbox's address becomes the bounced-to text, and a new mailbox joins the
  // list. The fields must hold what the page shows; the caller shows them again. Returns the number of a mailbox it
  // created, else 0.
  int EditBounceMailbox(CWnd* page, AdvancedFields& fields);
};

// The two delivery methods, in the order of their index.
void AddMethodChoices(CComboBox& list);
