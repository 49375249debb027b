#pragma once
// ReceiveBuffer: the private copy of one channel read. It lives as long as
// its owner, is reused by every read and only grows, so a steady stream of
// batches costs no allocation.

#include <cstddef>
#include <cstdint>
#include <memory>

class ReceiveBuffer {
 public:
  static constexpr size_t kInitialCapacity = 1024;
  static constexpr size_t kGrowthSlack = 1024;

  ReceiveBuffer() : bytes_(new uint8_t[kInitialCapacity]), capacity_(kInitialCapacity) {}

  // Make room for n bytes (growing to n + 1,024 when it is too small) and
  // set the length to n. The content is undefined until written.
  uint8_t* Prepare(size_t n) {
    if (capacity_ < n) {
      bytes_.reset(new uint8_t[n + kGrowthSlack]);
      capacity_ = n + kGrowthSlack;
    }
    length_ = n;
    return bytes_.get();
  }

  const uint8_t* data() const { return bytes_.get(); }
  size_t length() const { return length_; }
  size_t capacity() const { return capacity_; }

 private:
  std::unique_ptr<uint8_t[]> bytes_;
  size_t capacity_;
  size_t length_ = 0;
};
