// Every process of e2e_tests runs on an X server of its own, as the tests
// over a test table do: ctest runs them side by side, and a HUD, a frame or a
// menu of one must never meet the windows, pointer or keyboard of another.
// DISPLAY set is the sign that X may be used; without it the tests skip.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>

#include "support/xvfb_process.h"

namespace e2e {
namespace {

class PrivateDisplay : public testing::Environment {
 public:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY";
    // -noreset: the HUDs of a test connect and leave one after another.
    server_.emplace("1280x1024x24", /*noReset=*/true);
    ASSERT_FALSE(server_->display().empty()) << "Xvfb cannot be started";
    setenv("DISPLAY", server_->display().c_str(), 1);
  }
  void TearDown() override { server_.reset(); }

 private:
  std::optional<xtest::XvfbProcess> server_;
};

const testing::Environment* const kPrivateDisplay = testing::AddGlobalTestEnvironment(new PrivateDisplay);

}  // namespace
}  // namespace e2e
