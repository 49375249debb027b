#include "dialogs/hands/hand_html_window.h"

#include <wx/filename.h>

#include "core/bitmap_manager.h"
#include "core/data_folders.h"
#include "core/image_path.h"
#include "core/log.h"
#include "core/tracker_options.h"

HandHtmlWindow::HandHtmlWindow(wxWindow* parent)
    : wxHtmlWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                   wxHW_SCROLLBAR_AUTO | wxHW_NO_SELECTION | wxBORDER_SUNKEN, "htmlWindow") {
  // Room for the scrollbars at their least length, which GTK gives in pixels
  // whatever the resolution: given less, it reports an error on standard
  // error at every frame.
  SetMinSize(wxSize(kLeastSide, kLeastSide));
}

wxString HandHtmlWindow::AllowedImagePath(const wxString& url) {
  wxString path = url;
  if (url.StartsWith("file:"))
    path = wxFileName::URLToFileName(url).GetFullPath();
  else if (url.Contains(":"))
    return {};  // any other scheme: nothing from the network or a memory file system
  if (!path.StartsWith("/")) return {};
  const wxString normal = NormalizeImagePath(path);
  for (const wxString& folder : {GetDataDirectory(), GetUserDataDirectory()})
    if (!folder.empty() && IsInsideFolder(normal, NormalizeImagePath(folder))) return normal;
  return {};
}

wxHtmlOpeningStatus HandHtmlWindow::OnOpeningURL(wxHtmlURLType type, const wxString& url, wxString*) const {
  if (type == wxHTML_URL_IMAGE) {
    const wxString path = AllowedImagePath(url);
    // The cache's check logs what it refuses, once per file.
    if (!path.empty()) return BitmapManager::Instance().MayDecodeFile(path) ? wxHTML_OPEN : wxHTML_BLOCK;
  }
  Log("HandFormatter", "Refused to open " + url);
  return wxHTML_BLOCK;
}

void HandHtmlWindow::OnLinkClicked(const wxHtmlLinkInfo&) {}
