// Hands a finished cairo picture to its window: the whole of it, or only
// its damaged rectangles. Only an ARGB32 image surface carries the alpha the
// input shape needs; any other surface is refused, as are a missing window
// or surface. A picture the window refuses is logged here, once per run of
// refusals of that window.
//
// GUI thread only.
#pragma once

#include <optional>
#include <vector>

#include <wx/gdicmn.h>

#include "platform/window_system.h"

typedef struct _cairo_surface cairo_surface_t;

// The log category of a refused picture is the window's own: the cover's
// by default, "WindowPopup" or "WindowTooltip" for those windows.
inline constexpr const char* kCoverLogCategory = "WindowUpdateServer";

// The refused pictures of one window. A server short of memory refuses every
// tick, so only the first refusal of a run is logged; the run ends when the
// window takes a picture again. Kept by whatever owns the window's renders.
class PictureRefusals {
 public:
  explicit PictureRefusals(const char* logCategory = kCoverLogCategory) : logCategory_(logCategory) {}
  // Notes one push's outcome and returns it.
  bool Note(bool accepted);

 private:
  const char* logCategory_;
  bool refusing_ = false;
};

// Flushes and pushes the picture: the whole surface, or only its top-left
// `size` when given (a picture shared with larger windows).
bool PushSurface(platform::OwnWindow* window, cairo_surface_t* surface, PictureRefusals& refusals,
                 std::optional<wxSize> size = std::nullopt);

// Flushes the picture and pushes only `damage`, which lies inside it (or
// inside its top-left `size`, the window's picture). The window may send it
// without waiting for its answer: take that with TakePictureAnswer before the
// window's next picture is drawn.
bool PushSurfaceDamage(platform::OwnWindow* window, cairo_surface_t* surface, const std::vector<wxRect>& damage,
                       PictureRefusals& refusals, std::optional<wxSize> size = std::nullopt);

// Notes the window's answer to the pictures it sent without waiting for it;
// false when it refused one (the window then needs the whole picture).
bool TakePictureAnswer(platform::OwnWindow* window, PictureRefusals& refusals);
