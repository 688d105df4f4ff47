// One web view inside a window of the Windows program: a GtkPlug holding a WebKitWebView, made an X child of the
// program's top-level X window (Wine's child windows have no X window of their own) and placed over the host window.
#include "platform/html_engine/engine_thread.h"
#include "platform/html_engine/html_engine.h"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <gtk/gtkx.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

struct html_engine_view {
  // Engine thread only.
  GtkWidget* plug = nullptr;
  GtkWidget* web = nullptr;
  unsigned long parent = 0;
  std::string load_script;
  GCancellable* cancellable = nullptr;  // stops the view's own script calls when it goes
  unsigned issued = 1;                  // the navigation last handed to WebKit; 1 is the first blank page
  bool issued_started = false;          // WebKit began it: ends heard before that belong to older ones
  bool skip_finish = false;             // the next end closes a failed older navigation
  // Caller's thread.
  html_engine_event_fn fn = nullptr;
  void* context = nullptr;
  // Either thread, under state_mutex: the navigation last asked for, and whether it has not ended yet. One lock for
  // both, so that an older navigation's end cannot clear the flag a newer request has just set.
  std::mutex state_mutex;
  bool loading = true;
  unsigned requested = 1;
};

namespace html_engine {

namespace {

// Whether navigation is the one the caller asked for last.
bool IsLatest(html_engine_view* view, unsigned navigation) {
  std::lock_guard lock(view->state_mutex);
  return navigation == view->requested;
}

}  // namespace

// The caller hears nothing of a load it has replaced since, however far the engine had got with it: its thread can
// be slower than the engine's between two navigations.
void Deliver(html_engine_view* view, int event, unsigned navigation) {
  if (navigation != 0 && !IsLatest(view, navigation)) return;
  if (view->fn) view->fn(view->context, event);
}

namespace {

constexpr const char* kWorld = "torvane";

// Keys must reach Wine, which turns them into window messages for the focused window; the host hands them back.
// X gives a key to the deepest window under the pointer that asks for keys, so no window of the view may ask: the
// plug and every window GTK made inside it.
void StopKeyEvents(Display* display, Window window) {
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, window, &attributes) &&
      (attributes.your_event_mask & (KeyPressMask | KeyReleaseMask)))
    XSelectInput(display, window, attributes.your_event_mask & ~(KeyPressMask | KeyReleaseMask));
  Window root, parent, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) return;
  for (unsigned i = 0; i < count; ++i) StopKeyEvents(display, children[i]);
  if (children) XFree(children);
}

void StopKeyEvents(html_engine_view* view) {
  GdkWindow* window = gtk_widget_get_window(view->plug);
  if (!window) return;
  GdkDisplay* display = gdk_window_get_display(window);
  gdk_x11_display_error_trap_push(display);
  StopKeyEvents(GDK_WINDOW_XDISPLAY(window), GDK_WINDOW_XID(window));
  gdk_x11_display_error_trap_pop_ignored(display);
}

// The loading flag changes only while navigation is still the latest.
bool SetLoadingIfLatest(html_engine_view* view, unsigned navigation, bool loading) {
  std::lock_guard lock(view->state_mutex);
  if (navigation != view->requested) return false;
  view->loading = loading;
  return true;
}

void FinishLoad(html_engine_view* view, unsigned navigation) {
  if (!SetLoadingIfLatest(view, navigation, false)) return;
  StopKeyEvents(view);
  Emit(view, HTML_ENGINE_LOAD_FINISHED, navigation);
}

struct LoadScript {
  html_engine_view* view;
  unsigned navigation;
};

void OnLoadScriptDone(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<LoadScript> load(static_cast<LoadScript*>(data));
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
  if (value) g_object_unref(value);
  bool cancelled = error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
  if (error) g_error_free(error);
  // Cancelled: the view is gone.
  if (!cancelled) FinishLoad(load->view, load->navigation);
}

void OnLoadChanged(WebKitWebView* web, WebKitLoadEvent load_event, gpointer data) {
  auto* view = static_cast<html_engine_view*>(data);
  if (load_event == WEBKIT_LOAD_STARTED) {
    view->issued_started = true;
    // An older load's end comes before the next load starts, if at all.
    view->skip_finish = false;
    // Also a link followed inside the view.
    SetLoadingIfLatest(view, view->issued, true);
    Emit(view, HTML_ENGINE_LOAD_STARTED, view->issued);
  } else if (load_event == WEBKIT_LOAD_FINISHED) {
    if (std::exchange(view->skip_finish, false) || !view->issued_started) return;
    if (view->load_script.empty()) return FinishLoad(view, view->issued);
    webkit_web_view_evaluate_javascript(web, view->load_script.c_str(), -1, kWorld, nullptr, view->cancellable,
                                        OnLoadScriptDone, new LoadScript{view, view->issued});
  }
}

// Handled here so WebKit loads no error page of its own: that page's end would pass for the next navigation's.
// WebKit sends the end of the failed load right after this.
gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError* error, gpointer data) {
  auto* view = static_cast<html_engine_view*>(data);
  // A load cut short by a newer navigation is no failure of what the host asked for.
  bool superseded = g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
                    !view->issued_started || !IsLatest(view, view->issued);
  if (superseded)
    view->skip_finish = true;
  else
    Emit(view, HTML_ENGINE_LOAD_FAILED, view->issued);
  return TRUE;
}

void OnWebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
  auto* view = static_cast<html_engine_view*>(data);
  {
    std::lock_guard lock(view->state_mutex);
    view->loading = false;
  }
  Emit(view, HTML_ENGINE_CRASHED);
}

gboolean OnButtonPress(GtkWidget*, GdkEvent*, gpointer data) {
  // Wine never sees clicks in the plug: the host takes the focus when told.
  Emit(static_cast<html_engine_view*>(data), HTML_ENGINE_CLICKED);
  return FALSE;
}

// Pop-up windows and new top-level views are not for a mail editor.
GtkWidget* OnCreate(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

void Create(html_engine_view* view, const std::string& charset) {
  view->plug = gtk_plug_new(view->parent);
  view->cancellable = g_cancellable_new();
  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  webkit_settings_set_javascript_can_access_clipboard(settings, TRUE);
  if (!charset.empty()) webkit_settings_set_default_charset(settings, charset.c_str());
  // Page scripts and event handlers never run, yet stay in the document as the user wrote them: a policy that allows
  // no script, as if the page had come with it. The host's own calls are no page script and still run.
  view->web = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", Context(), "settings", settings,
                                      "default-content-security-policy", "script-src 'none'; object-src 'none'",
                                      nullptr));
  g_object_unref(settings);
  g_signal_connect(view->web, "load-changed", G_CALLBACK(OnLoadChanged), view);
  g_signal_connect(view->web, "load-failed", G_CALLBACK(OnLoadFailed), view);
  g_signal_connect(view->web, "web-process-terminated", G_CALLBACK(OnWebProcessTerminated), view);
  g_signal_connect(view->web, "button-press-event", G_CALLBACK(OnButtonPress), view);
  g_signal_connect(view->web, "create", G_CALLBACK(OnCreate), view);
  gtk_container_add(GTK_CONTAINER(view->plug), view->web);
  gtk_widget_show_all(view->plug);
  if (GdkWindow* window = gtk_widget_get_window(view->plug)) {
    gdk_window_move_resize(window, 0, 0, 1, 1);
    StopKeyEvents(view);
  }
  // Nothing loaded is an empty page, as a fresh browser control shows.
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view->web), "about:blank");
}

void Place(html_engine_view* view, int root_x, int root_y, int width, int height, bool visible) {
  GdkWindow* window = gtk_widget_get_window(view->plug);
  if (!window) return;
  Display* display = GDK_WINDOW_XDISPLAY(window);
  GdkDisplay* gdk_display = gdk_window_get_display(window);
  gdk_x11_display_error_trap_push(gdk_display);
  int parent_x = 0, parent_y = 0;
  Window child;
  XTranslateCoordinates(display, view->parent, DefaultRootWindow(display), 0, 0, &parent_x, &parent_y, &child);
  width = width < 1 ? 1 : width;
  height = height < 1 ? 1 : height;
  // GTK's own idea of the plug's size too: its next layout (a page load asks for one) would otherwise size the window
  // back to what it last thought, at least 200 pixels high, past the bottom of a smaller host.
  gtk_window_resize(GTK_WINDOW(view->plug), width, height);
  gdk_window_move_resize(window, root_x - parent_x, root_y - parent_y, width, height);
  // A GtkPlug waits for an XEMBED socket to map it; the program's window is none, so the view maps itself.
  if (visible)
    XMapWindow(display, GDK_WINDOW_XID(window));
  else
    XUnmapWindow(display, GDK_WINDOW_XID(window));
  StopKeyEvents(view);
  XFlush(display);
  gdk_x11_display_error_trap_pop_ignored(gdk_display);
}

constexpr long kXembedWindowActivate = 1, kXembedWindowDeactivate = 2, kXembedFocusIn = 4, kXembedFocusOut = 5;

void SendXembed(html_engine_view* view, long message, long detail) {
  GdkWindow* window = gtk_widget_get_window(view->plug);
  if (!window) return;
  Display* display = GDK_WINDOW_XDISPLAY(window);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = GDK_WINDOW_XID(window);
  event.xclient.message_type = XInternAtom(display, "_XEMBED", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = CurrentTime;
  event.xclient.data.l[1] = message;
  event.xclient.data.l[2] = detail;
  gdk_x11_display_error_trap_push(gdk_window_get_display(window));
  XSendEvent(display, GDK_WINDOW_XID(window), False, NoEventMask, &event);
  XFlush(display);
  gdk_x11_display_error_trap_pop_ignored(gdk_window_get_display(window));
}

void SendKey(html_engine_view* view, unsigned keyval, unsigned state, bool press) {
  GdkWindow* window = gtk_widget_get_window(view->plug);
  if (!window) return;
  GdkDisplay* display = gdk_window_get_display(window);
  GdkEvent* event = gdk_event_new(press ? GDK_KEY_PRESS : GDK_KEY_RELEASE);
  event->key.window = GDK_WINDOW(g_object_ref(window));
  event->key.send_event = TRUE;
  event->key.time = GDK_CURRENT_TIME;
  event->key.state = state;
  event->key.keyval = keyval;
  GdkKeymapKey* keys = nullptr;
  gint count = 0;
  if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(display), keyval, &keys, &count)) {
    event->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
    event->key.group = static_cast<guint8>(keys[0].group);
    g_free(keys);
  }
  gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(display)));
  gtk_main_do_event(event);
  gdk_event_free(event);
}

struct CallData {
  AnswerPtr answer;
};

void OnCallDone(GObject* source, GAsyncResult* result, gpointer data) {
  auto* call = static_cast<CallData*>(data);
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
  if (!value) {
    call->answer->Give(false, error ? error->message : "");
    if (error) g_error_free(error);
  } else {
    std::string text;
    if (!jsc_value_is_undefined(value) && !jsc_value_is_null(value)) {
      char* converted = jsc_value_to_string(value);
      if (converted) text = converted;
      g_free(converted);
    }
    g_object_unref(value);
    call->answer->Give(true, std::move(text));
  }
  delete call;
}

// Numbers a new navigation, marks the view loading, and has the engine thread start it with start(web).
void Issue(html_engine_view* view, std::function<void(WebKitWebView*)> start) {
  unsigned navigation;
  {
    std::lock_guard lock(view->state_mutex);
    navigation = ++view->requested;
    view->loading = true;
  }
  Post([view, navigation, start = std::move(start)] {
    view->issued = navigation;
    view->issued_started = false;
    start(WEBKIT_WEB_VIEW(view->web));
  });
}

}  // namespace
}  // namespace html_engine

using namespace html_engine;

extern "C" {

html_engine_view* html_engine_create(unsigned long parent_xid, const char* default_charset, const char* load_script,
                                     html_engine_event_fn fn, void* context) {
  if (!parent_xid || !html_engine_start()) return nullptr;
  auto* view = new html_engine_view;
  view->parent = parent_xid;
  view->load_script = load_script ? load_script : "";
  view->fn = fn;
  view->context = context;
  std::string charset = default_charset ? default_charset : "";
  if (!Ask([view, charset](const AnswerPtr& answer) {
        Create(view, charset);
        answer->Give(view->web != nullptr);
      }, 10000)) {
    // Left to the engine thread, which may still use it.
    return nullptr;
  }
  return view;
}

void html_engine_destroy(html_engine_view* view) {
  if (!view) return;
  ForgetEvents(view);
  view->fn = nullptr;
  bool gone = Ask([view](const AnswerPtr& answer) {
    // Before the program destroys the X parent: requests still buffered would hit a window that is gone.
    GdkDisplay* display = gtk_widget_get_display(view->plug);
    // Nothing of the web view may reach the view's memory once it is freed.
    g_cancellable_cancel(view->cancellable);
    g_object_unref(view->cancellable);
    g_signal_handlers_disconnect_by_data(view->web, view);
    gdk_x11_display_error_trap_push(display);
    gtk_widget_destroy(view->plug);
    gdk_display_sync(display);
    gdk_x11_display_error_trap_pop_ignored(display);
    view->plug = view->web = nullptr;
    answer->Give(true);
  }, 10000);
  ForgetEvents(view);
  if (gone) delete view;
}

void html_engine_place(html_engine_view* view, int root_x, int root_y, int width, int height, int visible) {
  Post([=] { Place(view, root_x, root_y, width, height, visible != 0); });
}

void html_engine_load_uri(html_engine_view* view, const char* uri) {
  Issue(view, [target = std::string(uri)](WebKitWebView* web) { webkit_web_view_load_uri(web, target.c_str()); });
}

void html_engine_reload(html_engine_view* view) { Issue(view, webkit_web_view_reload); }

void html_engine_redraw(html_engine_view* view) {
  Post([view] {
    if (view->plug) gtk_widget_queue_draw(view->plug);
  });
}

int html_engine_window_rect(html_engine_view* view, int* root_x, int* root_y, int* width, int* height,
                            int timeout_ms) {
  std::string text;
  const bool read = Ask([view](const AnswerPtr& answer) {
    GdkWindow* window = gtk_widget_get_window(view->plug);
    if (!window) return answer->Give(false);
    Display* display = GDK_WINDOW_XDISPLAY(window);
    Window root, child;
    int x = 0, y = 0;
    unsigned w = 0, h = 0, border = 0, depth = 0;
    if (!XGetGeometry(display, GDK_WINDOW_XID(window), &root, &x, &y, &w, &h, &border, &depth) ||
        !XTranslateCoordinates(display, GDK_WINDOW_XID(window), root, 0, 0, &x, &y, &child)) {
      return answer->Give(false);
    }
    answer->Give(true, std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(w) + " " +
                           std::to_string(h));
  }, timeout_ms, &text);
  return read && std::sscanf(text.c_str(), "%d %d %d %d", root_x, root_y, width, height) == 4;
}

int html_engine_is_loading(html_engine_view* view) {
  std::lock_guard lock(view->state_mutex);
  return view->loading;
}

int html_engine_set_editable(html_engine_view* view, int editable, int timeout_ms) {
  return Ask([view, editable](const AnswerPtr& answer) {
    webkit_web_view_set_editable(WEBKIT_WEB_VIEW(view->web), editable != 0);
    answer->Give(webkit_web_view_is_editable(WEBKIT_WEB_VIEW(view->web)) == (editable != 0));
  }, timeout_ms);
}

int html_engine_editing_command(html_engine_view* view, const char* name, int timeout_ms) {
  return Ask([view, command = std::string(name)](const AnswerPtr& answer) {
    webkit_web_view_execute_editing_command(WEBKIT_WEB_VIEW(view->web), command.c_str());
    answer->Give(true);
  }, timeout_ms);
}

int html_engine_call(html_engine_view* view, const char* body, const char* const* names, const char* const* values,
                     int count, int timeout_ms, char** result) {
  if (result) *result = nullptr;
  std::vector<std::pair<std::string, std::string>> arguments;
  for (int i = 0; i < count; ++i) {
    if (!g_utf8_validate(values[i], -1, nullptr)) return 0;
    arguments.emplace_back(names[i], values[i]);
  }
  std::string text;
  bool ok = Ask([view, script = std::string(body), arguments](const AnswerPtr& answer) {
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("a{sv}"));
    for (const auto& [name, value] : arguments)
      g_variant_builder_add(&builder, "{sv}", name.c_str(), g_variant_new_string(value.c_str()));
    webkit_web_view_call_async_javascript_function(WEBKIT_WEB_VIEW(view->web), script.c_str(), -1,
                                                   g_variant_builder_end(&builder), kWorld, nullptr, nullptr,
                                                   OnCallDone, new CallData{answer});
  }, timeout_ms, &text);
  // On failure the engine's reason, for the caller's diagnostics.
  if (result) *result = strdup(text.c_str());
  return ok;
}

void html_engine_set_active(html_engine_view* view, int active) {
  Post([view, active] {
    if (active) {
      StopKeyEvents(view);
      gtk_widget_grab_focus(view->web);
      SendXembed(view, kXembedWindowActivate, 0);
      SendXembed(view, kXembedFocusIn, 0);
    } else {
      SendXembed(view, kXembedFocusOut, 0);
      SendXembed(view, kXembedWindowDeactivate, 0);
    }
  });
}

void html_engine_key(html_engine_view* view, unsigned keyval, unsigned state, int press) {
  Post([=] { SendKey(view, keyval, state, press != 0); });
}

unsigned html_engine_keyval_for_character(unsigned code_point) { return gdk_unicode_to_keyval(code_point); }

}  // extern "C"
