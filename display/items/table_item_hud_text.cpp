#include "display/items/table_item_hud_text.h"

#include "core/bitmap_manager.h"
#include "core/font_faces.h"
#include "core/global_signals.h"
#include "core/hud_command.h"
#include "core/log.h"
#include "core/number_utils.h"
#include "core/text_utils.h"
#include "display/items/item_host.h"
#include "display/items/text_markup.h"

#include <algorithm>
#include <cmath>

namespace {

const char kCategory[] = "TableItemHudText";
// Made once: SetText runs about a million times a second.
const wxString kImageTag = "{IMG:";
const wxString kHandNumberTag = "{HANDNO:";
const wxString kTagEnd = "}";

// The face as the font library will be asked for it, decided once here: the
// face a tracker sends is kept by the item, its layouts and the shaped-text
// cache, and a made-up or overlong one would be kept many times over.
FontSpec SanitiseFontRequest(FontSpec f) {
  f.pointSize = std::clamp(f.pointSize, 0, kMaxFontPointSize);
  f.face = font_faces::CanonicalFace(f.face, f.faceOrigin);
  return f;
}

}  // namespace

double SanitiseImageDpi(double dpi) {
  if (!std::isfinite(dpi) || dpi < 0.25 || dpi > 8.0) return 1.0;
  return dpi;
}

void LimitShapedRuns(std::vector<TextRun>& runs) {
  size_t left = kMaxShapedChars;
  for (size_t i = 0; i < runs.size(); ++i) {
    if (runs[i].text.length() <= left) {
      left -= runs[i].text.length();
      continue;
    }
    runs[i].text.Truncate(left);
    runs[i].laidOut = false;
    runs.resize(left > 0 ? i + 1 : i);
    return;
  }
}

TableItemHudText::TableItemHudText(int id, const TextItemSettings& s)
    : TableItemHud(id, kItemText, s.name, 0),
      text_(s.text),
      textColour_(s.textColour),
      backgroundColour_(s.backgroundColour),
      prefixColour_(s.prefixColour),
      suffixColour_(s.suffixColour),
      drawBackground_(s.drawBackground),
      alignment_(s.alignment),
      columnSpan_(s.columnSpan),
      fontRequest_(SanitiseFontRequest(s.font)),
      visiblePrefix_(StripMarkupPrefix(s.prefix)),
      visibleSuffix_(StripMarkupPrefix(s.suffix)) {
  ParseRuns();
}

TableItemHudText::~TableItemHudText() = default;

bool TableItemHudText::ShowsAlready(const wxString& text) const {
  // An image text with click regions clears the tooltip each time it arrives.
  return textSent_ && callbackAreas_.empty() && text == sentText_;
}

void TableItemHudText::SetText(const wxString& text) {
  if (ShowsAlready(text)) return;
  sentText_ = text;
  ParseText();
}

void TableItemHudText::SetText(wxString&& text) {
  if (ShowsAlready(text)) return;
  sentText_ = std::move(text);
  ParseText();
}

void TableItemHudText::ParseText() {
  textSent_ = true;
  SplitTargetTagInto(sentText_, text_, bracket_);
  measuredWidth_ = measuredHeight_ = 0;
  layoutsStale_ = true;
  imageName_.clear();
  imageAlpha_ = 255;
  imageDpi_ = 1.0;
  flags_ &= ~kItemFlagClickable;
  // Click data belongs to the text that carried it: a text without its tags
  // must not answer clicks with the old hand number or regions.
  handNumber_.clear();
  callbackAreas_.clear();
  if (text_.StartsWith(kImageTag)) {
    ParseImageText();
  } else if (text_.StartsWith(kHandNumberTag)) {
    flags_ |= kItemFlagClickable;
    handNumber_ = TextBetween(text_, kHandNumberTag, kTagEnd);
  }
  ParseRuns();
}

void TableItemHudText::ParseImageText() {
  const ImageSpec spec = ParseImageMarkup(text_);
  imageName_ = spec.imageName;
  imageAlpha_ = std::clamp(spec.alpha, 0, 255);
  imageDpi_ = SanitiseImageDpi(spec.dpi);

  // Walk the run of tags after the image tag by position: copying the rest of
  // the text for every tag would make a text of many tags quadratic.
  const wxString text = text_;
  const size_t n = text.length();
  auto skipSpace = [&text, n](size_t i) {
    while (i < n && wxIsspace(text[i])) ++i;
    return i;
  };
  const size_t close = text.find('}');
  size_t at = close == wxString::npos ? n : skipSpace(close + 1);
  while (at < n && text[at] == '{') {
    const size_t end = text.find('}', at);
    if (end == wxString::npos) break;
    const wxString tag = text.substr(at, end + 1 - at);
    if (tag.StartsWith("{CALLBACK:")) {
      const wxString body = TextBetween(tag, ":", "}");
      const wxString name = TextBetween(body, "", ":");
      const wxString numbers = TextBetween(body, ":", "");
      const auto tokens = SplitTokens(numbers, ",");
      if (name.empty() || tokens.size() != 4) {
        text_ = "INVALID CALLBACK";
        return;
      }
      CallbackArea area;
      area.name = name;
      area.x = ToInt(tokens.at(0), 10, 0);
      area.y = ToInt(tokens.at(1), 10, 0);
      area.width = ToInt(tokens.at(2), 10, 0);
      area.height = ToInt(tokens.at(3), 10, 0);
      callbackAreas_.push_back(area);
      flags_ |= kItemFlagClickable;
      SetTooltipText(wxString());
    }
    at = skipSpace(end + 1);
  }
}

void TableItemHudText::SetFontPointSize(int pointSize) {
  FontSpec request = fontRequest_;
  request.pointSize = pointSize;
  fontRequest_ = SanitiseFontRequest(request);
  fontStale_ = true;
  layoutsStale_ = true;
}

void TableItemHudText::SetColours(Argb textColour, Argb backgroundColour) {
  const bool recolour = textColour != textColour_;
  textColour_ = textColour;
  backgroundColour_ = backgroundColour;
  if (recolour) ColourRuns();
}

void TableItemHudText::ParseRuns() {
  // The runs are rewritten in place: a value that changes many times a
  // second reuses their strings instead of making new ones.
  markupColour_ = ParseVisibleTextInto(text_, visibleMain_);
  size_t used = 0;
  auto add = [this, &used](const wxString& text, TextPart part) {
    if (text.empty()) return;
    if (used == runs_.size()) runs_.emplace_back();
    TextRun& run = runs_[used];
    if (run.text != text) {
      run.text.assign(text);
      run.laidOut = false;
    }
    run.part = part;
    ++used;
  };
  add(visiblePrefix_, TextPart::Prefix);
  add(visibleMain_, TextPart::Main);
  add(visibleSuffix_, TextPart::Suffix);
  if (!bracket_.empty()) add(StripMarkupPrefix(bracket_), TextPart::Bracket);
  runs_.resize(used);
  LimitShapedRuns(runs_);
  ColourRuns();
}

Argb TableItemHudText::RunColour(TextPart part) const {
  const std::uint8_t alpha = AlphaOf(textColour_);
  const Argb mainColour = markupColour_ ? WithAlpha(*markupColour_, alpha) : textColour_;
  switch (part) {
    case TextPart::Prefix: return prefixColour_ ? WithAlpha(*prefixColour_, alpha) : mainColour;
    case TextPart::Suffix: return suffixColour_ ? WithAlpha(*suffixColour_, alpha) : mainColour;
    case TextPart::Main:
    case TextPart::Bracket: break;
  }
  return mainColour;
}

void TableItemHudText::ColourRuns() {
  for (TextRun& run : runs_) run.colour = RunColour(run.part);
}

wxString TableItemHudText::GetTooltip(wxPoint point, wxRect* area) {
  if (!imageName_.empty()) return wxString();
  return TableItemHud::GetTooltip(point, area);
}

void TableItemHudText::SetAlpha(std::uint8_t alpha) {
  // A group sets its members' alpha on every measure: only a change recolours.
  SetColours(WithAlpha(textColour_, alpha), WithAlpha(backgroundColour_, alpha));
  groupAlpha_ = alpha;
}

bool TableItemHudText::OnClick(ItemHost& host, wxPoint point, int) {
  Log(kCategory, "Clicked Item: " + GetName());
  if (!handNumber_.empty()) {
    HudCommand command(HUD_CMD_TEXT_CLICKED);
    command.AddStringArg(handNumber_);
    ItemCommandSignal.emit(command);
    Log(kCategory, "Item Click: data=" + handNumber_);
    return true;
  }
  for (const CallbackArea& area : callbackAreas_) {
    if (point.x < area.x || point.x >= area.x + area.width || point.y < area.y || point.y >= area.y + area.height)
      continue;
    const wxPoint pos = host.PointerScreenPosition();
    HudCommand command(HUD_CMD_TEXT_CALLBACK);
    command.AddUIntArg(host.HostKey());
    command.AddStringArg(area.name);
    command.AddIntArg(pos.x);
    command.AddIntArg(pos.y);
    ItemCommandSignal.emit(command);
    Log(kCategory, wxString::Format("Callback: name=%s, pos=%d,%d", area.name, pos.x, pos.y));
    return true;
  }
  return false;
}

void TableItemHudText::Measure(ItemPainter& painter, const ScaleRecord& scale) {
  int width = 0;
  int height = 0;
  if (!imageName_.empty()) {
    layouts_.clear();
    painter.ImageSize(imageName_, imageDpi_, &width, &height);
  } else {
    const double fontScale = std::isfinite(scale.fontScale) ? std::clamp(scale.fontScale, 0.0, 100.0) : 1.0;
    const int pointSize = std::clamp(int(fontRequest_.pointSize * fontScale), 5, kMaxFontPointSize);
    // font_ is the request at the scaled point size; every layout was made in
    // it. Most measures find nothing changed: they copy and compare nothing.
    const bool fontChanged = fontStale_ || !fontValid_ || font_.pointSize != pointSize;
    if (!layoutsStale_ && !fontChanged && measuredWidth_ != 0 && measuredHeight_ != 0) return;
    if (fontChanged) {
      font_ = fontRequest_;
      font_.pointSize = pointSize;
      fontValid_ = true;
      fontStale_ = false;
    }
    // A run that reads as before in the same font keeps its layout (most
    // often only the number between prefix and suffix changes); the others
    // are laid out anew in place. Layouts beyond the runs go here, on the
    // GUI thread, where they were made.
    layouts_.resize(std::max(layouts_.size(), runs_.size()));
    double total = 0;
    double tallest = 0;
    bool made = false;
    for (size_t i = 0; i < runs_.size(); ++i) {
      TextRun& run = runs_[i];
      std::unique_ptr<TextLayout>& layout = layouts_[i];
      if (!layout) {
        layout = painter.MakeTextLayout(font_, run.text, lastHint_, lastOpaque_);
        made = true;
      } else if (fontChanged || !run.laidOut) {
        layout = painter.RelayoutText(std::move(layout), font_, run.text, lastHint_, lastOpaque_);
        made = true;
      }
      run.laidOut = true;
      total += layout->Width();
      tallest = std::max(tallest, layout->Height());
    }
    layouts_.resize(runs_.size());
    if (made) painter.ResetFont();
    layoutsStale_ = false;
    width = int(total) + 2;
    height = int(tallest) + 2;
  }
  measuredWidth_ = width;
  measuredHeight_ = height;
  SetSize(width, height);
}

void TableItemHudText::Draw(ItemPainter& painter, int drawFlags) {
  if (!imageName_.empty()) {
    int w = 0, h = 0;
    if (!painter.ImageSize(imageName_, imageDpi_, &w, &h)) return;
    // The image fades with its group, as the texts beside it do.
    const bool faded = groupAlpha_ < 255;
    if (faded) painter.BeginLayer(groupAlpha_ / 255.0);
    painter.DrawImage(imageName_, imageDpi_, 0, 0);
    if (faded) painter.EndLayer();
    return;
  }
  if (!fontValid_) return;
  const bool boxDrawn = drawBackground_ && !(drawFlags & kDrawNoBackground);
  if (boxDrawn) {
    painter.SetPen(backgroundColour_, 1);
    painter.SetBrush(backgroundColour_);
    painter.DrawRectangle(0, 0, measuredWidth_, measuredHeight_);
  }
  const bool opaque = (boxDrawn && AlphaOf(backgroundColour_) == 255) || (drawFlags & kDrawOpaqueBelow);
  lastHint_ = (drawFlags & kDrawAntiAliased) ? TextHint::AntiAlias : TextHint::ClearType;
  lastOpaque_ = opaque;
  painter.SetTextHint(lastHint_, opaque);
  // What was measured is drawn: a text changed since then shows from the
  // next measure on, in its measured size.
  double x = 1.0;
  for (size_t i = 0; i < layouts_.size(); ++i) {
    const Argb colour = i < runs_.size() ? runs_[i].colour : textColour_;
    painter.DrawTextLayout(*layouts_[i], colour, x, 1.0);
    x += layouts_[i]->Width();
  }
  painter.SetTextHint(TextHint::ClearType, opaque);
  painter.ResetFont();
  painter.ResetPen();
  painter.ResetBrush();
}
