#pragma once
// The lean reference of the render figures: what a cover shows, drawn by a
// direct program that knows its scene. It keeps one pango layout per text
// slot (and one for the separators of a table), sets a slot's text only when
// it changed, redraws only the panels whose texts changed, straight into a
// shared-memory picture of the table, and pushes only those panels with
// MIT-SHM (XPutImage where the server offers no MIT-SHM). The texts are drawn
// as the HUD draws them on its opaque panels: DejaVu Sans 9, sub-pixel
// anti-aliasing, slight hinting with hinted metrics. One thread, as the HUD.

#include <sys/ipc.h>
#include <sys/shm.h>

#include <cairo.h>
#include <pango/pangocairo.h>

#include <memory>
#include <string>
#include <vector>

#include "perf_scene.h"
// Last: Xlib defines Bool, which the command arguments use as a name.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

namespace perf {

class LeanDrawing {
 public:
  explicit LeanDrawing(Display* display) : display_(display) {
    shm_ = XShmQueryExtension(display) != 0;
    // Each table in place: its image points at its segment.
    for (int t = 0; t < kTables; ++t) tables_.push_back(MakeTable(t));
    gc_ = XCreateGC(display, tables_[0]->window, 0, nullptr);
    for (int t = 0; t < kTables; ++t) {
      for (int g = 0; g < kGroups; ++g) {
        for (int i = 0; i < kTexts; ++i) SetText(*tables_[t], g, i, StatText(i, 0));
        DrawPanel(*tables_[t], g);
        Push(*tables_[t], g);
      }
    }
    XSync(display, False);
  }
  ~LeanDrawing() {
    for (auto& kept : tables_) {
      Table& table = *kept;
      for (PangoLayout* layout : table.layouts) g_object_unref(layout);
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
    }
    XFreeGC(display_, gc_);
    XSync(display_, False);
  }
  LeanDrawing(const LeanDrawing&) = delete;
  LeanDrawing& operator=(const LeanDrawing&) = delete;

  // Maps its windows on top of every other, or takes them off the screen.
  void SetShown(bool shown) {
    for (auto& table : tables_) {
      if (shown)
        XMapRaised(display_, table->window);
      else
        XUnmapWindow(display_, table->window);
    }
    XSync(display_, False);
  }

  // The texts of the first `tables` tables for `tick`, drawn and pushed
  // where they changed, and the server done with them.
  void Frame(long tick, StatTextFn textOf, int tables = kTables) {
    for (int t = 0; t < tables; ++t) {
      Table& table = *tables_[t];
      for (int g = 0; g < kGroups; ++g) {
        bool changed = false;
        for (int i = 0; i < kTexts; ++i) changed |= SetText(table, g, i, textOf(t, g, i, tick));
        if (!changed) continue;
        DrawPanel(table, g);
        Push(table, g);
      }
    }
    XSync(display_, False);
  }

 private:
  static constexpr int kPanelWidth = 330, kRowHeight = 16, kPanelHeight = kRows * kRowHeight;

  struct Table {
    Window window = 0;
    XShmSegmentInfo segment{};
    XImage* image = nullptr;            // the shared picture, when MIT-SHM is there
    std::vector<unsigned char> pixels;  // else the picture
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    PangoContext* context = nullptr;
    PangoLayout* separator = nullptr;
    std::vector<PangoLayout*> layouts;  // kGroups x kTexts
    std::vector<std::string> texts;
  };

  static int PanelLeft(int g) { return static_cast<int>((GroupX(g) + 1) * kTableWidth / 2) - kPanelWidth / 2; }
  static int PanelTop(int g) { return static_cast<int>((GroupY(g) + 1) * kTableHeight / 2) - kPanelHeight / 2; }

  std::unique_ptr<Table> MakeTable(int t) {
    auto made = std::make_unique<Table>();
    Table& table = *made;
    table.window = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 20 + 70 * t, 20 + 40 * t, kTableWidth,
                                       kTableHeight, 0, 0, 0x2E7D32);
    XMapWindow(display_, table.window);
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, kTableWidth);
    unsigned char* data = nullptr;
    if (shm_) {
      const int screen = DefaultScreen(display_);
      table.image = XShmCreateImage(display_, DefaultVisual(display_, screen), DefaultDepth(display_, screen), ZPixmap,
                                    nullptr, &table.segment, kTableWidth, kTableHeight);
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
    PangoFontDescription* font = pango_font_description_from_string("DejaVu Sans 9");
    pango_context_set_font_description(table.context, font);
    pango_font_description_free(font);
    table.separator = pango_layout_new(table.context);
    pango_layout_set_text(table.separator, " | ", -1);
    for (int i = 0; i < kGroups * kTexts; ++i) table.layouts.push_back(pango_layout_new(table.context));
    table.texts.resize(kGroups * kTexts);
    return made;
  }

  // False when the slot shows the text already.
  static bool SetText(Table& table, int g, int i, const std::string& text) {
    std::string& shown = table.texts[g * kTexts + i];
    if (shown == text) return false;
    shown = text;
    pango_layout_set_text(table.layouts[g * kTexts + i], text.data(), static_cast<int>(text.size()));
    return true;
  }

  static double Show(cairo_t* cr, PangoLayout* layout, double x, double y) {
    int width = 0, height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    static bool exp = getenv("EXP");
    if (exp) {
      cairo_save(cr);
      cairo_translate(cr, int(x), int(y));
      cairo_move_to(cr, x - int(x), y - int(y));
      pango_cairo_show_layout(cr, layout);
      cairo_restore(cr);
    } else {
      cairo_move_to(cr, x, y);
      pango_cairo_show_layout(cr, layout);
    }
    return width;
  }

  static void DrawPanel(Table& table, int g) {
    cairo_t* cr = table.cr;
    const double left = PanelLeft(g), top = PanelTop(g), r = 3;
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_rectangle(cr, left, top, kPanelWidth, kPanelHeight);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_new_sub_path(cr);
    cairo_arc(cr, left + kPanelWidth - r, top + r, r, -M_PI / 2, 0);
    cairo_arc(cr, left + kPanelWidth - r, top + kPanelHeight - r, r, 0, M_PI / 2);
    cairo_arc(cr, left + r, top + kPanelHeight - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, left + r, top + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 0.125, 0.125, 0.125);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    for (int row = 0; row < kRows; ++row) {
      double x = left + 2;
      for (int i = 0; i < kTextsPerRow; ++i) {
        if (i > 0) x += Show(cr, table.separator, x, top + kRowHeight * row);
        x += Show(cr, table.layouts[g * kTexts + row * kTextsPerRow + i], x, top + kRowHeight * row);
      }
    }
  }

  void Push(Table& table, int g) {
    cairo_surface_flush(table.surface);
    const int left = PanelLeft(g), top = PanelTop(g);
    if (table.image) {
      XShmPutImage(display_, table.window, gc_, table.image, left, top, left, top, kPanelWidth, kPanelHeight, False);
      return;
    }
    XImage image{};
    image.width = kTableWidth;
    image.height = kTableHeight;
    image.format = ZPixmap;
    image.data = reinterpret_cast<char*>(table.pixels.data());
    image.byte_order = LSBFirst;
    image.bitmap_unit = 32;
    image.bitmap_bit_order = LSBFirst;
    image.bitmap_pad = 32;
    image.depth = DefaultDepth(display_, DefaultScreen(display_));
    image.bytes_per_line = cairo_image_surface_get_stride(table.surface);
    image.bits_per_pixel = 32;
    image.red_mask = 0xFF0000;
    image.green_mask = 0xFF00;
    image.blue_mask = 0xFF;
    XInitImage(&image);
    XPutImage(display_, table.window, gc_, &image, left, top, left, top, kPanelWidth, kPanelHeight);
  }

  Display* display_;
  bool shm_ = false;
  GC gc_ = nullptr;
  std::vector<std::unique_ptr<Table>> tables_;
};

}  // namespace perf
