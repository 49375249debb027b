#include "display/windows/tick_sources.h"

#include <wx/window.h>

#include "core/process_clock.h"

TickSources TickSources::Real() {
  return {[] { return ::wxGetMousePosition(); }, [] { return ElapsedMs(); }};
}
