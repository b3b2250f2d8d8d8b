/*
 * Builds small test colons. TColonShape holds the sizes, Circle makes a ring profile, NodeAt makes
 * a placement, and MakeColon puts them together into a colon that runs straight along +z with its
 * nodes Spacing apart. MakeColon sets the segment, ring and side counts before it supplies
 * profiles and ring positions, computes texture coordinates, and then places nodes 0 to Segments.
 */
#pragma once
// Small colons for the tests: a straight chain along +z with circular rings.

#include <cmath>
#include <memory>
#include <vector>

#include "colon/Colon.h"
#include "maths/Placement.h"

namespace merivo::test {

struct TColonShape {
  int32_t Segments = 2;
  float Spacing = 0.03f;
  int32_t RingsPerSegment = 1;
  int32_t SidesPerRing = 4;
  float InflatedRadius = 0.01f;
  float DeflatedRadius = 0.005f;
};

// Points start at (0, Radius) and turn towards -x as k grows. Four sides of radius 0.01 give (0,
// 0.01), (-0.01, 0), (0, -0.01) and (0.01, 0).
inline std::vector<TVector2D> Circle(int32_t Sides, float Radius) {
  std::vector<TVector2D> points;
  for (int32_t k = 0; k < Sides; ++k) {
    const double angle = 2.0 * 3.14159265358979323846 * k / Sides;
    points.push_back({static_cast<float>(-std::sin(angle) * Radius), static_cast<float>(std::cos(angle) * Radius)});
  }
  return points;
}

// Direction defaults to +z, along the chain, and Up defaults to +y.
inline TPlacement NodeAt(float X, float Y, float Z, TVector3D Direction = {0, 0, 1}, TVector3D Up = {0, 1, 0}) {
  return {{X, Y, Z}, Direction, Up};
}

// A colon as the sequence's template leaves it, straight along +z from the origin.
inline std::unique_ptr<TColon> MakeColon(const TColonShape& Shape = {}) {
  auto colon = std::make_unique<TColon>();
  colon->SetDefaultParameters();
  colon->SetSegmentCount(Shape.Segments);
  colon->SetRingsPerSegment(Shape.RingsPerSegment);
  colon->SetSidesPerRing(Shape.SidesPerRing);
  const auto inflated = Circle(Shape.SidesPerRing, Shape.InflatedRadius);
  const auto deflated = Circle(Shape.SidesPerRing, Shape.DeflatedRadius);
  // Every ring gets the same circular inflated and deflated profile.
  for (int32_t ring = 0; ring < colon->GetRingCount(); ++ring) {
    colon->SetRingProfile(ring, true, inflated);
    colon->SetRingProfile(ring, false, deflated);
  }
  std::vector<float> positions;
  // Positions are fractions from 0 to 1 inclusive, so one ring per segment gives {0, 1} and two
  // give {0, 0.5, 1}.
  for (int32_t i = 0; i <= Shape.RingsPerSegment; ++i)
    positions.push_back(static_cast<float>(i) / Shape.RingsPerSegment);
  for (int32_t s = 0; s < Shape.Segments; ++s) colon->SetRingPositions(s, positions);
  colon->ComputeTextureCoordinates();
  for (int32_t i = 0; i <= Shape.Segments; ++i) colon->SetNodePlacement(i, NodeAt(0, 0, Shape.Spacing * i));
  return colon;
}

}  // namespace merivo::test
