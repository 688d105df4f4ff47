// The web engine's own load of a file in a bare GTK window, the yardstick of the HTML host's benchmark
// (bench/gui/html_host_bench.sh): median milliseconds from the load request to the load's end.
//   html_bare_load FILE [ROUNDS]
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

void OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer loop) {
  if (event == WEBKIT_LOAD_FINISHED) g_main_loop_quit(static_cast<GMainLoop*>(loop));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || !gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "usage: html_bare_load FILE [ROUNDS] (on a display)\n");
    return 2;
  }
  gchar* uri = g_filename_to_uri(argv[1], nullptr, nullptr);
  int rounds = argc > 2 ? std::atoi(argv[2]) : 9;
  std::vector<double> times;
  for (int i = 0; i < rounds; ++i) {
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 780, 480);
    WebKitSettings* settings = webkit_settings_new();
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    GtkWidget* web = webkit_web_view_new_with_settings(settings);
    g_object_unref(settings);
    gtk_container_add(GTK_CONTAINER(window), web);
    gtk_widget_show_all(window);
    g_signal_connect(web, "load-changed", G_CALLBACK(OnLoadChanged), loop);
    auto start = std::chrono::steady_clock::now();
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(web), uri);
    g_main_loop_run(loop);
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    gtk_widget_destroy(window);
    g_main_loop_unref(loop);
  }
  std::sort(times.begin(), times.end());
  std::printf("%.1f\n", times[times.size() / 2]);
  g_free(uri);
  return 0;
}
