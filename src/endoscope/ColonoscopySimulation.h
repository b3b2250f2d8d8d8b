#pragma once
// The editor's simulation of colon and endoscope: what one substep does in
// each simulation mode, and one update of 25 substeps as the editor runs it
// per idle call. The command-line tool and the benchmarks run the same code.

#include <cstdint>
#include <stdexcept>

namespace merivo {

class TColon;
class TEndoscope;

// The editor's SimulationMode.
enum TSimulationMode : int32_t {
  smNone = 0,
  smEndoscope = 1,
  smColon = 2,
  smEndoscopeAndColon = 3,
};

inline constexpr int32_t SimulationSubstepsPerUpdate = 25;
inline constexpr float SimulationTimeStep = 0.0002f;

inline constexpr const char* SimulationErrorMessage =
    "Simulation error - occurred whilst calculating new node positions. Simulation disabled.";

// What a failing update raises in place of the failure behind it. It is
// deliberately not of the E_ORV family: the user is told only that the
// simulation stopped.
class ESimulationError : public std::runtime_error {
 public:
  ESimulationError() : std::runtime_error(SimulationErrorMessage) {}
};

// One substep of Mode, in the editor's order:
//   endoscope: endoscope clears forces, internal forces, contact, integrates;
//   colon: colon clears forces, computes forces, integrates;
//   both: colon and endoscope clear forces, endoscope internal forces, colon
//         forces, contact, colon integrates, endoscope integrates.
// smNone does nothing; any other value raises E_ORV_InvalidArg. Failures of
// the models pass through unchanged. Allocates nothing.
void SimulateSubstep(TColon& Colon, TEndoscope& Endoscope, TSimulationMode Mode, float TimeStep);

// One update: SimulationSubstepsPerUpdate substeps of SimulationTimeStep.
// A failing substep raises ESimulationError; each model keeps the state its
// last successful integration left (both integrate in one substep, so in
// mode "both" the colon may be one substep ahead of the endoscope).
void SimulateUpdate(TColon& Colon, TEndoscope& Endoscope, TSimulationMode Mode);

}  // namespace merivo
