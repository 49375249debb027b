// The pixels the open popups of every cover hold, in one budget. The X
// server keeps a picture of each popup window, and a popup may be as large as
// its display: a tracker
// that opens display-sized image popups over many tables must not fill the
// server, and twelve tables must not hold twelve times what one holds.
//
// Image popups (the tracker's) share kImagePixels, a 3840 x 2160 display's
// worth (8,294,400 pixels) and a little more; all open popups together share
// kAllPixels, so the 2,097,152 pixels beyond the image popups' share are
// there for statistics popups (the user's clicks) beside any image popups: a
// tall page of statistics drawn at twice 96 dpi, 1,000 x 2,000 pixels, fits
// beside a popup filling a 3840 x 2160 display.
//
// Popups take their shares on the GUI thread; a share may be given back on
// another thread (a cover freed with its updater there), so the counts have
// a lock of their own, the innermost.
#pragma once

#include <cstdint>
#include <mutex>

#include <wx/gdicmn.h>

class PopupPixelBudget {
 public:
  enum class Kind { kStatistics, kImage };
  static constexpr int64_t kImagePixels = int64_t{1} << 23;
  static constexpr int64_t kAllPixels = kImagePixels + (int64_t{1} << 21);

  // The budget of this process's covers.
  static PopupPixelBudget& Process();

  // The pixels of one open popup, given back when the share is released or
  // destroyed.
  class Share {
   public:
    Share() = default;
    ~Share() { Release(); }
    Share(Share&& other) noexcept;
    Share& operator=(Share&& other) noexcept;
    Share(const Share&) = delete;
    Share& operator=(const Share&) = delete;

    // The popup's window is of `size` now: false, and the share kept as it
    // was, when a larger size does not fit beside the other open popups (a
    // smaller one always does). Logged as a refusal is.
    bool Resize(wxSize size);
    void Release();

   private:
    friend class PopupPixelBudget;
    PopupPixelBudget* budget_ = nullptr;
    Kind kind_ = Kind::kStatistics;
    int64_t pixels_ = 0;
  };

  PopupPixelBudget() = default;
  PopupPixelBudget(const PopupPixelBudget&) = delete;
  PopupPixelBudget& operator=(const PopupPixelBudget&) = delete;

  // A share of `size` for a popup of `kind` into `share`; false when it
  // does not fit beside the open popups, logged once per run of refusals of
  // the kind: "Popup refused: W x H pixels beside the open popups pass the
  // covers' 10485760 pixels", for an image popup beyond the image popups'
  // share "... beside the open image popups pass the covers' 8388608 pixels".
  bool Take(Kind kind, wxSize size, Share& share);

  int64_t Used() const;
  int64_t UsedByImages() const;

 private:
  // Under the lock: `more` pixels for a popup of `kind` of `size` fit.
  bool Fits(Kind kind, int64_t more, wxSize size);
  void Add(Kind kind, int64_t pixels);

  mutable std::mutex lock_;
  int64_t all_ = 0;
  int64_t images_ = 0;
  bool refusing_[2] = {false, false};  // a run of refusals of the kind is logged
};
