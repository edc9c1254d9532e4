#include "Qelt/platform/sharedstate.h"

#include <algorithm>
#include <vector>

namespace {

std::vector<void (*)()>& Resets() {
  static std::vector<void (*)()> resets;
  return resets;
}

}  // namespace

void RegisterStateReset(void (*reset)()) {
  std::vector<void (*)()>& resets = Resets();
  if (reset && std::find(resets.begin(), resets.end(), reset) == resets.end()) resets.push_back(reset);
}

void ResetSharedState() {
  // By index: a reset may make a state that registers its own reset, which then runs in this pass.
  for (std::size_t i = 0; i < Resets().size(); ++i) Resets()[i]();
}
