/*
 * Draws a clickable button either as a grey-framed caption or, when its label begins with the
 * {IMG: tag, as a 19-pixel box holding a 16-pixel image. Measure picks the form, builds the
 * caption layout or checks the image, and sets the size that Draw then frames. OnClick maps button
 * names to host actions. A horizontal line item, measured at 1 x 1, draws one pen line across its
 * width.
 */
#include "display/items/table_item_hud_button.h"

#include "core/log.h"
#include "core/text_utils.h"
#include "display/items/item_host.h"
#include "display/items/text_markup.h"

namespace {

const wxString kImageTag = "{IMG:";
constexpr int kIconBox = 19;
constexpr int kIconSide = 16;
// The toolkit's stock grey and light grey brushes, and the caption colour.
constexpr Argb kGrey = MakeArgb(255, 128, 128, 128);
constexpr Argb kLightGrey = MakeArgb(255, 192, 192, 192);
constexpr Argb kCaption = MakeArgb(255, 16, 16, 16);

}  // namespace

TableItemHudButton::TableItemHudButton(int id, const wxString& name, const wxString& label)
    : TableItemHud(id, kItemButton, name, kItemFlagClickable), label_(label) {}

bool TableItemHudButton::IsIconLabel() const { return label_.StartsWith(kImageTag); }

void TableItemHudButton::Measure(ItemPainter& painter, const ScaleRecord& scale) {
  if (!IsIconLabel()) {
    iconValid_ = false;
    // Laid out at 96 dpi like every text on a cover: the caption grows with
    // the table's scale only.
    const FontSpec font = HudBoldFontSpec(scale.fontScale);
    // The layout is rebuilt only when there is none yet or the scaled font differs.
    if (!caption_ || !(caption_->Font() == font)) {
      caption_ = painter.MakeTextLayout(font, StripMarkupPrefix(label_), TextHint::AntiAlias, false);
      painter.ResetFont();
    }
    // Leaves padding around the caption drawn at (2, 2): a 40 x 12 caption gives a 46 x 16 button.
    SetSize(int(caption_->Width()) + 6, int(caption_->Height()) + 4);
    return;
  }
  icon_ = "Hud/" + TextBetween(label_, kImageTag, "}");
  int w = 0, h = 0;
  // A missing or zero-sized image leaves iconValid_ false, and Draw then takes the framed-caption
  // branch at the 19 x 19 size.
  iconValid_ = painter.ImageSize(icon_, 1.0, &w, &h) && w > 0 && h > 0;
  SetSize(kIconBox, kIconBox);
}

void TableItemHudButton::Draw(ItemPainter& painter, int) {
  if (iconValid_) {
    int w = 0, h = 0;
    // The whole image, at its own size, is scaled into the 16 x 16 square inside the frame.
    painter.ImageSize(icon_, 1.0, &w, &h);
    painter.SetBrush(kGrey);
    painter.DrawRectangle(0, 0, kIconBox - 1, kIconBox - 1);
    painter.SetBrush(kLightGrey);
    painter.DrawRectangle(1, 1, kIconSide, kIconSide);
    painter.DrawImagePart(icon_, 0, 0, w, h, 1, 1, kIconSide, kIconSide);
  } else {
    painter.SetBrush(kGrey);
    painter.DrawRectangle(0, 0, GetWidth(), GetHeight());
    painter.SetBrush(kLightGrey);
    painter.DrawRectangle(1, 1, GetWidth() - 2, GetHeight() - 2);
    if (caption_) {
      // Grey anti-aliasing, whatever hint a member drawn before left set.
      painter.SetTextHint(TextHint::AntiAlias, false);
      painter.DrawTextLayout(*caption_, kCaption, 2, 2);
    }
  }
  // Font and brush go back to their defaults after either branch, so the next item starts from
  // them.
  painter.ResetFont();
  painter.ResetBrush();
}

bool TableItemHudButton::OnClick(ItemHost& host, wxPoint, int) {
  const wxString name = GetName();
  Log("TableItemHudButton", "Clicked: " + name);
  if (name == "Okay")
    host.SendTableChoice();
  else if (name == "Next")
    host.StepTableSelect(1);
  else if (name == "Prev")
    host.StepTableSelect(-1);
  // Any other name is only logged, yet the click still counts as handled.
  return true;
}

TableItemHudHorzLine::TableItemHudHorzLine(int id, Argb lineColour, Argb secondColour)
    : TableItemHud(id, kItemHorzLine, "HorzLine", 0), lineColour_(lineColour), secondColour_(secondColour) {}

// Only the line colour takes the alpha; the second colour stays as given.
void TableItemHudHorzLine::SetAlpha(std::uint8_t alpha) { lineColour_ = WithAlpha(lineColour_, alpha); }

void TableItemHudHorzLine::Measure(ItemPainter&, const ScaleRecord&) { SetSize(1, 1); }

void TableItemHudHorzLine::Draw(ItemPainter& painter, int) {
  painter.SetPen(lineColour_, 1);
  painter.DrawLine(0, 0, GetWidth(), 0);
  painter.ResetPen();
}
