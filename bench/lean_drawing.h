#pragma once
// The lean reference of the render figures: what the covers show, drawn by
// a direct program that knows its scene, on windows of the covers' own kind.
//
// Each table has one window as a cover has: 32-bit ARGB, override-redirect,
// the table's client size and place, an input shape of its panels and,
// without a compositing manager, its bounding shape cut to them too. Its
// panels are laid out as the HUD lays out a group of rows with separators
// (the group's 3-pixel inset and member spacing, each text one pixel inside
// its member, so the same row pitch and panel sizes), drawn as the HUD draws
// them on its opaque panels (DejaVu Sans 9, sub-pixel anti-aliasing, slight
// hinting with hinted metrics), and placed on the window as the HUD places
// an item. The program keeps one pango layout per text slot and one for the
// separators of a table, sets and measures a slot's text only when it
// changed, and redraws only the panels whose texts changed: it clears the
// panel's old and new place widened by the HUD's damage margin, draws the
// panel there and pushes that rectangle straight into the window from a
// shared-memory picture of the table (XShmPutImage; XPutImage where the
// server offers no MIT-SHM). The shapes are set again only when a panel's
// place changed. One thread, as the HUD.

#include <sys/ipc.h>
#include <sys/shm.h>

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "display/render/item_steps.h"
#include "perf_scene.h"
#include "rounded_path.h"
// Last: Xlib defines Bool, which the command arguments use as a name.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/shape.h>

namespace perf {

// The texts of one frame, by place: TextSlot(table, group, text).
using FrameTexts = std::vector<std::string>;
inline size_t TextSlot(int table, int group, int text) {
  return static_cast<size_t>((table * kGroups + group) * kTexts + text);
}
inline FrameTexts TextsOf(StatTextFn textOf, long tick, int tables = kTables) {
  FrameTexts texts(static_cast<size_t>(kTables * kGroups * kTexts));
  for (int t = 0; t < tables; ++t)
    for (int g = 0; g < kGroups; ++g)
      for (int i = 0; i < kTexts; ++i) texts[TextSlot(t, g, i)] = textOf(t, g, i, tick);
  return texts;
}

class LeanDrawing {
 public:
  // Windows over `tableWindows` (one per table), showing `first`.
  LeanDrawing(Display* display, const std::vector<Window>& tableWindows, const FrameTexts& first) : display_(display) {
    shm_ = XShmQueryExtension(display) != 0;
    XVisualInfo info{};
    XMatchVisualInfo(display, DefaultScreen(display), 32, TrueColor, &info);
    visual_ = info.visual;
    char selection[32];
    std::snprintf(selection, sizeof selection, "_NET_WM_CM_S%d", DefaultScreen(display));
    compositor_ = XGetSelectionOwner(display, XInternAtom(display, selection, False)) != None;
    for (int t = 0; t < kTables; ++t) tables_.push_back(MakeTable(tableWindows[static_cast<size_t>(t)]));
    gc_ = XCreateGC(display, tables_[0]->window, 0, nullptr);
    Frame(first);
    XSync(display, False);
  }
  ~LeanDrawing() {
    for (auto& kept : tables_) {
      Table& table = *kept;
      for (Panel& panel : table.panels)
        for (PangoLayout* layout : panel.layouts) g_object_unref(layout);
      g_object_unref(table.separator);
      g_object_unref(table.context);
      cairo_destroy(table.cr);
      cairo_surface_destroy(table.surface);
      if (table.image) {
        XShmDetach(display_, &table.segment);
        XSync(display_, False);
        table.image->data = nullptr;
        XDestroyImage(table.image);
        shmdt(table.segment.shmaddr);
      }
      XDestroyWindow(display_, table.window);
      XFreeColormap(display_, table.colormap);
    }
    XFreeGC(display_, gc_);
    XSync(display_, False);
  }
  LeanDrawing(const LeanDrawing&) = delete;
  LeanDrawing& operator=(const LeanDrawing&) = delete;

  // Puts its windows above every other, or below every other (still mapped,
  // so the server keeps their pictures).
  void SetOnTop(bool top) {
    for (auto& table : tables_) {
      if (top)
        XRaiseWindow(display_, table->window);
      else
        XLowerWindow(display_, table->window);
    }
    XSync(display_, False);
  }

  // The first `tables` tables showing `texts`: drawn and pushed where they
  // changed (the requests sent, not waited for).
  void Frame(const FrameTexts& texts, int tables = kTables) {
    for (int t = 0; t < tables; ++t) {
      Table& table = *tables_[static_cast<size_t>(t)];
      bool moved = false;
      std::array<Rect, kGroups> damage{};
      for (int g = 0; g < kGroups; ++g) {
        Panel& panel = table.panels[static_cast<size_t>(g)];
        bool changed = false;
        for (int i = 0; i < kTexts; ++i) changed |= SetText(panel, i, texts[TextSlot(t, g, i)]);
        if (!changed) continue;
        const Rect before = panel.rect;
        LayOut(table, panel, g);
        moved |= !(panel.rect == before);
        // The old and the new place with the margin, cleared and drawn.
        damage[static_cast<size_t>(g)] = Union(Widened(before), Widened(panel.rect));
      }
      // First the shapes: what is drawn outside the window's shape is lost.
      if (moved) SetShapes(table);
      for (int g = 0; g < kGroups; ++g) {
        const Rect& r = damage[static_cast<size_t>(g)];
        if (r.width <= 0) continue;
        DrawPanel(table, table.panels[static_cast<size_t>(g)], r);
        Push(table, r);
      }
    }
    XFlush(display_);
  }

 private:
  struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
  };
  struct Panel {
    std::array<PangoLayout*, kTexts> layouts{};
    std::array<std::string, kTexts> texts;
    std::array<int, kTexts> widths{};
    std::array<int, kTexts> textX{};  // in the panel
    std::array<int, kTexts> separatorX{};
    int rowPitch = 0;
    Rect rect;  // on the window
  };
  struct Table {
    Window window = 0;
    Colormap colormap = 0;
    XShmSegmentInfo segment{};
    XImage* image = nullptr;            // the shared picture, when MIT-SHM is there
    std::vector<unsigned char> pixels;  // else the picture
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    PangoContext* context = nullptr;
    PangoLayout* separator = nullptr;
    int separatorWidth = 0;
    int textHeight = 0;
    std::array<Panel, kGroups> panels;
  };

  // The HUD's group of rows: a 3-pixel inset, members kGroupSpacing apart,
  // a separator between neighbours of a row; a text member is its text's
  // size plus one pixel on every side.
  static constexpr int kInset = 3, kTextPad = 1;

  static Rect Widened(const Rect& r) {
    if (r.width <= 0 || r.height <= 0) return r;
    return {r.x - kDrawMargin, r.y - kDrawMargin, r.width + 2 * kDrawMargin, r.height + 2 * kDrawMargin};
  }
  static Rect Union(const Rect& a, const Rect& b) {
    if (a.width <= 0 || a.height <= 0) return b;
    const int x = std::min(a.x, b.x), y = std::min(a.y, b.y);
    return {x, y, std::max(a.x + a.width, b.x + b.width) - x, std::max(a.y + a.height, b.y + b.height) - y};
  }
  static Rect InWindow(const Rect& r) {
    const int x = std::max(r.x, 0), y = std::max(r.y, 0);
    return {x, y, std::min(r.x + r.width, kTableWidth) - x, std::min(r.y + r.height, kTableHeight) - y};
  }

  std::unique_ptr<Table> MakeTable(Window tableWindow) {
    auto made = std::make_unique<Table>();
    Table& table = *made;
    XWindowAttributes at{};
    XGetWindowAttributes(display_, tableWindow, &at);
    Window child = 0;
    int x = 0, y = 0;
    XTranslateCoordinates(display_, tableWindow, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
    XSetWindowAttributes attributes{};
    table.colormap = XCreateColormap(display_, DefaultRootWindow(display_), visual_, AllocNone);
    attributes.colormap = table.colormap;
    attributes.border_pixel = 0;
    attributes.background_pixel = 0;
    attributes.override_redirect = True;
    table.window =
        XCreateWindow(display_, DefaultRootWindow(display_), x, y, kTableWidth, kTableHeight, 0, 32, InputOutput,
                      visual_, CWColormap | CWBorderPixel | CWBackPixel | CWOverrideRedirect, &attributes);
    XShapeCombineRectangles(display_, table.window, ShapeInput, 0, 0, nullptr, 0, ShapeSet, YXBanded);
    if (!compositor_)
      XShapeCombineRectangles(display_, table.window, ShapeBounding, 0, 0, nullptr, 0, ShapeSet, YXBanded);
    XMapRaised(display_, table.window);

    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, kTableWidth);
    unsigned char* data = nullptr;
    if (shm_) {
      table.image = XShmCreateImage(display_, visual_, 32, ZPixmap, nullptr, &table.segment, kTableWidth, kTableHeight);
      table.segment.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(stride) * kTableHeight, IPC_CREAT | 0600);
      table.segment.shmaddr = static_cast<char*>(shmat(table.segment.shmid, nullptr, 0));
      table.segment.readOnly = True;
      table.image->data = table.segment.shmaddr;
      XShmAttach(display_, &table.segment);
      XSync(display_, False);
      shmctl(table.segment.shmid, IPC_RMID, nullptr);
      data = reinterpret_cast<unsigned char*>(table.segment.shmaddr);
    } else {
      table.pixels.resize(static_cast<size_t>(stride) * kTableHeight);
      data = table.pixels.data();
    }
    table.surface = cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, kTableWidth, kTableHeight, stride);
    table.cr = cairo_create(table.surface);
    table.context = pango_cairo_create_context(table.cr);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_SUBPIXEL);
    cairo_font_options_set_subpixel_order(options, CAIRO_SUBPIXEL_ORDER_RGB);
    pango_cairo_context_set_font_options(table.context, options);
    cairo_font_options_destroy(options);
    PangoFontDescription* font = pango_font_description_from_string(kTextFace);
    pango_font_description_set_size(font, kTextPointSize * PANGO_SCALE);
    pango_context_set_font_description(table.context, font);
    pango_font_description_free(font);
    table.separator = pango_layout_new(table.context);
    pango_layout_set_text(table.separator, kSeparator, -1);
    pango_layout_get_pixel_size(table.separator, &table.separatorWidth, &table.textHeight);
    for (Panel& panel : table.panels)
      for (PangoLayout*& layout : panel.layouts) layout = pango_layout_new(table.context);
    return made;
  }

  // False when the slot shows the text already.
  static bool SetText(Panel& panel, int i, const std::string& text) {
    std::string& shown = panel.texts[static_cast<size_t>(i)];
    if (shown == text) return false;
    shown = text;
    PangoLayout* layout = panel.layouts[static_cast<size_t>(i)];
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    pango_layout_get_pixel_size(layout, &panel.widths[static_cast<size_t>(i)], nullptr);
    return true;
  }

  // The members' places and the panel's place on the window.
  static void LayOut(const Table& table, Panel& panel, int g) {
    const int memberHeight = table.textHeight + 2 * kTextPad;
    panel.rowPitch = memberHeight + kGroupSpacing;
    int widest = 0;
    for (int row = 0; row < kRows; ++row) {
      int x = kInset;
      for (int k = 0; k < kTextsPerRow; ++k) {
        const size_t i = static_cast<size_t>(row * kTextsPerRow + k);
        if (k > 0) {
          panel.separatorX[i] = x;
          x += table.separatorWidth + kGroupSpacing;
        }
        panel.textX[i] = x;
        x += kGroupSpacing + panel.widths[i] + 2 * kTextPad;
      }
      widest = std::max(widest, x);
    }
    const int width = widest + kInset - kGroupSpacing;
    const int height = kInset + kRows * panel.rowPitch - kGroupSpacing + kInset;
    // Where the HUD puts an item's top-left corner.
    const int left = static_cast<int>((GroupX(g) + 1.0) * (kTableWidth * 0.5)) - width / 2;
    const int top = static_cast<int>((GroupY(g) + 1.0) * (kTableHeight * 0.5)) - height / 2;
    panel.rect = {left, top, width, height};
  }

  static void DrawPanel(Table& table, const Panel& panel, const Rect& damage) {
    cairo_t* cr = table.cr;
    const Rect clear = InWindow(damage);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_rectangle(cr, clear.x, clear.y, clear.width, clear.height);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    // The HUD's panel: a rounded rectangle one pixel in, radius 3, its pen
    // (one pixel wide) of the brush's colour.
    const double left = panel.rect.x + 0.5, top = panel.rect.y + 0.5;
    bench::RoundedRectPath(cr, left, top, panel.rect.width - 1, panel.rect.height - 1, 3.5);
    cairo_set_source_rgb(cr, ((kPanelColour >> 16) & 0xFF) / 255.0, ((kPanelColour >> 8) & 0xFF) / 255.0,
                         (kPanelColour & 0xFF) / 255.0);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, ((kTextColour >> 16) & 0xFF) / 255.0, ((kTextColour >> 8) & 0xFF) / 255.0,
                         (kTextColour & 0xFF) / 255.0);
    for (int row = 0; row < kRows; ++row) {
      const int y = panel.rect.y + kInset + row * panel.rowPitch;
      for (int k = 0; k < kTextsPerRow; ++k) {
        const size_t i = static_cast<size_t>(row * kTextsPerRow + k);
        if (k > 0) {
          cairo_move_to(cr, panel.rect.x + panel.separatorX[i], y);
          pango_cairo_show_layout(cr, table.separator);
        }
        cairo_move_to(cr, panel.rect.x + panel.textX[i] + kTextPad, y + kTextPad);
        pango_cairo_show_layout(cr, panel.layouts[i]);
      }
    }
  }

  // Only the panels take the mouse; without a compositing manager only
  // they show.
  void SetShapes(const Table& table) {
    std::vector<XRectangle> rects;
    for (const Panel& panel : table.panels) {
      const Rect r = InWindow(panel.rect);
      if (r.width > 0 && r.height > 0)
        rects.push_back({static_cast<short>(r.x), static_cast<short>(r.y), static_cast<unsigned short>(r.width),
                         static_cast<unsigned short>(r.height)});
    }
    const int count = static_cast<int>(rects.size());
    XShapeCombineRectangles(display_, table.window, ShapeInput, 0, 0, rects.data(), count, ShapeSet, Unsorted);
    if (!compositor_)
      XShapeCombineRectangles(display_, table.window, ShapeBounding, 0, 0, rects.data(), count, ShapeSet, Unsorted);
  }

  void Push(Table& table, const Rect& damage) {
    cairo_surface_flush(table.surface);
    const Rect r = InWindow(damage);
    if (r.width <= 0 || r.height <= 0) return;
    const auto w = static_cast<unsigned>(r.width), h = static_cast<unsigned>(r.height);
    if (table.image) {
      XShmPutImage(display_, table.window, gc_, table.image, r.x, r.y, r.x, r.y, w, h, False);
      return;
    }
    XImage* image = XCreateImage(display_, visual_, 32, ZPixmap, 0, reinterpret_cast<char*>(table.pixels.data()),
                                 kTableWidth, kTableHeight, 32, cairo_image_surface_get_stride(table.surface));
    image->byte_order = LSBFirst;
    XPutImage(display_, table.window, gc_, image, r.x, r.y, r.x, r.y, w, h);
    image->data = nullptr;
    XDestroyImage(image);
  }

  Display* display_;
  Visual* visual_ = nullptr;
  bool shm_ = false;
  bool compositor_ = false;
  GC gc_ = nullptr;
  std::vector<std::unique_ptr<Table>> tables_;
};

}  // namespace perf
