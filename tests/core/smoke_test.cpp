/*
 * Checks that non-ASCII UTF-8 text survives a round trip through wxString.
 */
#include <gtest/gtest.h>
#include <wx/string.h>

TEST(BuildSmoke, WxStringRoundTripsUtf8) {
  wxString text = wxString::FromUTF8("Zürich ♠");
  EXPECT_EQ(text.ToStdString(wxConvUTF8), "Zürich ♠");
}
