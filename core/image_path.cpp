/*
 * Splits an opacity suffix off an image name, reduces a path to a plain slash form, and checks
 * paths against folders: first as normalized strings, then with every link resolved on the file
 * system.
 */
#include "core/image_path.h"

#include <filesystem>
#include <system_error>
#include <vector>

namespace {

bool IsDigit(wxUniChar c) { return c >= '0' && c <= '9'; }

// digits, digits "." digits, or "." digits
bool IsPlainNumber(const wxString& text) {
  size_t digits = 0;
  bool point = false;
  for (wxUniChar c : text) {
    if (IsDigit(c)) {
      ++digits;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digits > 0;
}

}  // namespace

OpacitySuffix SplitOpacitySuffix(const wxString& name) {
  OpacitySuffix split;
  split.path = name;
  // Only the last colon counts: "C:/x.png:40" splits at ":40", while in "C:/x.png" the text
  // "/x.png" is no number, so the name stays whole.
  size_t colon = name.rfind(':');
  if (colon == wxString::npos) return split;
  wxString number = name.Mid(colon + 1);
  double percent = 0;
  if (!IsPlainNumber(number) || !number.ToCDouble(&percent)) return split;
  split.path = name.Left(colon);
  split.suffix = name.Mid(colon);
  split.percent = percent;
  return split;
}

wxString NormalizeImagePath(const wxString& path) {
  wxString text = path;
  text.Replace(wxS("\\"), wxS("/"));
  const bool absolute = text.StartsWith(wxS("/"));
  std::vector<wxString> parts;
  size_t start = 0;
  while (start <= text.length()) {
    size_t slash = text.find('/', start);
    if (slash == wxString::npos) slash = text.length();
    wxString part = text.Mid(start, slash - start);
    start = slash + 1;
    if (part.empty() || part == wxS(".")) continue;
    if (part == wxS("..")) {
      // A ".." after another ".." stacks, so "../../a" keeps both; at an absolute root it is
      // dropped: "/../x" gives "/x".
      if (!parts.empty() && parts.back() != wxS("..")) {
        parts.pop_back();
      } else if (!absolute) {
        parts.push_back(part);  // a relative path keeps its climb; callers refuse it
      }
      continue;
    }
    parts.push_back(part);
  }
  wxString out = absolute ? wxS("/") : wxS("");
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += wxS('/');
    out += parts[i];
  }
  return out;
}

bool IsInsideFolder(const wxString& path, const wxString& folder) {
  if (folder.empty() || folder[0] != '/' || path.empty() || path[0] != '/') return false;
  if (folder.length() == 1) return true;
  // The next character must be a slash, so "/data/icons2" is not inside "/data/icons"; a folder
  // ending in "/" matches only itself.
  return path.StartsWith(folder) && (path.length() == folder.length() || path[folder.length()] == '/');
}

bool ResolvesInsideFolders(const wxString& path, std::initializer_list<wxString> folders) {
  std::error_code error;
  const std::filesystem::path resolved = std::filesystem::canonical(path.utf8_string(), error);
  if (error) return false;
  const wxString target = wxString::FromUTF8(resolved.string());
  for (const wxString& folder : folders) {
    if (folder.empty()) continue;
    // canonical clears the error on success, so a folder that fails to resolve does not spoil the
    // next one.
    const std::filesystem::path root = std::filesystem::canonical(folder.utf8_string(), error);
    if (!error && IsInsideFolder(target, wxString::FromUTF8(root.string()))) return true;
  }
  return false;
}
