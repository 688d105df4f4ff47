/* The web engine (WebKitGTK) behind the program's HTML editor and viewer host, as a plain C interface: the
 * Windows program (wineg++) calls it, and only C types cross it (no wchar_t, no Win32 or GTK types).
 *
 * All GTK and WebKit work runs on one native thread of the engine's own; the calls below hand their work to it and,
 * where they answer something, wait for the answer no longer than the time-out they are given. Events come back
 * through a queue: the caller watches html_engine_event_fd() and runs html_engine_dispatch_events() on its own
 * thread, which calls each view's event function there. */
#ifndef TORVANE_PLATFORM_HTML_ENGINE_H
#define TORVANE_PLATFORM_HTML_ENGINE_H

#ifdef __cplusplus
extern "C" {
#endif

typedef struct html_engine_view html_engine_view;

enum html_engine_event {
  HTML_ENGINE_LOAD_STARTED = 1,
  HTML_ENGINE_LOAD_FINISHED = 2, /* the document is parsed and its first state recorded */
  HTML_ENGINE_LOAD_FAILED = 3,   /* followed by HTML_ENGINE_LOAD_FINISHED */
  HTML_ENGINE_CLICKED = 4,       /* a mouse button went down in the view */
  HTML_ENGINE_CRASHED = 5        /* the web process ended; the view shows nothing until the next load */
};
typedef void (*html_engine_event_fn)(void* context, int event);

/* Starts the engine's thread on the X display of $DISPLAY once; 1 when it runs, 0 when it cannot (no display). */
int html_engine_start(void);
int html_engine_event_fd(void);
void html_engine_dispatch_events(void);

/* A view placed as an X child of parent_xid. default_charset decodes documents that declare none; load_script (a
 * function body, see html_engine_call) runs in every document once it has loaded, before
 * HTML_ENGINE_LOAD_FINISHED is sent. */
html_engine_view* html_engine_create(unsigned long parent_xid, const char* default_charset, const char* load_script,
                                     html_engine_event_fn fn, void* context);
/* Removes the view and its X window before returning; no event of it is dispatched afterwards. */
void html_engine_destroy(html_engine_view* view);

/* root_x, root_y: where the view's top left corner goes, in X root coordinates. */
void html_engine_place(html_engine_view* view, int root_x, int root_y, int width, int height, int visible);
/* Where the view's window is on the root window now, as the X server has it (which the toolkit may have changed
   since the last place); 1 on success. */
int html_engine_window_rect(html_engine_view* view, int* root_x, int* root_y, int* width, int* height,
                            int timeout_ms);
void html_engine_load_uri(html_engine_view* view, const char* uri);
void html_engine_reload(html_engine_view* view);
/* Draws the view again: the host's own painting of the place under it can go over the view's pixels. */
void html_engine_redraw(html_engine_view* view);
int html_engine_is_loading(html_engine_view* view);
/* 1 when the view's documents are editable; survives later loads. */
int html_engine_set_editable(html_engine_view* view, int editable, int timeout_ms);
/* Runs one of the engine's editing commands ("Copy", "Cut", "Paste", ...) and waits until the engine took it. */
int html_engine_editing_command(html_engine_view* view, const char* name, int timeout_ms);

/* Runs a function body in the host's own script world of the document (page scripts neither run nor see it), with
 * the named string arguments as variables. *result gets the returned value as text (free it with
 * html_engine_free), or the engine's reason of a failure; 1 on success, 0 on a script error, a time-out or no
 * document. */
int html_engine_call(html_engine_view* view, const char* body, const char* const* names, const char* const* values,
                     int count, int timeout_ms, char** result);
void html_engine_free(char* text);

/* Keyboard and focus: the host keeps the X focus and hands keys over. state: 1 Shift, 4 Control, 8 Alt. */
void html_engine_set_active(html_engine_view* view, int active);
void html_engine_key(html_engine_view* view, unsigned keyval, unsigned state, int press);
unsigned html_engine_keyval_for_character(unsigned code_point);

#ifdef __cplusplus
}
#endif

#endif
