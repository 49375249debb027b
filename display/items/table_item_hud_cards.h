#pragma once
// TableItemHudCards (item type 2): a player's cards cut from the four-colour
// deck, on a dark rounded panel with the amount under the cards (green above
// 0, red below) and, when the tracker sends them and the option allows, three
// equity percentages beside them. Item sub-command 50 stores new card data on
// the receive thread; the next Measure takes it over on the GUI thread.

#include "display/items/card_faces.h"
#include "display/items/table_item_hud.h"

#include <optional>
#include <vector>

class TableItemHudCards : public TableItemHud {
 public:
  TableItemHudCards(int id, double x, double y, bool cardsOnly, double opacity);

  // Sub-command 50. An empty cards text leaves what is shown unchanged.
  void SetCards(const wxString& cards, const wxString& amountPrefix, double amount, double equity1, double equity2,
                double equity3);
  bool ApplyItemData(std::uint8_t subCommand, const HudCommand& command) override;

  void Measure(ItemPainter& painter, const ScaleRecord& scale) override;
  void Draw(ItemPainter& painter, int drawFlags) override;
  wxRect DrawnRect() const override;

  // The deck image for the current host mode.
  static wxString DeckImageName();
  // "$5", "-$2.50": the amount with 2 decimals, a trailing ".00" dropped.
  static wxString AmountText(const wxString& prefix, double amount);

  double GetOpacity() const { return opacity_; }
  const std::vector<wxRect>& GetFaces() const { return faces_; }
  bool HasEquities() const { return equities_.has_value(); }
  // The panels' sizes (0 x 0 until the first cards arrive).
  wxSize GetNarrowPanelSize() const { return wxSize(narrow_.width, narrow_.height); }

 private:
  struct CardData {
    wxString cards;
    wxString prefix;
    double amount = 0.0;
    std::optional<std::vector<double>> equities;
  };

  void LoadCards(ItemPainter& painter);
  const PixelImage& Panel() const { return equities_ ? wide_ : narrow_; }
  // Where the picture of the item's size starts: without equities the narrow
  // panel is centred by its unscaled size, so it moves when scaled.
  double OffsetX() const;
  double OffsetY() const;
  // The equity lines' font: the amount's, made smaller where a line would
  // come nearer the panel's right border than the faces' 5 pixels.
  FontSpec EquityFont(ItemPainter& painter, const wxString (&lines)[3], double room);

  const bool cardsOnly_;
  const double opacity_;
  std::vector<wxRect> faces_;  // parts of the deck image, in card order
  wxString deck_;
  wxSize face_;
  PixelImage wide_;
  PixelImage narrow_;
  wxString cards_;
  wxString prefix_;
  double amount_ = 0.0;
  std::optional<std::vector<double>> equities_;
  std::optional<CardData> pending_;
  double fontScale_ = 1.0;
  double imageScale_ = 1.0;
  int equityPointSize_ = 0;  // found for the equities shown; 0 until then
};
