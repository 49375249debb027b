#include "dialogs/hands/hand_html_window.h"

#include <wx/filename.h>

#include "core/data_folders.h"
#include "core/image_path.h"
#include "core/log.h"
#include "core/tracker_options.h"

HandHtmlWindow::HandHtmlWindow(wxWindow* parent)
    : wxHtmlWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                   wxHW_SCROLLBAR_AUTO | wxHW_NO_SELECTION | wxBORDER_SUNKEN, "htmlWindow") {}

bool HandHtmlWindow::IsAllowedImage(const wxString& url) {
  wxString path = url;
  if (url.StartsWith("file:"))
    path = wxFileName::URLToFileName(url).GetFullPath();
  else if (url.Contains(":"))
    return false;  // any other scheme: nothing from the network or a memory file system
  if (!path.StartsWith("/")) return false;
  const wxString normal = NormalizeImagePath(path);
  for (const wxString& folder : {GetDataDirectory(), GetUserDataDirectory()})
    if (!folder.empty() && IsInsideFolder(normal, NormalizeImagePath(folder))) return true;
  return false;
}

wxHtmlOpeningStatus HandHtmlWindow::OnOpeningURL(wxHtmlURLType type, const wxString& url, wxString*) const {
  if (type == wxHTML_URL_IMAGE && IsAllowedImage(url)) return wxHTML_OPEN;
  Log("HandFormatter", "Refused to open " + url);
  return wxHTML_BLOCK;
}

void HandHtmlWindow::OnLinkClicked(const wxHtmlLinkInfo&) {}
