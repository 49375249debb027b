#include "core/bitmap_manager.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/thread.h>
#include <wx/wfstream.h>

#include <cassert>
#include <cmath>
#include <exception>

#include "core/data_folders.h"
#include "core/image_ops.h"
#include "core/image_path.h"
#include "core/log.h"
#include "core/text_utils.h"
#include "core/tracker_options.h"

namespace {

// Larger scaled copies are refused: a tracker-given dpi must not be able to
// ask for gigabytes of pixels.
constexpr double kMaxScaledSide = 16384;

void AssertGuiThread() { assert(wxIsMainThread() && "wx bitmaps are used on the GUI thread only"); }

size_t PixelBytes(const wxBitmap& bitmap) { return size_t(bitmap.GetWidth()) * size_t(bitmap.GetHeight()) * 4; }

}  // namespace

ImageSpec ParseImageMarkup(const wxString& text) {
  ImageSpec spec;
  SharedArray<wxString> pieces = SplitTokens(TextBetween(text, "{IMG:", "}"), "|");
  if (pieces.size() == 0) return spec;
  spec.imageName = pieces.at(0);
  for (int i = 1; i < pieces.size(); ++i) {
    const wxString& piece = pieces.at(i);
    const wxString key = piece.BeforeFirst('=');
    const wxString value = piece.AfterFirst('=');
    double number = 0;
    if (!value.ToCDouble(&number) || !std::isfinite(number)) continue;
    if (key == "alpha") {
      spec.alpha = static_cast<int>(std::clamp(number, 0.0, 1.0) * 255);
    } else if (key == "dpi") {
      spec.dpi = number;
    }
  }
  return spec;
}

wxBitmap AddCheckMark(const wxBitmap& bitmap) {
  AssertGuiThread();
  if (!bitmap.IsOk()) return wxNullBitmap;
  wxBitmap mark = BitmapManager::Instance().Get("Icons/sml_check.png");
  if (!mark.IsOk()) return bitmap;
  wxImage target = bitmap.ConvertToImage();
  OverlayCheckMark(target, mark.ConvertToImage());
  return wxBitmap(target);
}

BitmapManager& BitmapManager::Instance() {
  static BitmapManager manager(Folders{[] { return GetDataDirectory(); }, [] { return GetUserDataDirectory(); },
                                       [] { return GetUserDataSubdirectory(); }});
  return manager;
}

BitmapManager::BitmapManager(Folders folders, const Limits& limits)
    : folders_(std::move(folders)),
      loaded_(limits.images, limits.imageBytes),
      scaled_(limits.scaledImages, limits.scaledBytes),
      refusedNames_(limits.names),
      unloadableNames_(limits.names),
      missingNames_(limits.names),
      budget_(limits.pixels) {}

wxString BitmapManager::ResolveImagePath(const wxString& name, bool local) {
  const OpacitySuffix split = SplitOpacitySuffix(name);
  wxString path = split.path;
  path.Replace(wxS("\\"), wxS("/"));
  if (!path.StartsWith(wxS("/"))) {
    const wxString root = local ? folders_.userSubdirectory() : folders_.dataDirectory();
    if (root.empty()) return {};
    path = root + wxS("/Images/") + path;
  }
  path = NormalizeImagePath(path);
  // The user's folder is looked at only when the data directory does not hold
  // the path (it may cost a look at the disk while the folder is missing).
  if (!IsInsideFolder(path, NormalizeImagePath(folders_.dataDirectory())) &&
      !IsInsideFolder(path, NormalizeImagePath(folders_.userDirectory()))) {
    if (refusedNames_.Remember(name)) {
      Log("BitmapManager", "Refused image outside the data folders: " + name);
    }
    return {};
  }
  return path + split.suffix;
}

wxBitmap BitmapManager::GetBitmap(const wxString& name, bool local) {
  std::vector<wxString> searched;
  wxBitmap bitmap = Lookup(name, local, &searched);
  if (!searched.empty()) LogMissing(name, searched);
  return bitmap;
}

wxBitmap BitmapManager::GetPreferLocal(const wxString& name) {
  std::vector<wxString> searched;
  wxBitmap local = Lookup(name, true, &searched);
  if (local.IsOk()) return local;
  // Only a name missing from the data directory too is worth a line.
  const size_t searchedLocally = searched.size();
  wxBitmap bitmap = Lookup(name, false, &searched);
  if (searched.size() > searchedLocally) LogMissing(name, searched);
  return bitmap;
}

wxBitmap BitmapManager::Lookup(const wxString& name, bool local, std::vector<wxString>* searched) {
  AssertGuiThread();
  const wxString key = ResolveImagePath(name, local);
  if (key.empty()) return wxNullBitmap;
  if (const BitmapEntry* found = loaded_.Find(key)) return found->bitmap;
  Loaded loaded = Load(key);
  if (loaded.missing) searched->push_back(wxFileName(SplitOpacitySuffix(key).path).GetPath());
  return loaded.bitmap;
}

void BitmapManager::LogMissing(const wxString& name, const std::vector<wxString>& searched) {
  // Items ask again on every tick; one line per name is enough. No name is
  // an item without an image, not a missing one.
  if (name.empty() || !missingNames_.Remember(name)) return;
  wxString folders;
  for (const wxString& folder : searched) folders += (folders.empty() ? "" : ", ") + folder;
  Log("BitmapManager", "Image not found: " + name + " (searched " + folders + ")");
}

wxBitmap BitmapManager::GetAtScale(const wxString& name, double scale) {
  return scale == 1.0 ? Get(name) : GetScaledBitmap(name, scale);
}

wxBitmap BitmapManager::GetScaledBitmap(const wxString& name, double scale) {
  AssertGuiThread();
  if (!std::isfinite(scale) || scale <= 0) return wxNullBitmap;
  const wxString resolved = ResolveImagePath(name, false);
  if (resolved.empty()) return wxNullBitmap;
  const wxString key = wxString::Format("%s_%1.2f", resolved, scale);
  if (const BitmapEntry* found = scaled_.Find(key)) return found->bitmap;

  wxBitmap original = Get(name);
  if (!original.IsOk()) return wxNullBitmap;
  const double width = std::trunc(original.GetWidth() * scale);
  const double height = std::trunc(original.GetHeight() * scale);
  if (width > kMaxScaledSide || height > kMaxScaledSide) return wxNullBitmap;
  wxImage image = original.ConvertToImage();
  image.Rescale(std::max(1, static_cast<int>(width)), std::max(1, static_cast<int>(height)), wxIMAGE_QUALITY_HIGH);
  wxBitmap bitmap(image);
  scaled_.Put(key, BitmapEntry{resolved, bitmap, original.GetWidth(), original.GetHeight(), scale}, PixelBytes(bitmap));
  return bitmap;
}

BitmapManager::ScaledImage BitmapManager::GetForSpec(const ImageSpec& spec) {
  return {GetAtScale(spec.imageName, spec.dpi), spec.dpi};
}

bool BitmapManager::LoadBitmap(const wxString& resolvedName) { return GetBitmap(resolvedName, false).IsOk(); }

bool BitmapManager::MayDecodeFile(const wxString& path) {
  AssertGuiThread();
  if (!wxFileExists(path)) {
    const wxFileName file(path);
    LogMissing(file.GetFullName(), {file.GetPath()});
    return false;
  }
  if (!ResolvesInsideDataFolders(path, path)) return false;
  wxFFileInputStream stream(path);
  return stream.IsOk() && HeaderFitsBudget(stream, path);
}

bool BitmapManager::ResolvesInsideDataFolders(const wxString& path, const wxString& key) {
  // A link inside Images/ may point anywhere; what is read must really lie
  // in a data folder.
  if (ResolvesInsideFolders(path, {folders_.dataDirectory(), folders_.userDirectory()})) return true;
  if (refusedNames_.Remember(key)) {
    Log("BitmapManager", "Refused image outside the data folders: " + key);
  }
  return false;
}

bool BitmapManager::HeaderFitsBudget(wxInputStream& stream, const wxString& key) {
  unsigned char header[kImageHeaderBytes];
  stream.Read(header, sizeof header);
  const std::optional<ImageHeaderSize> size = ReadImageHeaderSize(header, stream.LastRead());
  if (!size) {
    // No decoder of ours reads it; one that did would allocate unchecked.
    if (unloadableNames_.Remember(key))
      Log("BitmapManager", "Unable to load bitmap: " + key + " (not a PNG or BMP image)");
    return false;
  }
  if (FitsPixelBudget(*size, budget_)) return true;
  if (refusedNames_.Remember(key)) {
    Log("BitmapManager",
        wxString::Format("Refused image of %lld x %lld pixels (at most %lld per side and %lld in all): ",
                         static_cast<long long>(size->width), static_cast<long long>(size->height),
                         static_cast<long long>(budget_.side), static_cast<long long>(budget_.pixels)) +
            key);
  }
  return false;
}

BitmapManager::Loaded BitmapManager::Load(const wxString& key) {
  const OpacitySuffix split = SplitOpacitySuffix(key);
  if (!wxFileExists(split.path)) return {wxNullBitmap, true};
  if (!ResolvesInsideDataFolders(split.path, key)) return {};
  // More than 100 % cannot make an image more opaque than its file.
  const double factor = std::min(split.percent * 0.01, 1.0);
  try {
    // The header is judged and the image decoded from one open file, so the
    // file cannot be swapped for a larger one in between.
    wxFFileInputStream stream(split.path);
    if (stream.IsOk() && !HeaderFitsBudget(stream, key)) return {};
    wxImage image;
    if (stream.IsOk() && stream.SeekI(0) == 0) {
      wxLogNull quiet;  // the failure is logged below, once, in our own words
      image.LoadFile(stream, wxBITMAP_TYPE_ANY);
    }
    if (image.IsOk()) {
      if (factor > 0 && factor < 1.0) FadeImageAlpha(image, factor);
      wxBitmap bitmap(image);
      if (bitmap.IsOk()) {
        loaded_.Put(key, BitmapEntry{key, bitmap, bitmap.GetWidth(), bitmap.GetHeight(), 1.0}, PixelBytes(bitmap));
        return {bitmap};
      }
    }
  } catch (const std::exception&) {
  }
  // Items ask again on every tick; one line per name is enough.
  if (unloadableNames_.Remember(key)) {
    Log("BitmapManager", "Unable to load bitmap: " + key);
  }
  return {};
}

void BitmapManager::Clear() {
  AssertGuiThread();
  loaded_.Clear();
  scaled_.Clear();
}
