#pragma once
// The endoscope's physical and visual parameters: 104 bytes, stored in files
// exactly as they lie in memory (little-endian, singles and 32-bit integers).

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "maths/Vectors.h"

namespace merivo {

struct TEndoscopeParameters {
  int32_t NumLinks;                   // links in use; nodes in use = NumLinks + 1
  int32_t NumAngulationSectionLinks;  // links of the steerable tip section
  float StretchingCoefficient;        // spring constant along a link
  float BendingCoefficient;
  float TwistingCoefficient;
  float NodeMass;
  float NodeMomentOfInertia;
  float PositionalDamping;
  float AngularDamping;
  float AngulationSectionLinkLength;  // metres
  float BendingSectionLinkLength;     // metres
  float PhysicalDiameter;             // for contact with the colon
  float VisualDiameter;               // of the drawn tube
  float CameraAngle;                  // degrees
  float CameraLensDistance;
  TVector3D CameraOffset;   // in the tip's frame
  TVector3D ChannelOffset;  // in the tip's frame
  float MeshAxialResolutionInAngulationSection;
  float MeshAxialResolutionInBendingSection;
  int32_t NumSides;  // vertices around the tube; the circle table holds 128
  float TipSphereRadius;
  float TipSphereSetback;  // tip sphere centre behind node 0

  bool operator==(const TEndoscopeParameters&) const = default;
};

static_assert(std::endian::native == std::endian::little, "the endoscope block is stored as raw little-endian memory");
static_assert(std::is_trivially_copyable_v<TEndoscopeParameters> && std::is_standard_layout_v<TEndoscopeParameters>);
static_assert(sizeof(TEndoscopeParameters) == 104);
static_assert(offsetof(TEndoscopeParameters, NumAngulationSectionLinks) == 4);
static_assert(offsetof(TEndoscopeParameters, StretchingCoefficient) == 8);
static_assert(offsetof(TEndoscopeParameters, BendingCoefficient) == 12);
static_assert(offsetof(TEndoscopeParameters, TwistingCoefficient) == 16);
static_assert(offsetof(TEndoscopeParameters, NodeMass) == 20);
static_assert(offsetof(TEndoscopeParameters, NodeMomentOfInertia) == 24);
static_assert(offsetof(TEndoscopeParameters, PositionalDamping) == 28);
static_assert(offsetof(TEndoscopeParameters, AngularDamping) == 32);
static_assert(offsetof(TEndoscopeParameters, AngulationSectionLinkLength) == 36);
static_assert(offsetof(TEndoscopeParameters, BendingSectionLinkLength) == 40);
static_assert(offsetof(TEndoscopeParameters, PhysicalDiameter) == 44);
static_assert(offsetof(TEndoscopeParameters, VisualDiameter) == 48);
static_assert(offsetof(TEndoscopeParameters, CameraAngle) == 52);
static_assert(offsetof(TEndoscopeParameters, CameraLensDistance) == 56);
static_assert(offsetof(TEndoscopeParameters, CameraOffset) == 60);
static_assert(offsetof(TEndoscopeParameters, ChannelOffset) == 72);
static_assert(offsetof(TEndoscopeParameters, MeshAxialResolutionInAngulationSection) == 84);
static_assert(offsetof(TEndoscopeParameters, MeshAxialResolutionInBendingSection) == 88);
static_assert(offsetof(TEndoscopeParameters, NumSides) == 92);
static_assert(offsetof(TEndoscopeParameters, TipSphereRadius) == 96);
static_assert(offsetof(TEndoscopeParameters, TipSphereSetback) == 100);

// The factory defaults: what a new endoscope of the endoscope editor starts
// with, and what the properties dialog's "Default" button restores.
inline constexpr TEndoscopeParameters DefaultEndoscopeParameters = {
    .NumLinks = 16,
    .NumAngulationSectionLinks = 4,
    .StretchingCoefficient = 11800.0f,
    .BendingCoefficient = 3.0f,
    .TwistingCoefficient = 3.0f,
    .NodeMass = 0.0082f,
    .NodeMomentOfInertia = 0.000001f,
    .PositionalDamping = 3.0f,
    .AngularDamping = 0.001f,
    .AngulationSectionLinkLength = 0.03125f,
    .BendingSectionLinkLength = 0.05f,
    .PhysicalDiameter = 0.015f,
    .VisualDiameter = 0.02f,
    .CameraAngle = 80.0f,
    .CameraLensDistance = 0.002f,
    .CameraOffset = {0.0f, 0.002f, 0.0f},
    .ChannelOffset = {-0.003f, -0.003f, 0.0f},
    .MeshAxialResolutionInAngulationSection = 0.0125f,
    .MeshAxialResolutionInBendingSection = 0.01f,
    .NumSides = 50,
    .TipSphereRadius = 0.0065f,
    .TipSphereSetback = 0.005f,
};

}  // namespace merivo
