/*
 * Connects each of the three termination signals to a GLib Unix signal source, whose callback
 * OnSignal runs on the main loop. The first delivery sets g_handled and calls the stored handler;
 * any later one restores the signal's default action and raises it. g_routed keeps each source id,
 * so routing again adds no duplicate sources and stopping removes exactly the ones added.
 */
#include "platform/termination_signals.h"

#include <glib-unix.h>
#include <glib.h>
#include <signal.h>

#include <atomic>
#include <iterator>

namespace platform {

namespace {

struct Routed {
  int signal;
  const char* name;
  guint source;
};

Routed g_routed[] = {{SIGTERM, "SIGTERM", 0}, {SIGINT, "SIGINT", 0}, {SIGHUP, "SIGHUP", 0}};
// Read on each delivery; with no handler, a signal is still marked as handled but nothing is
// called.
std::atomic<TerminationHandler> g_handler{nullptr};
bool g_handled = false;  // GUI thread only

gboolean OnSignal(gpointer data) {
  const Routed& routed = *static_cast<Routed*>(data);
  if (g_handled) {
    // Asked twice: the shutdown is taking too long for whoever sends this.
    signal(routed.signal, SIG_DFL);
    raise(routed.signal);
    // The source stays installed; the raised signal decides what happens next.
    return G_SOURCE_CONTINUE;
  }
  g_handled = true;
  if (TerminationHandler handler = g_handler.load()) handler(routed.signal, routed.name);
  return G_SOURCE_CONTINUE;
}

}  // namespace

void RouteTerminationSignals(TerminationHandler handler) {
  g_handler.store(handler);
  g_handled = false;
  for (Routed& routed : g_routed) {
    // Already routed by an earlier call.
    if (routed.source != 0) continue;
    struct sigaction old {};
    sigaction(routed.signal, nullptr, &old);
    if (old.sa_handler == SIG_IGN) continue;
    routed.source = g_unix_signal_add(routed.signal, &OnSignal, &routed);
  }
}

void StopRoutingTerminationSignals() {
  for (Routed& routed : g_routed) {
    if (routed.source == 0) continue;
    g_source_remove(routed.source);
    routed.source = 0;
    signal(routed.signal, SIG_DFL);
  }
  g_handler.store(nullptr);
}

}  // namespace platform
