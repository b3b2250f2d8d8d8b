/*
 * Keeps a view's camera and projection state. It resets them to the values of a fresh object,
 * derives the X and Y scales from ViewSize, the control's shape and the fit mode, and converts
 * points between a frame's local space and screen pixels. Both conversions raise unless the
 * projection is parallel, and they rely on the scales UpdateScales last computed.
 */
#include "scene/ViewProjection.h"

#include <utility>

#include "foundation/Exceptions.h"
#include "maths/FloatChecks.h"
#include "maths/Matrices.h"
#include "maths/Rotations.h"

namespace merivo {

void TViewProjection::ResetProjection() {
  // A default-constructed object supplies the defaults; Width, Height and the scales are left as
  // they are.
  const TViewProjection defaults;
  Camera = defaults.Camera;
  FieldOfView = defaults.FieldOfView;
  Projection = defaults.Projection;
  NearPlane = defaults.NearPlane;
  FarPlane = defaults.FarPlane;
  ViewSize = defaults.ViewSize;
  ViewFit = defaults.ViewFit;
}

void TViewProjection::UpdateScales() {
  const double s = ViewSize, w = Width, h = Height;
  // The fits that shrink one axis by the other's proportion; which axis
  // depends on the fit and, for fits 1 and 2, on the control's shape.
  auto squeezeX = [&] { return std::pair{CheckedDivide(s * h, w), s}; };
  // Example: ViewSize 3.8 on a 400 x 200 control gives (3.8, 7.6) from squeezeY and (1.9, 3.8)
  // from squeezeX, so fit 1 picks (3.8, 7.6) there.
  auto squeezeY = [&] { return std::pair{s, CheckedDivide(s * w, h)}; };
  std::pair<double, double> scales;
  switch (ViewFit) {
    case 0:
      scales = {s, s};
      break;
    case 1:
      scales = w >= h ? squeezeY() : squeezeX();
      break;
    case 2:
      scales = w >= h ? squeezeX() : squeezeY();
      break;
    case 3:
      scales = squeezeY();
      break;
    case 4:
      scales = squeezeX();
      break;
    default:
      // Any other fit raises before either scale is written, so the old scales stay.
      throw E_ORV_EnumerationOutOfRange();
  }
  ScaleX = static_cast<float>(scales.first);
  ScaleY = static_cast<float>(scales.second);
}

TVector3D TViewProjection::FrameToScreen(const TGraphics3DFrame* Frame, const TVector3D& Point) const {
  if (Projection != ParallelProjection) {
    throw E_ORV_InvalidState("Parallel projection must be used with FrameToScreen.");
  }
  // The camera's view matrix times the frame's world matrix takes frame-local points to view
  // space; with no frame, the point is taken as already in world space.
  TMatrix4x4 m = PlacementToViewMatrix(Camera);
  if (Frame) m = MultiplyMatrices4(m, Frame->GetWorldMatrix());
  const TVector4D q = MultiplyMatrixVector4(m, {Point.X, Point.Y, Point.Z, 1.0f});
  // A view x of 0 lands at Width / 2, and larger x moves left. Example: Width 400, ScaleX 2 and x
  // 0.25 give 200 x (1 - 0.5) = 100. Depth passes through unchanged.
  return {static_cast<float>(Width * 0.5 * (1.0 - double(q.X) * ScaleX)),
          static_cast<float>(Height * 0.5 * (1.0 - double(q.Y) * ScaleY)), q.Z};
}

TVector3D TViewProjection::ScreenToFrame(const TGraphics3DFrame* Frame, const TVector3D& Point) const {
  if (Projection != ParallelProjection) {
    throw E_ORV_InvalidState("Parallel projection must be used with ScreenToFrame.");
  }
  // This inverts FrameToScreen: (1 - 2 x 100 / 400) / 2 gives back 0.25 for the example there.
  const double x = CheckedDivide(1.0 - CheckedDivide(2.0 * Point.X, Width), ScaleX);
  const double y = CheckedDivide(1.0 - CheckedDivide(2.0 * Point.Y, Height), ScaleY);
  const TVector3D inView = MakeVector3D(static_cast<float>(x), static_cast<float>(y), Point.Z);
  // The camera's axes rotate the view-space point into world orientation, and the camera's
  // position offsets it.
  const TVector3D world = AddVectors(Camera.Position, LocalToWorld(inView, Camera.Direction, Camera.Up));
  if (!Frame) return world;
  // The transpose of the frame's rotation undoes it for an orthonormal placement.
  const TPlacement& placement = Frame->GetPlacement();
  const TMatrix3x3 toLocal = InverseRotationMatrixFromAxes(placement.Direction, placement.Up);
  return MultiplyMatrixVector(toLocal, SubtractVectors(world, placement.Position));
}

}  // namespace merivo
