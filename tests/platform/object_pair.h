#pragma once
// One named shared-memory object made as the tracker makes it and opened as
// the HUD opens it: the set-up of most tests of the objects.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "support/shm_names.h"

template <class Object>
struct ObjectPair {
  std::string name;
  Object created;
  Object opened;
};

// Both ends of a new object; nothing, and a test failure saying why, when
// either cannot be had.
template <class Object>
std::optional<ObjectPair<Object>> CreateAndOpen(const std::string& what) {
  std::string name = UniqueShmName(what);
  auto created = Object::Create(name);
  if (!created) {
    ADD_FAILURE() << created.error().message;
    return std::nullopt;
  }
  auto opened = Object::Open(name);
  if (!opened) {
    ADD_FAILURE() << opened.error().message;
    return std::nullopt;
  }
  return ObjectPair<Object>{name, std::move(created.value()), std::move(opened.value())};
}
