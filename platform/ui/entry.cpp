// The program's entry point (linked only into the program, not its tests).
#include "platform/ui/win_app.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, WCHAR*, int show_command) {
  return AfxWinMain(instance, show_command);
}
