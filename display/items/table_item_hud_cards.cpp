#include "display/items/table_item_hud_cards.h"

#include "core/data_folders.h"
#include "core/hud_command.h"
#include "core/number_utils.h"
#include "core/tracker_options.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr Argb kPositive = MakeArgb(255, 0, 215, 20);
constexpr Argb kNegative = MakeArgb(255, 255, 45, 0);
constexpr Argb kWhite = MakeArgb(255, 255, 255, 255);
constexpr int kWideExtra = 50;
constexpr int kNarrowExtra = 10;
constexpr int kPanelExtraHeight = 30;
// The faces' distance from the panel's left and top edges; the equity lines
// keep it from the right edge.
constexpr int kPanelInset = 5;
// The equity lines grow no smaller than this to fit (unless the amount's
// font already is).
constexpr int kMinEquityPointSize = 5;

double ClampOpacity(double opacity) { return std::isfinite(opacity) ? std::clamp(opacity, 0.0, 1.0) : 1.0; }

// A scale from the tracker's window: positive and finite, else 1.
double SaneScale(double s) { return std::isfinite(s) && s > 0 && s < 100 ? s : 1.0; }

FontSpec AmountFont(double fontScale) {
  FontSpec font;
  font.systemGui = true;
  font.pointSize = std::max(1, int(8 * fontScale));
  font.weight = 92;  // bold
  return font;
}

}  // namespace

TableItemHudCards::TableItemHudCards(int id, double x, double y, bool cardsOnly, double opacity)
    : TableItemHud(id, kItemCards, "Cards", kItemFlagDrawn | kItemFlagDraggable),
      cardsOnly_(cardsOnly),
      opacity_(ClampOpacity(opacity)) {
  SetPosition(x, y);
}

wxString TableItemHudCards::DeckImageName() {
  if (IsSecondHost()) return "Deck/cards-4.png";
  return GetThemeFilePath("Deck/cards-4.png");
}

wxString TableItemHudCards::AmountText(const wxString& prefix, double amount) {
  wxString text = FormatPrefixedNumber(prefix, amount, 2);
  if (text.EndsWith(".00")) text.RemoveLast(3);
  return text;
}

void TableItemHudCards::SetCards(const wxString& cards, const wxString& amountPrefix, double amount, double equity1,
                                 double equity2, double equity3) {
  CardData data{cards, amountPrefix, std::isfinite(amount) ? amount : 0.0, std::nullopt};
  if (GetShowEquityPercentages() && (equity1 >= 0 || equity2 >= 0 || equity3 >= 0))
    data.equities = std::vector<double>{equity1 * 100, equity2 * 100, equity3 * 100};
  pending_ = std::move(data);
}

bool TableItemHudCards::ApplyItemData(std::uint8_t subCommand, const HudCommand& c) {
  if (subCommand != '2') return false;
  SetCards(c.GetStringArg(2), c.GetStringArg(3), c.GetDoubleArg(4), c.GetDoubleArg(5), c.GetDoubleArg(6),
           c.GetDoubleArg(7));
  return true;
}

void TableItemHudCards::LoadCards(ItemPainter& painter) {
  if (pending_ && !pending_->cards.empty()) {
    cards_ = pending_->cards;
    prefix_ = pending_->prefix;
    amount_ = pending_->amount;
    equities_ = pending_->equities;
  }
  pending_.reset();
  equityPointSize_ = 0;
  faces_.clear();
  deck_ = DeckImageName();
  int deckWidth = 0, deckHeight = 0;
  painter.ImageSize(deck_, 1.0, &deckWidth, &deckHeight);
  for (const CardCode& card : ParseCardsText(cards_)) faces_.push_back(CardFaceRect(card, deckWidth, deckHeight));
  face_ = faces_.empty() ? wxSize(0, 0) : faces_.front().GetSize();
  // The panels are made for the first cards that show and kept after; before
  // any card can be cut, no panel is fixed.
  const int n = int(faces_.size());
  if (!cardsOnly_ && wide_.IsEmpty() && n > 0 && face_.x > 0 && face_.y > 0) {
    wide_ = MakeCardsBackground(n * face_.x + kWideExtra, face_.y + kPanelExtraHeight);
    narrow_ = MakeCardsBackground(n * face_.x + kNarrowExtra, face_.y + kPanelExtraHeight);
  }
}

void TableItemHudCards::Measure(ItemPainter& painter, const ScaleRecord& scale) {
  const double fontScale = SaneScale(scale.fontScale), imageScale = SaneScale(scale.imageScale);
  if (!pending_ && fontScale == fontScale_ && imageScale == imageScale_) return;
  fontScale_ = fontScale;
  imageScale_ = imageScale;
  LoadCards(painter);
  if (!cardsOnly_) {
    const PixelImage& panel = Panel();
    SetSize(int(panel.width * imageScale_), int(panel.height * imageScale_));
    return;
  }
  int width = 0;
  for (const wxRect& face : faces_) width += face.width;
  SetSize(int(width * imageScale_), faces_.empty() ? 0 : int(faces_.back().height * imageScale_));
}

FontSpec TableItemHudCards::EquityFont(ItemPainter& painter, const wxString (&lines)[3], double room) {
  FontSpec font = AmountFont(fontScale_);
  if (equityPointSize_ > 0) {
    font.pointSize = equityPointSize_;
    return font;
  }
  const int smallest = std::min(font.pointSize, kMinEquityPointSize);
  for (;; --font.pointSize) {
    double widest = 0;
    for (const wxString& line : lines)
      widest = std::max(widest, painter.MakeTextLayout(font, line, TextHint::AntiAlias, false)->Width());
    if (widest <= room || font.pointSize <= smallest) break;
  }
  equityPointSize_ = font.pointSize;
  return font;
}

double TableItemHudCards::OffsetX() const {
  return !cardsOnly_ && !equities_ ? (GetWidth() - narrow_.width) * 0.5 : 0.0;
}

double TableItemHudCards::OffsetY() const {
  return !cardsOnly_ && !equities_ ? (GetHeight() - narrow_.height) * 0.5 : 0.0;
}

wxRect TableItemHudCards::DrawnRect() const {
  const int left = int(std::floor(OffsetX())), top = int(std::floor(OffsetY()));
  return wxRect(left, top, int(std::ceil(OffsetX() + GetWidth())) - left,
                int(std::ceil(OffsetY() + GetHeight())) - top);
}

void TableItemHudCards::Draw(ItemPainter& painter, int) {
  if (GetWidth() == 0 && GetHeight() == 0) return;
  const double s = imageScale_;
  painter.PushState();
  painter.Translate(OffsetX(), OffsetY());
  // The picture is the item's size: the panel keeps the size of the first
  // cards shown, and faces of more cards than it was made for end at its edge.
  painter.Clip(0, 0, GetWidth(), GetHeight());
  // Every pixel's alpha is scaled by int(opacity x 255) / 255.
  painter.BeginLayer(std::floor(opacity_ * 255) / 255);
  if (!cardsOnly_) {
    const PixelImage& panel = Panel();
    painter.DrawPixels(panel, 0, 0, panel.width * s, panel.height * s);
  }
  double x = cardsOnly_ ? 0 : 5 * s;
  const double y = cardsOnly_ ? 0 : 5 * s;
  for (const wxRect& face : faces_) {
    if (face.IsEmpty()) continue;
    painter.DrawImagePart(deck_, face.x, face.y, face.width, face.height, x, y, face.width * s, face.height * s);
    x += face.width * s;
  }
  if (!cardsOnly_) {
    const double n = double(faces_.size());
    const wxString amount = AmountText(prefix_, amount_);
    // The texts are laid out at 96 dpi, as every text on a cover: they grow
    // with the table's scale only, as the panel and the faces do. Grey
    // anti-aliasing, whatever hint an item drawn before left set.
    painter.SetTextHint(TextHint::AntiAlias, false);
    if (!amount.empty()) {
      const auto text = painter.MakeTextLayout(AmountFont(fontScale_), amount, TextHint::AntiAlias, false);
      painter.DrawTextLayout(*text,
                             amount_ > 0   ? kPositive
                             : amount_ < 0 ? kNegative
                                           : kWhite,
                             (n * face_.x * s + 10 * s - text->Width()) / 2, 10 * s + face_.y * s);
    }
    if (equities_ && equities_->size() > 2) {
      const double ex = n * face_.x * s + 10 * s;
      const char* const kFormats[] = {"P: %.0f%%", "F: %.0f%%", "T: %.0f%%"};
      wxString lines[3];
      for (int i = 0; i < 3; ++i) lines[i] = wxString::Format(kFormats[i], (*equities_)[size_t(i)]);
      // The panel keeps the size of the first cards shown: the lines fit it.
      const FontSpec font = EquityFont(painter, lines, wide_.width * s - kPanelInset * s - ex);
      const double kRows[] = {7, 25, 43};
      for (int i = 0; i < 3; ++i)
        painter.DrawTextLayout(*painter.MakeTextLayout(font, lines[i], TextHint::AntiAlias, false), kWhite, ex,
                               kRows[i] * s);
    }
    painter.ResetFont();
  }
  painter.EndLayer();
  painter.PopState();
}
