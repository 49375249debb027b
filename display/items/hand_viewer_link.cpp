#include "display/items/hand_viewer_link.h"

#include <utility>

namespace {

// Set at start-up and read on the GUI thread only.
HandViewerOpener& Opener() {
  static HandViewerOpener opener;
  return opener;
}

}  // namespace

void SetHandViewerOpener(HandViewerOpener opener) { Opener() = std::move(opener); }

HandViewerLink* OpenHandViewer(const HandViewerRequest& request) {
  const HandViewerOpener& opener = Opener();
  return opener ? opener(request) : nullptr;
}
