// What a kept picture shows, as a plain value: the items placed on it and
// the pixels drawn outside their places. The damage between the snapshot a
// picture shows and the one it is to show is a pure function of the two: it
// reads no item, takes no lock and needs no painter, so every case of it is
// a table of rectangles.
//
// Plain values: built and compared on the GUI thread by the cover's renderer,
// but nothing here cares which thread.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <wx/gdicmn.h>

#include "display/render/damage_region.h"

struct PlacedItem {
  const void* id = nullptr;  // the item's identity, never followed
  wxRect rect;               // its place on the picture, with the margin
  std::uint64_t change = 0;  // the item's latest change stamp when it was placed

  bool operator==(const PlacedItem&) const = default;
};

struct FrameSnapshot {
  // The change stamp taken before the first item was read: a change newer
  // than it has not been drawn yet.
  std::uint64_t taken = 0;
  std::vector<PlacedItem> items;  // back to front
  // Drawn outside the places above: an item that changed between its
  // measuring and its drawing lands here until a later render repaints it.
  std::vector<wxRect> strays;
};

// What a picture of `picture` size showing `before` repaints to show `now`.
// An item that changed since `before` was taken, moved, changed size,
// appeared or went damages its old and its new place; the strays of `before`
// are damaged too, and so is what the picture `lost` (parts its window asks
// for again). Items whose order changed may overlap in a way only a full
// repaint gets right: then the whole picture. Last, the damage takes in the
// whole place of every item of `now` it meets, so each is drawn whole once
// and nothing twice.
DamageRegion DamageBetween(const FrameSnapshot& before, const FrameSnapshot& now, wxSize picture,
                           std::span<const wxRect> lost = {});
