// Prints a hash of the demo's simulated state after 400 and 2000 updates in
// each simulation mode. A change that is meant to leave the physics exactly
// as it was must leave every line the same: compare the output before and
// after it (or with bench/fingerprint/expected.txt).

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "colon/Colon.h"
#include "endoscope/ColonoscopySimulation.h"
#include "endoscope/Endoscope.h"
#include "samples/DemoScene.h"

namespace {

using namespace merivo;

// 64-bit FNV-1a over raw bytes: every bit of every stored float counts.
class TFingerprint {
 public:
  void Add(const void* Data, std::size_t Size) {
    const auto* bytes = static_cast<const unsigned char*>(Data);
    for (std::size_t i = 0; i < Size; ++i) Hash = (Hash ^ bytes[i]) * 1099511628211ull;
  }
  uint64_t Value() const { return Hash; }

 private:
  uint64_t Hash = 1469598103934665603ull;
};

uint64_t StateFingerprint(const TColon& Colon, const TEndoscope& Endoscope) {
  TFingerprint fingerprint;
  for (int32_t i = 0; i <= Colon.GetSegmentCount(); ++i) {
    const TColonNode& node = Colon.GetNode(i);
    fingerprint.Add(&node.Placement, sizeof node.Placement);
    fingerprint.Add(&node.Velocity, sizeof node.Velocity);
    fingerprint.Add(&node.AngularVelocity, sizeof node.AngularVelocity);
    fingerprint.Add(&node.Force, sizeof node.Force);
    fingerprint.Add(&node.Torque, sizeof node.Torque);
  }
  // Everything of a node up to its flags; the padding after them is not state.
  for (int32_t i = 0; i <= Endoscope.GetNumLinks(); ++i)
    fingerprint.Add(&Endoscope.GetNode(i), offsetof(TEndoscopeNode, Fixed));
  return fingerprint.Value();
}

}  // namespace

int main() {
  const TSimulationMode modes[] = {smColon, smEndoscope, smEndoscopeAndColon};
  for (const TSimulationMode mode : modes) {
    samples::TDemoScene scene;
    for (int update = 1; update <= 2000; ++update) {
      try {
        SimulateUpdate(scene.Colon(), scene.Endoscope(), mode);
      } catch (...) {
        std::printf("mode %d threw at %d\n", int(mode), update);
        break;
      }
      if (update == 400 || update == 2000)
        std::printf("mode %d after %d: %016llx\n", int(mode), update,
                    static_cast<unsigned long long>(StateFingerprint(scene.Colon(), scene.Endoscope())));
    }
  }
  return 0;
}
