#pragma once
// TableItemHudText (item type 4): one line of statistics text (prefix, main
// text, suffix, bracket text) with an optional background box, or an image
// instead of text. Its markup colours the text, shows an image, makes the
// text a clickable hand number or marks click regions (text_markup.h and
// SetText). Measure and Draw share one list of visible runs, so the measured
// text is the drawn text; the markup is parsed when a text arrives, not on
// every render tick.
//
// Measure lays each run out once and keeps the layouts (item_painter.h) for
// every Draw until the text or the font changes. The receive thread changes
// texts under the item-table lock and only marks the layouts stale; they are
// made and freed on the GUI thread, which measures and draws.

#include "display/items/table_item_hud.h"
#include "display/paint/argb.h"
#include "display/paint/font_spec.h"

#include <memory>
#include <optional>
#include <vector>

// A click region of an image text, in item pixels.
struct CallbackArea {
  wxString name;
  int x = 0, y = 0, width = 0, height = 0;
};

// Which part of a text item a run shows.
enum class TextPart { Prefix, Main, Suffix, Bracket };

// One piece of drawn text and its colour.
struct TextRun {
  wxString text;
  Argb colour = 0;
  TextPart part = TextPart::Main;
  // Measure laid this text out already (the receive thread clears it when
  // the run's text changes), so the drawing thread compares no text.
  bool laidOut = false;
};

// What a text item is made with: the fields of its create.
struct TextItemSettings {
  Argb textColour = 0;
  Argb backgroundColour = 0;
  bool drawBackground = false;
  FontSpec font{};
  OptionalArgb prefixColour{};  // unset: the text colour
  OptionalArgb suffixColour{};  // unset: the text colour
  int alignment = kAlignLeft;   // in a grid cell
  int columnSpan = 1;           // grid columns the text spans
  wxString name{};
  wxString text{};  // stored as it is; SetText parses markup
  wxString prefix{};
  wxString suffix{};
};

class TableItemHudText : public TableItemHud {
 public:
  TableItemHudText(int id, const TextItemSettings& settings);
  ~TableItemHudText() override;

  // Parses the markup: "{TO:", and at the start "{IMG:" with "{CALLBACK:" tags
  // or "{HANDNO:". Clears the earlier click data every time. The text it
  // already shows changes nothing (the tracker sends most texts unchanged).
  void SetText(const wxString& text);
  void SetText(wxString&& text);
  void SetColours(Argb textColour, Argb backgroundColour);
  // The point size of the font request (the updater's message size).
  void SetFontPointSize(int pointSize);
  Argb GetBackgroundColour() const { return backgroundColour_; }
  Argb GetTextColour() const { return textColour_; }
  // The font of the last measurement; valid only after a Measure of a text.
  const FontSpec& GetFont() const { return font_; }
  bool IsFontValid() const { return fontValid_; }
  int GetAlignment() const { return alignment_; }
  int GetColumnSpan() const { return columnSpan_; }
  bool DrawsBackground() const { return drawBackground_; }

  wxString GetText() const { return text_; }
  wxString GetBracketText() const { return bracket_; }
  wxString GetHandNumber() const { return handNumber_; }
  const std::vector<CallbackArea>& GetCallbackAreas() const { return callbackAreas_; }
  wxString GetImageName() const { return imageName_; }
  double GetImageDpi() const { return imageDpi_; }

  // The texts Measure measures and Draw draws, in order, with their colours;
  // kMaxShapedChars characters at most.
  const std::vector<TextRun>& VisibleRuns() const { return runs_; }

  wxString GetTooltip(wxPoint point, wxRect* area) override;
  void SetAlpha(std::uint8_t alpha) override;
  bool OnClick(ItemHost& host, wxPoint point, int extra) override;
  void Measure(ItemPainter& painter, const ScaleRecord& scale) override;
  void Draw(ItemPainter& painter, int drawFlags) override;

 private:
  bool ShowsAlready(const wxString& text) const;
  void ParseText();
  void ParseImageText();
  // After a text changed: the runs of the visible prefix, text, suffix and
  // bracket text, then ColourRuns.
  void ParseRuns();
  // After the text colour changed: each run's colour.
  void ColourRuns();
  Argb RunColour(TextPart part) const;

  wxString sentText_;  // as it arrived, markup and all
  bool textSent_ = false;
  wxString text_;
  wxString bracket_;
  Argb textColour_;
  Argb backgroundColour_;
  OptionalArgb prefixColour_;
  OptionalArgb suffixColour_;
  bool drawBackground_;
  FontSpec font_;
  bool fontValid_ = false;
  bool fontStale_ = false;  // the request changed since font_ was made of it
  int alignment_;
  int columnSpan_;
  int measuredWidth_ = 0;
  int measuredHeight_ = 0;
  FontSpec fontRequest_;
  wxString imageName_;
  int imageAlpha_ = 255;
  double imageDpi_ = 1.0;
  // The alpha its group gives its members (SetAlpha); an image is drawn with
  // it, a text's colours take it.
  std::uint8_t groupAlpha_ = 255;
  wxString handNumber_;
  std::vector<CallbackArea> callbackAreas_;
  // Prefix and suffix without their markup, and the colour of the text's
  // last "{CLR:" tag.
  wxString visiblePrefix_;
  wxString visibleSuffix_;
  std::optional<std::uint32_t> markupColour_;
  std::vector<TextRun> runs_;
  wxString visibleMain_;  // the main text without its tags, kept for its storage
  // GUI thread: the runs as Measure laid them out, in order, and the hint
  // of the last draw (the likeliest of the next).
  std::vector<std::unique_ptr<TextLayout>> layouts_;
  bool layoutsStale_ = true;
  TextHint lastHint_ = TextHint::ClearType;
  bool lastOpaque_ = false;
};

// Image dpi values outside [0.25, 8] (or not finite) count as 1.0.
double SanitiseImageDpi(double dpi);

// Characters one text item shapes at most, over all its runs: far more than
// a line of statistics holds, and a tracker's text of thousands of combining
// marks would otherwise cost every draw a large part of a second.
inline constexpr size_t kMaxShapedChars = 512;
// Cuts the runs, from the end, to kMaxShapedChars characters in all.
void LimitShapedRuns(std::vector<TextRun>& runs);
