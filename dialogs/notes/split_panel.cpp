/*
 * Lays out a split panel's two stacked panes and the sash between them, and turns the user's drags
 * into new sash positions; the position arithmetic lives in split_rules as pure functions.
 * avResizer keeps the sash position and the last shown size. OnSize moves the sash so the lower
 * pane keeps its height, then LayoutPanes sizes the upper pane, the sash and the lower pane from
 * that position. avResizerSash holds the mouse while its left button is down, and each motion sets
 * the owner's sash, lays it out and emits its signal.
 */
#include "dialogs/notes/split_panel.h"

#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/wupdlock.h>

namespace split_rules {

// The base is at least 20 pixels: 30 percent of a 400-pixel height gives 120, and of a 10-pixel
// height gives 6.
int SashForPercent(int percent, int height) {
  const int base = std::max(height, kMinPercentBase);
  return int(percent * 0.01 * base);
}

// The lower pane's height, lastHeight minus sash, is kept. Sash 120 going from 400 to 500 pixels
// becomes 220; going to 200 it would be -80 and becomes 10.
int SashAfterResize(int sash, int lastHeight, int newHeight) {
  return std::max(newHeight - (lastHeight - sash), kMinUpperPane);
}

// With a height of 400, a pointer at 30 gives 50 and a pointer at 380 gives 350.
int SashForDrag(int pointerY, int height) {
  if (pointerY < kMinPane) return kMinPane;
  if (pointerY > height - kMinPane) return height - kMinPane;
  return pointerY;
}

}  // namespace split_rules

using namespace split_rules;

wxIMPLEMENT_CLASS(avResizer, wxPanel);

avResizer::avResizer(wxWindow* parent, const wxString& name)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE, name) {
  SetSize(20, 20);
  sash_ = new avResizerSash(this);
  Bind(wxEVT_SIZE, &avResizer::OnSize, this);
}

void avResizer::SetPanes(wxWindow* first, wxWindow* second) {
  first_ = first;
  second_ = second;
}

void avResizer::SetPositionPercent(int percent) {
  // Before the first shown size event lastSize_ is still zero, so the percent is only remembered;
  // LayoutPanes applies it once a size is known.
  if (lastSize_ == wxSize(0, 0)) {
    pendingPercent_ = percent;
    return;
  }
  pendingPercent_ = 0;
  sashPosition_ = SashForPercent(percent, GetSize().GetHeight());
  LayoutPanes();
}

void avResizer::LayoutPanes() {
  // A remembered percent is applied first; SetPositionPercent clears it and calls back here to do
  // the layout.
  if (pendingPercent_ != 0) {
    SetPositionPercent(pendingPercent_);
    return;
  }
  // Freezes redraws while the three children are resized one after another.
  wxWindowUpdateLocker freeze(this);
  const wxSize size = GetSize();
  const int p = sashPosition_;
  if (first_) {
    first_->SetSize(0, 0, size.GetWidth(), p);
    first_->Layout();
  }
  if (second_) {
    second_->SetSize(0, p + kSashThickness, size.GetWidth(), size.GetHeight() - p - kSashThickness);
    second_->Layout();
  }
  sash_->SetSize(0, p, size.GetWidth(), kSashThickness);
}

void avResizer::OnSize(wxSizeEvent& event) {
  const wxSize size = event.GetSize();
  // Sizes under 50 pixels in either direction are dropped with no Skip and no layout.
  if (size.GetWidth() < kIgnoredBelow || size.GetHeight() < kIgnoredBelow) return;
  // Only a shown panel moves the sash and records the size; the first shown size is only recorded,
  // because there is no earlier height to keep.
  if (IsShown()) {
    if (lastSize_ != wxSize(0, 0))
      sashPosition_ = SashAfterResize(sashPosition_, lastSize_.GetHeight(), size.GetHeight());
    lastSize_ = size;
  }
  event.Skip();
  LayoutPanes();
}

avResizerSash::avResizerSash(avResizer* owner)
    : wxPanel(owner, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE, "panel"),
      owner_(owner) {
  SetCursor(wxCursor(wxCURSOR_SIZENS));
  Bind(wxEVT_LEFT_DOWN, &avResizerSash::OnLeftDown, this);
  Bind(wxEVT_LEFT_UP, &avResizerSash::OnLeftUp, this);
  Bind(wxEVT_MOTION, &avResizerSash::OnMotion, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, &avResizerSash::OnCaptureLost, this);
  Bind(wxEVT_PAINT, &avResizerSash::OnPaint, this);
}

void avResizerSash::DragTo(int panelY) {
  const int position = SashForDrag(panelY, owner_->GetSize().GetHeight());
  owner_->SetSashPosition(position);
  owner_->LayoutPanes();
  owner_->SashSignal().emit(position);
}

void avResizerSash::OnLeftDown(wxMouseEvent&) {
  dragging_ = true;
  CaptureMouse();
}

void avResizerSash::OnLeftUp(wxMouseEvent&) {
  dragging_ = false;
  if (HasCapture()) ReleaseMouse();
}

void avResizerSash::OnMotion(wxMouseEvent& event) {
  if (!dragging_) return;
  // Motion arrives in the sash's own coordinates; going through screen coordinates turns it into
  // the owner's, which is what DragTo expects.
  DragTo(owner_->ScreenToClient(ClientToScreen(event.GetPosition())).y);
}

void avResizerSash::OnCaptureLost(wxMouseCaptureLostEvent&) {}

void avResizerSash::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  const wxSize size = GetSize();
  const wxPen shadow(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW), 1);
  const wxPen highlight(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT), 1);
  // Six grip marks 5 pixels apart, starting 14 pixels left of the centre, make a grip that sits
  // about the sash's middle.
  int x = size.GetWidth() / 2 - 14;
  for (int mark = 0; mark < 6; ++mark, x += 5) {
    dc.SetPen(shadow);
    dc.DrawLine(x, 1, x + 3, 1);
    dc.DrawLine(x, 2, x + 3, 2);
    dc.SetPen(highlight);
    dc.DrawLine(x, 3, x + 3, 3);
    dc.DrawLine(x + 2, 1, x + 2, 3);
    dc.SetPen(wxNullPen);
  }
}
