#pragma once
// The lean reference of the X server's share of a frame: what a direct
// program of the covers' own window kind makes the X server do for the same
// panels. Over each of the ten tables lies a 32-bit ARGB override-redirect
// window of the table's size with background None, its panels' pixels as
// input shape and, without a compositing manager, as bounding shape; its
// picture lies in a MIT-SHM segment of its own (XPutImage over the
// connection where the server offers no MIT-SHM). A frame pushes every
// panel's rectangle (the panel and the margin round it, as the HUD's damage
// is) and waits for the server. Drawing is left out: the panels are drawn
// once, as only the server's work is measured; with `resizing`, a quarter of
// the panels take another width (within 12 pixels of the first) each frame,
// as panels sized to changing texts do, and are drawn again, and the window's
// shapes are set again when they changed.
//
// Two routes for the pushes:
//   kDirect      straight into the window, one copy;
//   kBackground  into a pixmap of the window's size that is the window's
//                background, then XClearArea of the rectangle onto the
//                window: the route the HUD's windows took before they pushed
//                straight into the window.

#include <sys/ipc.h>
#include <sys/shm.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "perf_scene.h"
#include "platform/input_shape.h"
#include "rounded_path.h"
// Last: Xlib defines Bool, which the command arguments use as a name.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/shape.h>

namespace perf {

class LeanArgbPush {
 public:
  enum class Route { kDirect, kBackground };

  // Panels of `panelWidth` x `panelHeight` at the groups' places of the
  // scene, over tables whose top-left corners `tableCorner` gives.
  LeanArgbPush(Display* display, Route route, int panelWidth, int panelHeight, int (*tableCorner)(int table, bool y),
               bool resizing = false)
      : display_(display), route_(route), panelWidth_(panelWidth), panelHeight_(panelHeight), resizing_(resizing) {
    XVisualInfo info{};
    if (!XMatchVisualInfo(display, DefaultScreen(display), 32, TrueColor, &info)) return;
    visual_ = info.visual;
    shm_ = XShmQueryExtension(display) != 0;
    const Atom selection = XInternAtom(display, "_NET_WM_CM_S0", False);
    compositor_ = XGetSelectionOwner(display, selection) != None;
    for (int t = 0; t < kTables; ++t) tables_.push_back(MakeTable(tableCorner(t, false), tableCorner(t, true)));
    for (auto& table : tables_) {
      XMapWindow(display_, table->window);
      Push(*table);
    }
    XSync(display_, False);
  }
  ~LeanArgbPush() {
    for (auto& table : tables_) {
      if (table->shared) {
        XShmDetach(display_, &table->segment);
        XSync(display_, False);
        shmdt(table->segment.shmaddr);
      }
      if (table->image) {
        table->image->data = nullptr;  // the segment's or the vector's
        XDestroyImage(table->image);
      }
      if (table->pixmap) XFreePixmap(display_, table->pixmap);
      XDestroyWindow(display_, table->window);
    }
    if (gc_) XFreeGC(display_, gc_);
    XSync(display_, False);
  }
  LeanArgbPush(const LeanArgbPush&) = delete;
  LeanArgbPush& operator=(const LeanArgbPush&) = delete;

  bool Ready() const { return visual_ != nullptr && !tables_.empty(); }

  // Every panel of every table pushed, and the server done with them.
  void Frame() {
    ++frame_;
    for (size_t t = 0; t < tables_.size(); ++t) {
      Table& table = *tables_[t];
      if (resizing_) {
        bool resized = false;
        for (int g = 0; g < kGroups; ++g) {
          const uint64_t x = Mix(static_cast<int>(t), g, 0, frame_);
          if (x % 4 != 0) continue;
          table.widths[static_cast<size_t>(g)] = panelWidth_ - kWidthSpread + static_cast<int>(x / 4 % 25);
          DrawPanel(table, g);
          resized = true;
        }
        if (resized) SetShapes(table);
      }
      Push(table);
    }
    XSync(display_, False);
  }

 private:
  struct Table {
    Window window = 0;
    Pixmap pixmap = 0;  // kBackground
    std::vector<uint32_t> pixels;
    XShmSegmentInfo segment{};
    XImage* image = nullptr;
    bool shared = false;
    std::vector<XRectangle> panels;  // with their margins: what a frame pushes
    std::vector<int> widths;         // of the panels now
    uint8_t* data = nullptr;         // the picture
  };

  static constexpr int kStride = kTableWidth * 4;
  static constexpr int kMargin = 6;        // the HUD's damage margin round an item
  static constexpr int kWidthSpread = 12;  // a resized panel's width lies this close to the first

  int PanelLeft(const Table& table, int g) const {
    return static_cast<int>((GroupX(g) + 1) * kTableWidth / 2) - table.widths[static_cast<size_t>(g)] / 2;
  }
  int PanelTop(int g) const { return static_cast<int>((GroupY(g) + 1) * kTableHeight / 2) - panelHeight_ / 2; }

  // The panel as an opaque rounded box, the rest of its rectangle transparent.
  void DrawPanel(Table& table, int g) {
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(table.data, CAIRO_FORMAT_ARGB32, kTableWidth, kTableHeight, kStride);
    cairo_t* cr = cairo_create(surface);
    const XRectangle& area = table.panels[static_cast<size_t>(g)];
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_rectangle(cr, area.x, area.y, area.width, area.height);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    const int left = PanelLeft(table, g), top = PanelTop(g), width = table.widths[static_cast<size_t>(g)];
    bench::RoundedRectPath(cr, left, top, width, panelHeight_, 3);
    cairo_set_source_rgb(cr, 0.125, 0.125, 0.125);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
  }

  void SetShapes(Table& table) {
    const std::vector<platform::ScreenRect> shape =
        platform::InputShapeFromAlpha(table.data, kTableWidth, kTableHeight, kStride);
    std::vector<XRectangle> rects;
    for (const platform::ScreenRect& s : shape)
      rects.push_back({static_cast<short>(s.x), static_cast<short>(s.y), static_cast<unsigned short>(s.width),
                       static_cast<unsigned short>(s.height)});
    XShapeCombineRectangles(display_, table.window, ShapeInput, 0, 0, rects.data(), static_cast<int>(rects.size()),
                            ShapeSet, YXBanded);
    if (!compositor_)
      XShapeCombineRectangles(display_, table.window, ShapeBounding, 0, 0, rects.data(), static_cast<int>(rects.size()),
                              ShapeSet, YXBanded);
  }

  std::unique_ptr<Table> MakeTable(int x, int y) {
    auto made = std::make_unique<Table>();
    Table& table = *made;
    XSetWindowAttributes attributes{};
    attributes.colormap = XCreateColormap(display_, DefaultRootWindow(display_), visual_, AllocNone);
    attributes.border_pixel = 0;
    attributes.background_pixmap = None;
    attributes.override_redirect = True;
    table.window =
        XCreateWindow(display_, DefaultRootWindow(display_), x, y, kTableWidth, kTableHeight, 0, 32, InputOutput,
                      visual_, CWColormap | CWBorderPixel | CWBackPixmap | CWOverrideRedirect, &attributes);
    if (gc_ == nullptr) gc_ = XCreateGC(display_, table.window, 0, nullptr);

    const size_t bytes = static_cast<size_t>(kStride) * kTableHeight;
    if (shm_) {
      table.segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
      table.segment.shmaddr = static_cast<char*>(shmat(table.segment.shmid, nullptr, 0));
      shmctl(table.segment.shmid, IPC_RMID, nullptr);
      table.segment.readOnly = True;
      XShmAttach(display_, &table.segment);
      table.image = XShmCreateImage(display_, visual_, 32, ZPixmap, table.segment.shmaddr, &table.segment, kTableWidth,
                                    kTableHeight);
      table.shared = true;
      table.data = reinterpret_cast<uint8_t*>(table.segment.shmaddr);
      std::fill_n(table.data, bytes, 0);
    } else {
      table.pixels.assign(static_cast<size_t>(kTableWidth) * kTableHeight, 0);
      table.data = reinterpret_cast<uint8_t*>(table.pixels.data());
      table.image = XCreateImage(display_, visual_, 32, ZPixmap, 0, reinterpret_cast<char*>(table.data), kTableWidth,
                                 kTableHeight, 32, kStride);
      table.image->byte_order = LSBFirst;
    }
    // Each panel's rectangle holds it at its widest, with the margin.
    const int widest = panelWidth_ + (resizing_ ? kWidthSpread : 0);
    for (int g = 0; g < kGroups; ++g) {
      table.widths.push_back(panelWidth_);
      const int left = static_cast<int>((GroupX(g) + 1) * kTableWidth / 2) - widest / 2;
      const int x0 = std::max(left - kMargin, 0), y0 = std::max(PanelTop(g) - kMargin, 0);
      const int x1 = std::min(left + widest + kMargin, kTableWidth);
      const int y1 = std::min(PanelTop(g) + panelHeight_ + kMargin, kTableHeight);
      table.panels.push_back({static_cast<short>(x0), static_cast<short>(y0), static_cast<unsigned short>(x1 - x0),
                              static_cast<unsigned short>(y1 - y0)});
      DrawPanel(table, g);
    }
    SetShapes(table);
    if (route_ == Route::kBackground) {
      table.pixmap = XCreatePixmap(display_, table.window, kTableWidth, kTableHeight, 32);
      XSetWindowBackgroundPixmap(display_, table.window, table.pixmap);
    }
    return made;
  }

  void Push(Table& table) {
    const Drawable target = route_ == Route::kDirect ? table.window : table.pixmap;
    for (const XRectangle& r : table.panels) {
      if (table.shared)
        XShmPutImage(display_, target, gc_, table.image, r.x, r.y, r.x, r.y, r.width, r.height, False);
      else
        XPutImage(display_, target, gc_, table.image, r.x, r.y, r.x, r.y, r.width, r.height);
      if (route_ == Route::kBackground) XClearArea(display_, table.window, r.x, r.y, r.width, r.height, False);
    }
  }

  Display* display_;
  Route route_;
  int panelWidth_;
  int panelHeight_;
  bool resizing_;
  bool compositor_ = false;
  long frame_ = 0;
  Visual* visual_ = nullptr;
  bool shm_ = false;
  GC gc_ = nullptr;
  std::vector<std::unique_ptr<Table>> tables_;
};

}  // namespace perf
