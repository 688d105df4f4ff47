// The compose window's "HTML Message" page: the HTML body in an editor in design mode with a formatting toolbar
// (font face and size, colours, alignment, lists, lines, images, links, HTML code, background), and a source view
// that edits the same body as text. The body travels through the working copy the compose window names; the page
// never writes the job's own files.
#pragma once

#include "platform/ui/common_controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/gdi.h"
#include "platform/ui/image_list.h"
#include "torvane/controls/small/colour_picker.h"
#include "torvane/controls/small/edit_prompt.h"
#include "torvane/controls/small/font_preview_combo.h"
#include "torvane/controls/small/font_size_combo.h"
#include "torvane/controls/web_host/html_edit_ctrl.h"

#include <string>

// The toolbar: a toolbar control that hands its hosted controls' commands on to the page.
class CHtmlFormatBar : public CToolBarCtrl {
 public:
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
};

class CDlgComposeHtml : public CDialog {
 public:
  static constexpr UINT_PTR IDT_FONT_LIST = 1111;
  static constexpr UINT_PTR IDT_EDITOR_STATE = 1112;

  CDlgComposeHtml();

  // Set by the compose window before the page is created: the working copy of the body (a file path) and whether
  // the job is read-only (it is being sent or was sent).
  std::string m_strHtmlPath;
  BOOL m_bReadOnly = FALSE;

  // Read by the compose window.
  CHtmlEditCtrl2 m_editor;
  CXEditPrompt m_editSource;
  int m_bSourceView = 0;

  // True until the editor shows the working copy: meanwhile its document is a blank page or half a body, and the
  // working copy alone holds the body.
  bool IsBodyLoading();
  // True once the body was changed in either view since the last save or load.
  BOOL IsModified();
  void ClearModified();
  // Writes the body as the page shows it (the source text, or the editor's document) into the working copy. False
  // when it could not be written; the working copy then stays as it was.
  BOOL SaveWorkingCopy();
  // Puts text at the caret (a merge field, a link) without going through the clipboard: as HTML in the editor, as
  // plain text in the source view. Nothing for a read-only job.
  void InsertHtml(const CString& html);
  void InsertText(const CString& text);

  // For the compose window: the HTML to save (the source text in the source view, else the document's); the working
  // copy shown again after a save; an empty body declaring the charset; the document's charset changed; the edit
  // commands; the control that takes the focus when the page shows.
  enum EditAction { kEditCopy, kEditCut, kEditPaste, kEditUndo };
  CString BodyHtml(bool clear_modified);
  void ReloadWorkingCopy();
  void ClearBody(const CString& charset);
  void ChangeCharset(const CString& charset);
  void EditCommand(EditAction action);
  HWND FocusControl();

  void ShowSourceView();
  void ShowHtmlView();
  void InsertHtmlCode();
  void EditBackground();

  // Ctrl+S from any control of the page goes to the compose window as its Save.
  BOOL PreTranslateMessage(MSG* msg) override;

  CHtmlFormatBar& Toolbar() { return m_toolbar; }
  CFontSizeCombo& SizeCombo() { return m_comboSize; }
  CFontPreviewCombo& FaceCombo() { return m_comboFace; }
  CColourPicker& HighlightPicker() { return m_pickerHighlight; }

  // HTML size 1..7 of a point size chosen in the size combo, and back.
  static int HtmlSizeOfPoints(int points);
  static int PointsOfHtmlSize(int size);

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnNotify(WPARAM wparam, LPARAM lparam, LRESULT* result) override;
  void OnOK() override {}
  void OnCancel() override {}
  void OnFormatCommand(UINT id);
  void OnFontFaceChange();
  void OnFontSizeChange();
  LRESULT OnColourPicked(WPARAM, LPARAM control_id);
  void OnSourceChange();
  void OnTimer(UINT_PTR id);
  void OnSize(UINT type, int cx, int cy);
  void OnDestroy();
  DECLARE_MESSAGE_MAP()

 public:
  void RefreshEditorState();

 private:
  BOOL CreateToolbar();
  void Layout();
  void SetFormattingShown(bool shown);
  // Shows the working copy in the editor, or a blank page when there is none.
  void LoadBody();
  // The document's HTML, or the working copy's text when the editor has no document to give.
  CString CurrentEditorHtml(BOOL clear_dirty);

  CFontSizeCombo m_comboSize;
  CFontPreviewCombo m_comboFace;
  CColourPicker m_pickerFont;
  CColourPicker m_pickerHighlight;
  CFont m_fontSize;
  HACCEL m_hAccel = nullptr;
  CHtmlFormatBar m_toolbar;
  CImageList m_toolbarImages;
  // Set while the page itself fills the source edit, whose change note is then no user's change.
  bool m_settingSource = false;
  // The body waits for the new view's own blank page to end.
  bool m_loadPending = false;
  // The body changed in a way the editor's dirty flag does not tell (the source view, a cleared body).
  bool m_bodyChanged = false;
};
