#pragma once
// The four scales an item's Measure receives; all 1.0 when the option
// "VectorScaling" is off.

struct ScaleRecord {
  double dpiScale = 1.0;
  double tableScale = 1.0;
  double fontScale = 1.0;
  double imageScale = 1.0;

  bool operator==(const ScaleRecord&) const = default;
};
