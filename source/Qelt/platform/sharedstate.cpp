#include "Qelt/platform/sharedstate.h"

#include <algorithm>
#include <vector>

namespace {

// A reset and what tells it apart: the state it resets, or else the function itself.
struct Reset {
  void (*run)();
  const void* identity;
};

std::vector<Reset>& Resets() {
  static std::vector<Reset> resets;
  return resets;
}

}  // namespace

void RegisterStateReset(void (*reset)(), const void* state) {
  std::vector<Reset>& resets = Resets();
  const void* identity = state ? state : reinterpret_cast<const void*>(reset);
  const auto same = [identity](const Reset& entry) { return entry.identity == identity; };
  if (reset && std::find_if(resets.begin(), resets.end(), same) == resets.end())
    resets.push_back({reset, identity});
}

void RegisterStateReset(void (*reset)()) { RegisterStateReset(reset, nullptr); }

void ResetSharedState() {
  // By index: a reset may make a state that registers its own reset, which then runs in this pass.
  for (std::size_t i = 0; i < Resets().size(); ++i) Resets()[i].run();
}
