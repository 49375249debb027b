// Face names made canonical: the receive thread asks while items are made,
// the GUI thread while fonts are made, and both get the same answers.

#include "core/font_faces.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "support/fc_match.h"

namespace {

// Each face's answers are first worked out on this thread and serve as the reference. Four threads
// then ask about every face at once, each starting at a different offset (t * 7), so that threads
// reach the same name at different moments.
TEST(FontFacesThreaded, ThreadsAskingAtOnceGetTheSameAnswers) {
  std::vector<wxString> faces;
  for (const fctest::FaceCase& c : fctest::kFaceCases) faces.push_back(wxString::FromUTF8(c.face));
  for (int i = 0; i < 24; ++i) faces.push_back(wxString::Format("Made Up %d", i));
  // One character over kMaxFaceChars; the final check expects its canonical face to be empty.
  faces.push_back(wxString('A', font_faces::kMaxFaceChars + 1));
  std::vector<wxString> canonical, drawn;
  for (const wxString& face : faces) {
    canonical.push_back(font_faces::CanonicalFace(face, font_faces::FaceOrigin::kTracker));
    drawn.push_back(font_faces::DrawnFamily(face));
  }
  std::vector<std::thread> threads;
  // Each thread counts its mismatches only in its own slot, and the slots are read after the join.
  std::vector<int> wrong(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (size_t i = 0; i < faces.size(); ++i) {
        const size_t k = (i + size_t(t) * 7) % faces.size();
        if (font_faces::CanonicalFace(faces[k], font_faces::FaceOrigin::kTracker) != canonical[k] ||
            font_faces::DrawnFamily(faces[k]) != drawn[k])
          ++wrong[size_t(t)];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong, std::vector<int>(4, 0));
  EXPECT_TRUE(canonical.back().empty()) << "a face longer than any family name is the default face";
}

}  // namespace
