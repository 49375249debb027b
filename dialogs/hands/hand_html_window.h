#pragma once
// The HTML window of the hand formatter panel: it shows pages that we build,
// follows no link and opens nothing but image files inside the data folders
// (the tracker's data directory and the user's data folder) that the image
// cache would decode too: the window decodes its images itself, and a card
// file declaring gigabytes of pixels must be refused before that.

#include <wx/html/htmlwin.h>

class HandHtmlWindow : public wxHtmlWindow {
 public:
  // The page's least width and height in pixels.
  static constexpr int kLeastSide = 100;

  explicit HandHtmlWindow(wxWindow* parent);

  wxHtmlOpeningStatus OnOpeningURL(wxHtmlURLType type, const wxString& url, wxString* redirect) const override;
  void OnLinkClicked(const wxHtmlLinkInfo& link) override;

  // The file of a local image URL (a path or a file: URL) inside the data
  // directory or the user's data folder; empty for any other URL.
  static wxString AllowedImagePath(const wxString& url);
};
