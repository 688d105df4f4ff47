// The Windows build has no web engine yet: it never starts and no view is ever made, so the calls that need a view
// are never reached with one; those that answer, answer "failed".
#include "platform/html_engine/html_engine.h"

#include <cstdlib>

extern "C" {

int html_engine_start(void) { return 0; }
int html_engine_event_fd(void) { return -1; }
void html_engine_dispatch_events(void) {}

html_engine_view* html_engine_create(unsigned long, const char*, const char*, html_engine_event_fn, void*) {
  return nullptr;
}
void html_engine_destroy(html_engine_view*) {}

void html_engine_place(html_engine_view*, int, int, int, int, int) {}
int html_engine_window_rect(html_engine_view*, int*, int*, int*, int*, int) { return 0; }
void html_engine_load_uri(html_engine_view*, const char*) {}
void html_engine_reload(html_engine_view*) {}
void html_engine_redraw(html_engine_view*) {}
int html_engine_is_loading(html_engine_view*) { return 0; }
int html_engine_set_editable(html_engine_view*, int, int) { return 0; }
int html_engine_editing_command(html_engine_view*, const char*, int) { return 0; }

int html_engine_call(html_engine_view*, const char*, const char* const*, const char* const*, int, int, char** result) {
  if (result) *result = nullptr;
  return 0;
}
void html_engine_free(char* text) { std::free(text); }

void html_engine_set_active(html_engine_view*, int) {}
void html_engine_key(html_engine_view*, unsigned, unsigned, int) {}
unsigned html_engine_keyval_for_character(unsigned) { return 0; }

}  // extern "C"
