/*
 * Each read falls back to the real pointer or process clock when its function is empty.
 */
#include "display/windows/tick_sources.h"

#include <wx/window.h>

#include "core/process_clock.h"

wxPoint TickSources::Pointer() const { return pointer ? pointer() : ::wxGetMousePosition(); }

int64_t TickSources::NowMs() const { return clock ? clock() : ElapsedMs(); }
