#pragma once
// SIGTERM, SIGINT and SIGHUP as events of the GUI thread's main loop rather
// than an abrupt end: the handler runs on the GUI thread, between events,
// so the program can shut down the normal way (close the tracker link, log
// its last lines). The signal only wakes the loop (GLib's Unix signal
// sources: an async-signal-safe write to a wake-up pipe).
//
// A second termination signal while the first is being handled ends the
// process at once by that signal's default action, so a shutdown that hangs
// can still be ended from outside. A signal the process was told to ignore
// (nohup) stays ignored.

namespace platform {

using TerminationHandler = void (*)(int signal, const char* name);

// Route the signals to `handler` (GUI thread, after the toolkit started).
void RouteTerminationSignals(TerminationHandler handler);
// Back to the default actions.
void StopRoutingTerminationSignals();

}  // namespace platform
