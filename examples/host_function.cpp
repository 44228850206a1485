// A host registers a function of its own with the evaluator and installs the error callback, so
// that a typed dimension such as "inch(3)+w" uses the host's unit and its failures are reported.

#include <norvmath/NorvMath.h>

#include <cmath>
#include <cstdio>

namespace {

double inch(double value) { return value * 25.4; }

int lastReported = -1;
int reportCount = 0;
void report(int code) {
  lastReported = code;
  ++reportCount;
  std::printf("  (callback: evaluation failed with code %d)\n", code);
}

}  // namespace

int main() {
  CExp exp;
  exp.AddFunc(&inch, "inch");
  exp.SetErrorFunc(&report);
  exp.AddValueTable('v', "w", "", 10.0, true);

  double value = 0;
  int code = exp.CalExp("inch(3)+w", &value);
  std::printf("inch(3)+w = %g (code %d)\n", value, code);
  bool const sumOk = code == 0 && std::fabs(value - 86.2) < 1e-12;

  code = exp.CalExp("inch(3", &value);  // a missing parenthesis
  std::printf("inch(3 gives code %d\n", code);
  bool const errorOk = code == 3 && lastReported == 3 && reportCount == 1 && exp.GetError() == 3;

  return sumOk && errorOk ? 0 : 1;
}
