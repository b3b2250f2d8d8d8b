/*
 * Runs the colon and endoscope simulation. SimulateSubstep performs, for each mode, one substep's
 * fixed order of clearing forces, computing forces, coupling and integrating. SimulateUpdate
 * repeats it for a whole update and replaces any failure with ESimulationError.
 */
#include "endoscope/ColonoscopySimulation.h"

#include "colon/Colon.h"
#include "endoscope/Colonoscopy.h"
#include "endoscope/Endoscope.h"
#include "foundation/Exceptions.h"

namespace merivo {

void SimulateSubstep(TColon& Colon, TEndoscope& Endoscope, TSimulationMode Mode, float TimeStep) {
  switch (Mode) {
    case smNone:
      return;
    case smEndoscope:
      Endoscope.ClearForces();
      Endoscope.ComputeInternalForces();
      TColonoscopy::ApplyInteraction(Colon, Endoscope);
      Endoscope.Integrate(TimeStep);
      return;
    case smColon:
      Colon.ClearForces();
      Colon.ComputeForces();
      Colon.Integrate(TimeStep);
      return;
    case smEndoscopeAndColon:
      Colon.ClearForces();
      Endoscope.ClearForces();
      Endoscope.ComputeInternalForces();
      Colon.ComputeForces();
      TColonoscopy::ApplyInteraction(Colon, Endoscope);
      Colon.Integrate(TimeStep);
      Endoscope.Integrate(TimeStep);
      return;
  }
  // Reached only for a value outside the four modes, which a cast from an integer can produce.
  throw E_ORV_InvalidArg("Invalid simulation mode.");
}

void SimulateUpdate(TColon& Colon, TEndoscope& Endoscope, TSimulationMode Mode) {
  // Checked before the loop so that a bad mode raises E_ORV_InvalidArg and is not turned into
  // ESimulationError by the catch below.
  if (Mode != smNone && Mode != smEndoscope && Mode != smColon && Mode != smEndoscopeAndColon)
    throw E_ORV_InvalidArg("Invalid simulation mode.");
  try {
    for (int32_t substep = 0; substep < SimulationSubstepsPerUpdate; ++substep)
      SimulateSubstep(Colon, Endoscope, Mode, SimulationTimeStep);
  } catch (...) {
    // A failure of any type becomes the one message; the integrations of substeps already done are
    // kept.
    throw ESimulationError();
  }
}

}  // namespace merivo
