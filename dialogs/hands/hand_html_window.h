#pragma once
// The HTML window of the hand formatter panel: it shows pages that we build,
// follows no link and opens nothing but image files inside the data folders
// (the tracker's data directory and the user's data folder).

#include <wx/html/htmlwin.h>

class HandHtmlWindow : public wxHtmlWindow {
 public:
  explicit HandHtmlWindow(wxWindow* parent);

  wxHtmlOpeningStatus OnOpeningURL(wxHtmlURLType type, const wxString& url, wxString* redirect) const override;
  void OnLinkClicked(const wxHtmlLinkInfo& link) override;

  // True for a local image file (a path or a file: URL) inside the data
  // directory or the user's data folder.
  static bool IsAllowedImage(const wxString& url);
};
