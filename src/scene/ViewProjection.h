#pragma once
// The arithmetic of the object viewer's projection that needs no device: the
// scales that fit the picture to the control, and the conversion between
// points of a frame and pixels of the control under parallel projection,
// through which the editor picks and drags with the mouse. The object viewer
// holds one and draws with its settings.

#include <cstdint>

#include "maths/Placement.h"
#include "scene/Graphics3DFrame.h"

namespace merivo {

class TViewProjection {
 public:
  static constexpr int32_t PerspectiveProjection = 0;
  static constexpr int32_t ParallelProjection = 1;

  // The camera and projection defaults; Width, Height and the scales of the
  // last draw stay.
  void ResetProjection();

  // ScaleX and ScaleY from ViewFit, ViewSize, Width and Height; the viewer
  // calls this at the start of every draw. A ViewFit outside 0..4 raises
  // E_ORV_EnumerationOutOfRange; a zero Width or Height that the chosen fit
  // divides by raises the floating-point divide (or invalid operation) error.
  void UpdateScales();

  // Pixel x, y in the control and view depth z of Point, given in the
  // frame's coordinates, or in world coordinates when Frame is null. Uses
  // the scales of the last UpdateScales. Raises E_ORV_InvalidState unless
  // Projection is parallel.
  TVector3D FrameToScreen(const TGraphics3DFrame* Frame, const TVector3D& Point) const;

  // The inverse: pixel x, y and view depth z to the frame's coordinates (or
  // world coordinates). Exact for frames whose Direction and Up are unit and
  // perpendicular. Raises E_ORV_InvalidState unless Projection is parallel.
  TVector3D ScreenToFrame(const TGraphics3DFrame* Frame, const TVector3D& Point) const;

  TPlacement Camera = DefaultPlacement;
  float FieldOfView = 1.396f;  // radians; perspective only
  int32_t Projection = PerspectiveProjection;
  float NearPlane = 0.01f;
  float FarPlane = 10.0f;
  // With the default ViewFit 2 a square of half-width 1 / ViewSize around the
  // view centre is always wholly visible and the picture keeps its proportions.
  float ViewSize = 1.0f;
  int32_t ViewFit = 2;
  int32_t Width = 0;  // the control's outer size in pixels
  int32_t Height = 0;
  float ScaleX = 1.0f;  // computed by UpdateScales
  float ScaleY = 1.0f;
};

}  // namespace merivo
