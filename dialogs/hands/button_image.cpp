/*
 * Fetches a named bitmap from BitmapManager, falling back to a blank 16 x 16 one.
 */
#include "dialogs/hands/button_image.h"

#include "core/bitmap_manager.h"

wxBitmap ButtonImage(const char* name) {
  wxBitmap bitmap = BitmapManager::Instance().Get(name);
  return bitmap.IsOk() ? bitmap : wxBitmap(16, 16);
}
