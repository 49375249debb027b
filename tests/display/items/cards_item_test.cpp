/*
 * Tests card code parsing, the cutting of a deck image into face rectangles, the rounded panel
 * bitmap, and the cards item built on them. For the item it checks layout and panel sizes, how the
 * panel is kept across later cards, equity lines, amount text and colour, opacity, the cards-only
 * form, a missing deck, and card data sent to another kind. The fixture turns on second host mode
 * and registers a 1300 by 400 deck in its RecordingPainter, so every face is 100 by 100. Make
 * always creates item 5, and DrawCalls draws it on a new recorder.
 */
#include "core/tracker_options.h"
#include "display/item_test_support.h"
#include "display/items/card_faces.h"
#include "display/items/table_item_hud_cards.h"
#include "display/paint/recording_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

using namespace items_test;

namespace {

// Host mode 1 finds the deck at this name; 1300 x 400 gives 100 x 100 faces.
const wxString kDeck = "Deck/cards-4.png";

// Only opacity and cardsOnly vary between tests; the two numbers before them are passed unchanged.
HudCommand CreateCards(std::uint32_t id, double opacity, bool cardsOnly) {
  return ItemCommand(id, ITEM_CMD_CREATE, kItemCards, 0.25, -0.5, opacity, cardsOnly);
}

// Equities default to -1; the equity test shows that all three at -1 means none are sent, while
// any one at 0 or above shows the lines.
HudCommand SetCards(std::uint32_t id, const char* cards, double amount, double e1 = -1, double e2 = -1,
                    double e3 = -1) {
  return ItemCommand(id, ITEM_CMD_CARDS, cards, "$", amount, e1, e2, e3);
}

class CardsItem : public ItemTableTest {
 protected:
  // The deck is registered after the options are reset and second host mode is set, so the item's
  // Measure finds it at kDeck.
  void SetUp() override {
    ItemTableTest::SetUp();
    ResetTrackerOptions();
    SetSecondHostMode(true);
    painter.images[kDeck] = {1300, 400};
  }
  // Options are reset again so the equity setting of one test does not reach the next.
  void TearDown() override {
    ResetTrackerOptions();
    ItemTableTest::TearDown();
  }
  // Item 5 is created anew on each call; the cast throws std::bad_cast if item 5 is not a cards
  // item.
  TableItemHudCards& Make(double opacity = 1.0, bool cardsOnly = false) {
    TableItemHud::command(CreateCards(5, opacity, cardsOnly));
    return dynamic_cast<TableItemHudCards&>(*GetItemRef(5));
  }
  std::vector<std::string> DrawCalls(TableItemHudCards& cards) {
    RecordingPainter d;
    cards.Draw(d, kDrawFromCover);
    return d.calls;
  }
  // rfind at position 0 matches only at the start, so this is a starts-with test.
  static bool Has(const std::vector<std::string>& calls, const std::string& prefix) {
    return std::any_of(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
  }
  RecordingPainter painter;
};

// Ranks 2 to A map to 0 to 12 (2c to 0, 9h to 7, Ts to 8, Kd to 11, Ah to 12), and suits c, d, h,
// s map to 0 to 3. A lower-case rank or upper-case suit is refused. Jsx parses because characters
// after the suit are not read, but A1h fails because its second character is not a suit.
TEST(CardCodes, ParseRankAndSuitOrRefuse) {
  struct Case {
    const char* code;
    int rank, suit;  // -1: refused
  } cases[] = {
      {"Ah", 12, 2}, {"Kd", 11, 1}, {"2c", 0, 0},  {"Ts", 8, 3},  {"9h", 7, 2},   {"1h", -1, 0},
      {"", -1, 0},   {"A", -1, 0},  {"ah", -1, 0}, {"AH", -1, 0}, {"A1h", -1, 0}, {"Jsx", 9, 3},
  };
  for (const Case& c : cases) {
    const auto card = ParseCardCode(c.code);
    if (c.rank < 0) {
      EXPECT_FALSE(card.has_value()) << c.code;
    } else {
      ASSERT_TRUE(card.has_value()) << c.code;
      EXPECT_EQ(card->rank, c.rank) << c.code;
      EXPECT_EQ(card->suit, c.suit) << c.code;
    }
  }
}

// Each face is width / 13 by height / 4, placed at rank times face width and suit times face
// height: Ah (12, 2) gives 1200,200. An empty deck gives an empty rect.
TEST(CardCodes, FaceRectanglesCutTheDeckIntoThirteenByFour) {
  EXPECT_EQ(CardFaceRect({12, 2}, 1300, 400), wxRect(1200, 200, 100, 100));
  EXPECT_EQ(CardFaceRect({11, 1}, 1300, 400), wxRect(1100, 100, 100, 100));
  // Integer division: a deck of 1310 x 403 still has 100 x 100 faces.
  EXPECT_EQ(CardFaceRect({0, 3}, 1310, 403), wxRect(0, 300, 100, 100));
  EXPECT_EQ(CardFaceRect({5, 0}, 0, 0), wxRect(0, 0, 0, 0));
}

// Ah, Kdx (read as Kd) and Qc survive; 1h, the empty code and Zz are skipped, so the second card
// has rank 11. Two hundred codes are cut to kMaxCardFaces.
TEST(CardCodes, CardsTextSkipsUnknownCodesAndCapsTheFaces) {
  const auto cards = ParseCardsText("Ah,1h,,Kdx,Zz,Qc");
  ASSERT_EQ(cards.size(), 3u);
  EXPECT_EQ(cards[1].rank, 11);
  wxString many;
  for (int i = 0; i < 200; ++i) many += "Ah,";
  EXPECT_EQ(ParseCardsText(many).size(), size_t(kMaxCardFaces));
}

// Only alphas 0 and 225 (0xE1) appear: the four corners are fully clear, the inside is black and
// the straight edges are white, each premultiplied by 225. A zero width or an oversized width
// gives an empty image.
TEST(CardsBackground, CornersClearInside225AndNothingInBetween) {
  const PixelImage panel = MakeCardsBackground(40, 30);
  ASSERT_EQ(panel.width, 40);
  ASSERT_EQ(panel.height, 30);
  std::set<std::uint32_t> alphas;
  for (std::uint32_t p : panel.pixels) alphas.insert(p >> 24);
  EXPECT_EQ(alphas, (std::set<std::uint32_t>{0, 225}));
  for (auto [x, y] : {std::pair{0, 0}, {39, 0}, {0, 29}, {39, 29}})
    EXPECT_EQ(panel.At(x, y) >> 24, 0u) << x << "," << y;
  // Inside black, on the straight edges white (premultiplied by 225).
  EXPECT_EQ(panel.At(20, 15), 0xE1000000u);
  EXPECT_EQ(panel.At(20, 0), 0xE1E1E1E1u);
  EXPECT_EQ(panel.At(0, 15), 0xE1E1E1E1u);
  EXPECT_TRUE(MakeCardsBackground(0, 30).IsEmpty());
  EXPECT_TRUE(MakeCardsBackground(100000, 30).IsEmpty());
}

// Two faces give 2 * 100 + 10 by 100 + 30 = 210x130. The panel is drawn as one pixel block, and
// the faces are placed 5 pixels in, at 5,5 and 105,5.
TEST_F(CardsItem, FacesComeFromTheDeckAtTheirPlaces) {
  TableItemHudCards& cards = Make();
  TableItemHud::command(SetCards(5, "Ah,Kd", 0));
  cards.Measure(painter, {});
  ASSERT_EQ(cards.GetFaces().size(), 2u);
  EXPECT_EQ(cards.GetFaces()[0], wxRect(1200, 200, 100, 100));
  EXPECT_EQ(cards.GetFaces()[1], wxRect(1100, 100, 100, 100));
  EXPECT_EQ(cards.GetSize(), wxSize(2 * 100 + 10, 100 + 30));
  const auto calls = DrawCalls(cards);
  EXPECT_TRUE(Has(calls, "pixels 210x130 at 0,0 210x130"));
  EXPECT_TRUE(Has(calls, "part Deck/cards-4.png 1200,200 100x100 at 5,5 100x100"));
  EXPECT_TRUE(Has(calls, "part Deck/cards-4.png 1100,100 100x100 at 105,5 100x100"));
}

TEST_F(CardsItem, NoCardsYetBuildsNoPanelAndLaterCardsGetTheirOwn) {
  TableItemHudCards& cards = Make();
  cards.Measure(painter, {});
  ScaleRecord bigger;
  bigger.imageScale = 1.5;
  cards.Measure(painter, bigger);  // a scale change without cards
  EXPECT_EQ(cards.GetNarrowPanelSize(), wxSize(0, 0));
  EXPECT_EQ(cards.GetSize(), wxSize(0, 0));
  RecordingPainter none;
  cards.Draw(none, kDrawFromCover);
  EXPECT_TRUE(none.calls.empty());

  TableItemHud::command(SetCards(5, "Ah,Kd,Qs", 0));
  cards.Measure(painter, bigger);
  EXPECT_EQ(cards.GetNarrowPanelSize(), wxSize(310, 130));
  EXPECT_EQ(cards.GetSize(), wxSize(465, 195));
  // Four cards later keep the panel made for three.
  TableItemHud::command(SetCards(5, "Ah,Kd,Qs,Jc", 0));
  cards.Measure(painter, bigger);
  EXPECT_EQ(cards.GetNarrowPanelSize(), wxSize(310, 130));
  EXPECT_EQ(cards.GetFaces().size(), 4u);
}

// An empty card list with amount -4 keeps the one face and the earlier $12 amount.
TEST_F(CardsItem, AnEmptyCardsTextChangesNothingShown) {
  TableItemHudCards& cards = Make();
  TableItemHud::command(SetCards(5, "Ah", 12));
  cards.Measure(painter, {});
  TableItemHud::command(SetCards(5, "", -4));
  cards.Measure(painter, {});
  ASSERT_EQ(cards.GetFaces().size(), 1u);
  EXPECT_TRUE(Has(DrawCalls(cards), "text '$12'"));
}

// Shown equities widen the item from 210 to 250 at scale 1. An e3 of 0 still counts as sent, and
// the option being off hides the lines even when all three are sent.
TEST_F(CardsItem, EquitiesOnlyWhenSentAndEnabled) {
  struct Case {
    bool option;
    double e1, e2, e3;
    bool shown;
  } cases[] = {
      {true, 0.5, 0.25, 0.125, true},
      {true, -1, -1, 0, true},
      {true, -1, -1, -1, false},
      {false, 0.5, 0.25, 0.125, false},
  };
  for (const Case& c : cases) {
    SetShowEquityPercentages(c.option);
    TableItemHudCards& cards = Make();
    TableItemHud::command(SetCards(5, "Ah,Kd", 0, c.e1, c.e2, c.e3));
    cards.Measure(painter, {});
    EXPECT_EQ(cards.HasEquities(), c.shown);
    EXPECT_EQ(cards.GetWidth(), c.shown ? 250 : 210);
    const auto calls = DrawCalls(cards);
    EXPECT_EQ(Has(calls, "text 'P: 50%' 210,7"), c.shown && c.e1 == 0.5);
    EXPECT_EQ(Has(calls, "text 'T: "), c.shown);
  }
}

// Each case shows the size of the equity font that lets the line fit, or the 5-point floor when
// nothing fits.
TEST_F(CardsItem, EquityLinesShrinkToKeepThePanelsInsetFromItsRightBorder) {
  SetShowEquityPercentages(true);
  // Two faces of 100: the wide panel is 250 wide at image scale 1, the lines
  // start at 210 and must end by 245. A recording font is half its size wide
  // a character.
  struct Case {
    double fontScale, imageScale, e3;
    int points;  // of the equity lines
  } cases[] = {
      {1, 1, 0.125, 8},   // 24 of 35: as the amount
      {2, 1, 0.125, 11},  // 16 points would be 48 wide
      {2, 1, 1.0, 10},    // "T: 100%" is a character longer
      {2, 0.2, 1.0, 5},   // no room: no smaller than 5 points
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fontScale);
    SCOPED_TRACE(c.imageScale);
    TableItemHudCards& cards = Make();
    TableItemHud::command(SetCards(5, "Ah,Kd", 3, 0.5, 0.25, c.e3));
    ScaleRecord scale;
    scale.fontScale = c.fontScale;
    scale.imageScale = c.imageScale;
    cards.Measure(painter, scale);
    const auto calls = DrawCalls(cards);
    char font[40];
    std::snprintf(font, sizeof font, "font gui %d w92 #ffffffff", c.points);
    const auto first = std::find_if(calls.begin(), calls.end(),
                                    [](const std::string& call) { return call.rfind("text 'P: 50%'", 0) == 0; });
    ASSERT_NE(first, calls.end());
    // The call just before the first equity text is the font it was drawn in.
    EXPECT_EQ(*(first - 1), font);
    // The room from 210 to the inset of 5 before 250, scaled: 35 at image scale 1 and 7 at 0.2. At
    // 2x font, 16 points times 0.5 times 6 characters is 48, too wide, while 11 points gives 33.
    const double s = c.imageScale, right = 250 * s - 5 * s - 210 * s;
    if (c.points > 5) {
      EXPECT_LE(0.5 * c.points * (c.e3 == 1.0 ? 7 : 6), right);
    }
    char amount[40];
    // The amount keeps 8 points times the font scale whatever size the equity lines shrink to.
    std::snprintf(amount, sizeof amount, "font gui %d w92 #ff00d714", int(8 * c.fontScale));
    EXPECT_TRUE(Has(calls, amount)) << "the amount keeps its size";
  }
}

// Whole amounts drop their decimals ($5), others keep two (-$2.50), the sign goes before the
// currency, and thousands take a comma. Positive amounts use #ff00d714, negative #ffff2d00, and
// zero white.
TEST_F(CardsItem, AmountDropsTrailingZerosAndTakesItsColour) {
  struct Case {
    double amount;
    const char* text;
    const char* font;
  } cases[] = {
      {5, "$5", "font gui 8 w92 #ff00d714"},
      {-2.5, "-$2.50", "font gui 8 w92 #ffff2d00"},
      {0, "$0", "font gui 8 w92 #ffffffff"},
      {1234.10, "$1,234.10", "font gui 8 w92 #ff00d714"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TableItemHudCards::AmountText("$", c.amount), c.text);
    TableItemHudCards& cards = Make();
    TableItemHud::command(SetCards(5, "Ah,Kd", c.amount));
    cards.Measure(painter, {});
    const auto calls = DrawCalls(cards);
    const auto font = std::find(calls.begin(), calls.end(), c.font);
    ASSERT_NE(font, calls.end()) << c.text;
    // Centred under the two faces: (200 + 10 - width) / 2, 8 pt = 4 a character.
    const double width = 4.0 * wxString(c.text).length();
    char want[64];
    std::snprintf(want, sizeof want, "text '%s' %g,110", c.text, (210 - width) / 2);
    EXPECT_EQ(*(font + 1), want);
  }
}

// Opacity is clamped to 0..1 and NaN becomes 1. The layer opens at floor(opacity * 255) / 255, so
// 0.5 gives 127/255, and there is exactly one layer and one layer end per draw.
TEST_F(CardsItem, OpacityIsClampedAndLaidOverTheWholeItem) {
  struct Case {
    double given, used;
  } cases[] = {{0.5, 0.5}, {7.0, 1.0}, {-3.0, 0.0}, {std::nan(""), 1.0}};
  for (const Case& c : cases) {
    TableItemHudCards& cards = Make(c.given);
    EXPECT_EQ(cards.GetOpacity(), c.used);
    TableItemHud::command(SetCards(5, "Ah", 0));
    cards.Measure(painter, {});
    const auto calls = DrawCalls(cards);
    char layer[32];
    std::snprintf(layer, sizeof layer, "layer %g", std::floor(c.used * 255) / 255);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(std::count(calls.begin(), calls.end(), std::string(layer)), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), std::string("layer end")), 1);
  }
}

// Cards-only takes just the faces, 3 * 100 by 100, starting at 0,0 with no panel pixels or text.
// 2c comes from deck corner 0,0 and is drawn third, at 200,0.
TEST_F(CardsItem, CardsOnlyHasNoPanelNoTextsAndStartsAtTheCorner) {
  TableItemHudCards& cards = Make(1.0, true);
  TableItemHud::command(SetCards(5, "Ah,Kd,2c", 7, 0.5, 0.5, 0.5));
  cards.Measure(painter, {});
  EXPECT_EQ(cards.GetSize(), wxSize(300, 100));
  const auto calls = DrawCalls(cards);
  EXPECT_FALSE(Has(calls, "pixels"));
  EXPECT_FALSE(Has(calls, "text"));
  EXPECT_TRUE(Has(calls, "part Deck/cards-4.png 1200,200 100x100 at 0,0"));
  EXPECT_TRUE(Has(calls, "part Deck/cards-4.png 0,0 100x100 at 200,0"));
}

// Once the panel is built it stays at 210x130 and the new amount shows, but with the deck gone no
// face parts are drawn.
TEST_F(CardsItem, AMissingDeckKeepsThePanelAndShowsNoFaces) {
  TableItemHudCards& cards = Make();
  TableItemHud::command(SetCards(5, "Ah,Kd", 3));
  cards.Measure(painter, {});
  painter.images.clear();
  TableItemHud::command(SetCards(5, "Qs,Qd", 4));
  cards.Measure(painter, {});
  EXPECT_EQ(cards.GetSize(), wxSize(210, 130));
  const auto calls = DrawCalls(cards);
  EXPECT_FALSE(Has(calls, "part"));
  EXPECT_TRUE(Has(calls, "pixels 210x130"));
  EXPECT_TRUE(Has(calls, "text '$4'"));
}

// With no deck at the first Measure the size is 0x0. Once the deck is present and the cards are
// sent again, the usual 210x130 comes back.
TEST_F(CardsItem, NoDeckFromTheStartFixesNoPanel) {
  painter.images.clear();
  TableItemHudCards& cards = Make();
  TableItemHud::command(SetCards(5, "Ah,Kd", 3));
  cards.Measure(painter, {});
  EXPECT_EQ(cards.GetSize(), wxSize(0, 0));
  painter.images[kDeck] = {1300, 400};
  TableItemHud::command(SetCards(5, "Ah,Kd", 3));
  cards.Measure(painter, {});
  EXPECT_EQ(cards.GetSize(), wxSize(210, 130));
}

// A cards command aimed at a text item is logged once as ignored.
TEST_F(CardsItem, CardDataForAnotherKindIsRefused) {
  TableItemHud::command(CreateText{.id = 6});
  LogCapture log;
  TableItemHud::command(SetCards(6, "Ah", 1));
  EXPECT_EQ(log.Count("ignored for a Text item"), 1);
}

}  // namespace
