#pragma once
// BitmapManager: the process's image cache. Items, menus, tags and dialogs ask
// for images by name; a name resolves under the tracker's data directory
// (option "DataDirectory") or, for local requests, under the user's data
// subdirectory, always as <root>/Images/<name>. Each file is loaded once per
// name (a name with an opacity suffix ":<percent>" is a faded copy cached
// apart) and scaled copies are kept per scale. Names and scales come from the
// tracker, so both caches keep the most recently used images within a count
// and a byte limit (Limits); an image dropped from them is loaded again when
// next asked for. A HUD's working set fits many times over.
//
// Image names come from the tracker, so they resolve only inside the data
// folders: an absolute path or a ".." that leaves the data directory and the
// user's data folder is refused (logged once per name, among the names seen
// lately) and gives no image. So does a file whose header declares more pixels
// than the budget (Limits::pixels), before anything is decoded, and a file
// whose header cannot be read. A name whose file is not there is logged once
// with the folders searched: a data folder without the HUD's images would
// otherwise leave a HUD without icons and no word why.
//
// GUI thread only (wx bitmaps are not safe to create or copy elsewhere). The
// program empties the cache in its OnExit, before the GUI library shuts down.

#include <wx/bitmap.h>
#include <wx/string.h>

#include <cstddef>
#include <functional>
#include <vector>

#include "core/image_header.h"
#include "core/lru_cache.h"

// What "{IMG:name|alpha=0.5|dpi=2}" asks for.
struct ImageSpec {
  wxString imageName;
  int alpha = 255;   // 0 to 255
  double dpi = 1.0;  // the scale the image is drawn at
};

// Reads the text between "{IMG:" and the next "}": the name, then "|"-separated
// "key=value" pieces; "alpha" (0 to 1, times 255, cut to 0..255) and "dpi" are
// read as numbers, other keys and unreadable numbers are ignored.
ImageSpec ParseImageMarkup(const wxString& text);

// A copy of the bitmap with the check mark "Icons/sml_check.png" in its
// bottom-left corner (clipped to the bitmap); the bitmap unchanged when the
// mark is missing; the null bitmap for an invalid bitmap.
wxBitmap AddCheckMark(const wxBitmap& bitmap);

// What the image caches hold at most; the least recently used goes first.
struct BitmapCacheLimits {
  size_t images = 1024;
  size_t imageBytes = size_t(128) << 20;
  size_t scaledImages = 1024;
  size_t scaledBytes = size_t(64) << 20;
  size_t names = 1024;      // refused, unloadable and missing names, each, for logging once
  ImagePixelBudget pixels;  // what a file may declare to be decoded at all
};

class wxInputStream;

class BitmapManager {
 public:
  // Where images are looked for.
  struct Folders {
    std::function<wxString()> dataDirectory;     // the tracker's data folder
    std::function<wxString()> userDirectory;     // the user's data folder
    std::function<wxString()> userSubdirectory;  // root of local images
  };

  using Limits = BitmapCacheLimits;

  // The one instance, on the options and the process's per-user folders.
  static BitmapManager& Instance();

  explicit BitmapManager(Folders folders, const Limits& limits = Limits());

  // The cache key of a name: <root>/Images/<name> for a relative name,
  // normalized ("/" only, no "." or ".."), opacity suffix kept. Empty when the
  // name is refused or its root is not known yet.
  wxString ResolveImagePath(const wxString& name, bool local);

  // The image, or the null bitmap when it cannot be had.
  wxBitmap GetBitmap(const wxString& name, bool local);
  wxBitmap Get(const wxString& name) { return GetBitmap(name, false); }
  // From the user's data folder when it is there, else from the data directory.
  wxBitmap GetPreferLocal(const wxString& name);
  // Get at scale 1.0 exactly, else GetScaledBitmap.
  wxBitmap GetAtScale(const wxString& name, double scale);
  // The image scaled by scale (high quality; sizes truncated, at least 1 pixel,
  // at most 16384); scales that round to the same two decimals share a copy.
  wxBitmap GetScaledBitmap(const wxString& name, double scale);

  struct ScaledImage {
    wxBitmap bitmap;
    double dpi;
  };
  // The ImageSpec's image at its dpi, and that dpi. Its alpha is not applied.
  ScaledImage GetForSpec(const ImageSpec& spec);

  // Loads a resolved name into the cache; false when the file is missing
  // (logged the first time, as every reason below) or cannot be loaded. A
  // failed load is tried again on the next request.
  bool LoadBitmap(const wxString& resolvedName);

  // For a decoder of its own (the hand page's HTML window): whether the file at
  // the absolute path may be decoded, by the same rules as the cache's images.
  bool MayDecodeFile(const wxString& path);

  // Drops every image.
  void Clear();

  size_t LoadedCount() const { return loaded_.Size(); }
  size_t ScaledCount() const { return scaled_.Size(); }
  size_t ScaledBytes() const { return scaled_.Bytes(); }
  // Refused, unloadable and missing names kept for logging once.
  size_t NamesKept() const { return refusedNames_.Size() + unloadableNames_.Size() + missingNames_.Size(); }

 private:
  struct Loaded {
    wxBitmap bitmap;
    bool missing = false;  // no file at the key's path
  };

  // Loads a resolved key into the cache; the null bitmap when it cannot. An
  // image beyond the byte limit on its own is handed out without being kept.
  Loaded Load(const wxString& key);
  // The image of name under one root, from the cache or the disk; when its
  // file is not there, the folder looked in is added to searched.
  wxBitmap Lookup(const wxString& name, bool local, std::vector<wxString>* searched);
  void LogMissing(const wxString& name, const std::vector<wxString>& searched);
  // True when the file at path lies in a data folder once links are followed.
  bool ResolvesInsideDataFolders(const wxString& path, const wxString& key);
  // True when the stream's header declares a size within the pixel budget.
  bool HeaderFitsBudget(wxInputStream& stream, const wxString& key);

  struct BitmapEntry {
    wxString key;
    wxBitmap bitmap;
    int width = 0;
    int height = 0;
    double scale = 1.0;
  };

  Folders folders_;
  LruCache<wxString, BitmapEntry> loaded_;
  LruCache<wxString, BitmapEntry> scaled_;
  LruCache<wxString, bool> refusedNames_;
  LruCache<wxString, bool> unloadableNames_;
  LruCache<wxString, bool> missingNames_;
  ImagePixelBudget budget_;
};
