// avResizer: two panes stacked one above the other with a 5-pixel sash
// between them that the user drags to share the height. The sash starts at a
// percentage of the height once the real size is known; resizing the panel
// keeps the lower pane's height. GUI thread only.
#pragma once

#include <wx/panel.h>

#include "core/signal.h"

// Where the sash goes, as pure rules.
namespace split_rules {
inline constexpr int kSashThickness = 5;
inline constexpr int kMinPane = 50;       // drag limit from either end
inline constexpr int kMinUpperPane = 10;  // after a resize
inline constexpr int kIgnoredBelow = 50;  // size events smaller than this in either direction
inline constexpr int kMinPercentBase = 20;

int SashForPercent(int percent, int height);
// The lower pane keeps its height; the upper takes the change, at least 10 pixels.
int SashAfterResize(int sash, int lastHeight, int newHeight);
// The pointer's y in the panel, kept 50 pixels from either end.
int SashForDrag(int pointerY, int height);
}  // namespace split_rules

class avResizerSash;

class avResizer : public wxPanel {
 public:
  avResizer(wxWindow* parent, const wxString& name);

  void SetPanes(wxWindow* first, wxWindow* second);
  void SetPositionPercent(int percent);
  void RecordSize(const wxSize& size) { lastSize_ = size; }
  void LayoutPanes();

  int GetSashPosition() const { return sashPosition_; }
  void SetSashPosition(int position) { sashPosition_ = position; }
  Signal_1<int>& SashSignal() { return sashSignal_; }
  avResizerSash* GetSash() const { return sash_; }

 private:
  void OnSize(wxSizeEvent& event);

  int sashPosition_ = 0;
  int pendingPercent_ = 0;
  wxWindow* first_ = nullptr;
  wxWindow* second_ = nullptr;
  avResizerSash* sash_ = nullptr;
  wxSize lastSize_{0, 0};
  Signal_1<int> sashSignal_;

  wxDECLARE_CLASS(avResizer);
};

class avResizerSash : public wxPanel {
 public:
  explicit avResizerSash(avResizer* owner);

  // The drag step for a pointer at `panelY` in the split panel's coordinates.
  void DragTo(int panelY);

 private:
  void OnLeftDown(wxMouseEvent& event);
  void OnLeftUp(wxMouseEvent& event);
  void OnMotion(wxMouseEvent& event);
  void OnCaptureLost(wxMouseCaptureLostEvent& event);
  void OnPaint(wxPaintEvent& event);

  avResizer* owner_;
  bool dragging_ = false;
};
