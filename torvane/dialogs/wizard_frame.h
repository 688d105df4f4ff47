// The frame every wizard of the program shares: the pages' body font and the step captions' title font, the sheet's
// buttons arranged and captioned from the wizard's language section, each page's common start (font, translation,
// header bar, HTML text) and its activation by its place in the wizard, and Finish taken as the sheet's command.
#pragma once

#include "platform/ui/property_sheet.h"
#include "torvane/controls/html_text/pp_html_static.h"
#include "torvane/controls/bars/vista_bar.h"

#include <string>
#include <vector>

// The two fonts are made on first use and kept for the program's run: every page of every wizard shares them.
HFONT WizardPageFont();
HFONT WizardTitleFont();

// Gives each direct child of the page the page font (with redraw).
void SetWizardPageFont(CWnd* page);
// Gives the title font to the page's children with the first two ids (those that exist) and, unless it is 0, the
// third. A null page does nothing.
void SetWizardTitleFont(int first_id, int second_id, int third_id, CWnd* page);

// A wizard: its caption and buttons translated from its language section; Back, Next or OK, and Cancel take the
// places of Next, Cancel and Help (hidden). Finish runs FinishWizard; the run ends with IDOK when it passes.
class CWizardSheet : public CPropertySheet {
 public:
  CWizardSheet(const WCHAR* caption, std::string language_section, CWnd* parent = nullptr);

  // The system captions a wizard with the title of the page it shows, at each page: every page is given its title
  // (its template's caption, or the sheet's when it has none) translated in the sheet's section before the run.
  INT_PTR DoModal() override;

 protected:
  BOOL OnInitDialog() override;
  // The wizard's checks, then its work (storing, or keeping values for the caller). False keeps the sheet open on
  // the page the failing check activated.
  virtual bool FinishWizard() = 0;
  void OnFinishCommand();

  DECLARE_MESSAGE_MAP()

 private:
  CString english_caption_;
  // The pages' translated titles; the system reads them when it makes the sheet.
  std::vector<CString> page_titles_;
};

// Where a page stands decides the buttons it shows when it becomes active.
enum class WizardPlace { kFirst, kMiddle, kLast };

// A wizard page: its common start in OnInitDialog (derived pages call it first, then do their own steps) and the
// activation rule of its place. Pages with a rule of their own override OnSetActive.
class CWizardPage : public CPropertyPage {
 public:
  // The section is the page's class name without the leading "C".
  CWizardPage(UINT template_id, std::string language_section, WizardPlace place);

  BOOL OnSetActive() override;

  // Attached in the common start when the template holds them (header bar 1124, HTML text 1000).
  CVistaBar m_ctrlHeaderBar;
  CPPHtmlStatic m_ctrlHtmlText;

 protected:
  // Page font (the page was translated from its section as it was initialised), the base initialisation, then the
  // header bar's picture and lines and the HTML text from the same section.
  BOOL OnInitDialog() override;
  // The buttons of a place set on the sheet, then the base activation (later activations show the members again).
  BOOL ActivateAs(WizardPlace place);

 private:
  WizardPlace place_;
};
