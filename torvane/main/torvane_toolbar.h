// CTorvaneToolBar: the main window's flat toolbar. Its buttons carry icons from files and English labels, shown
// translated from the language file's section "TorvaneToolBar" and translated again after a language change.
#pragma once

#include "platform/ui/control_bar.h"
#include "platform/ui/gdi.h"
#include "platform/ui/image_list.h"

#include <vector>

struct ToolbarButtonRecord {
  int command_id = 0;  // 0: a separator
  WCHAR text[64] = {};  // the English label
  WCHAR icon_file[256] = {};
};

// The width of a toolbar button for its label and image size: 0 label right of the image, 1 below it.
int MeasureToolbarButton(CWnd* window, const WCHAR* text, int image_size, int label_mode);

class CTorvaneToolBar : public CToolBar {
 public:
  CTorvaneToolBar();
  ~CTorvaneToolBar() override;

  // Buttons appear in the order they were added. A relative icon file is looked for in the program folder when it is
  // not found as it stands; a text is cut to 63 characters and a path to 254.
  void AddButton(int command_id, const WCHAR* icon_file, const WCHAR* english_text);
  // FALSE when the toolbar window cannot be made.
  BOOL CreateBar(CWnd* owner, int image_width, int image_height, int label_mode);
  // Every label in the current language, each button sized for its label.
  void Retranslate();

  const std::vector<ToolbarButtonRecord>& Buttons() const { return m_arrButtons; }
  const CString& ProgramFolder() const { return m_strProgramFolder; }

 private:
  void AddImage(const ToolbarButtonRecord& record, int width, int height);
  void ShowLabel(int index);
  int ToolbarFontLabelWidth(const WCHAR* label) const;

  CWnd* m_pOwner = nullptr;
  CString m_strProgramFolder;
  std::vector<ToolbarButtonRecord> m_arrButtons;
  CImageList m_imageToolbar;
  CFont m_fontToolbar;
  int m_imageWidth = 0;
  int m_labelMode = 1;
};
