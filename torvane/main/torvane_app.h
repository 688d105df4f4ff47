// The application object: prepares the data folder and the first-run presets, then runs the main dialog modally as
// the program's main loop.
#pragma once

#include "platform/ui/win_app.h"

class CTorvaneApp : public CWinApp {
 public:
  CTorvaneApp() : CWinApp(nullptr) {}

  BOOL InitInstance() override;
  int ExitInstance() override;

  DECLARE_MESSAGE_MAP()
};
