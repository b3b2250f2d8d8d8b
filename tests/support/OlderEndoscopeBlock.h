/*
 * Writes the older format's GUID, then the parameters, angulation, every node and every link in a
 * fixed order, widening each real to a double through the real and vector helpers. It ends with
 * the texture as the endoscope itself writes it.
 */
#pragma once
// The older endoscope block of an endoscope, for tests and fuzz seeds: the
// same values as the current block, every real written as a double.

#include "endoscope/Endoscope.h"
#include "foundation/StreamIO.h"

namespace merivo::test_support {

inline void WriteOlderEndoscopeBlock(IStream& Stream, const TEndoscope& Scope) {
  // Each float goes out as a double, so every real takes eight bytes and every vector 24.
  const auto real = [&](float value) { WriteDouble(Stream, value); };
  const auto vector = [&](const TVector3D& v) { real(v.X), real(v.Y), real(v.Z); };
  const TEndoscopeParameters& p = Scope.GetParameters();
  WriteGUID(Stream, TEndoscope::OlderFormatGUID);
  WriteInteger(Stream, p.NumLinks);
  WriteInteger(Stream, p.NumAngulationSectionLinks);
  // The order of this list is the order in the stream; moving one value shifts every value read
  // after it.
  for (float value : {p.StretchingCoefficient, p.BendingCoefficient, p.TwistingCoefficient, p.NodeMass,
                      p.NodeMomentOfInertia, p.PositionalDamping, p.AngularDamping, p.AngulationSectionLinkLength,
                      p.BendingSectionLinkLength, p.PhysicalDiameter, p.VisualDiameter, p.CameraAngle,
                      p.CameraLensDistance})
    real(value);
  vector(p.CameraOffset);
  vector(p.ChannelOffset);
  real(p.MeshAxialResolutionInAngulationSection);
  real(p.MeshAxialResolutionInBendingSection);
  WriteInteger(Stream, p.NumSides);
  // Sixteen zero bytes fill the place between the side count and the angulation.
  const uint8_t unused[16] = {};
  WriteBuffer(Stream, unused, sizeof unused);
  real(Scope.GetAngulationX());
  real(Scope.GetAngulationY());
  // Every slot up to EndoscopeNodeCapacity is written, whatever NumLinks says; the links below are
  // treated the same way with EndoscopeLinkCapacity.
  for (int32_t n = 0; n < EndoscopeNodeCapacity; ++n) {
    const TEndoscopeNode& node = Scope.GetNode(n);
    for (const TVector3D& v : {node.Placement.Position, node.Placement.Direction, node.Placement.Up, node.Velocity,
                               node.Acceleration, node.AngularVelocity, node.AngularAcceleration, node.Force,
                               node.Torque})
      vector(v);
    // Fixed goes in the last of four bytes, the first three always zero.
    const uint8_t tail[4] = {0, 0, 0, node.Fixed};
    WriteBuffer(Stream, tail, sizeof tail);
  }
  for (int32_t l = 0; l < EndoscopeLinkCapacity; ++l) {
    const TEndoscopeLink& link = Scope.GetLink(l);
    for (const TVector3D& v : {link.Curve.A, link.Curve.B, link.Curve.C, link.Curve.D, link.Derivative.A,
                               link.Derivative.B, link.Derivative.C, link.StartForce, link.StartTorque, link.EndForce,
                               link.EndTorque})
      vector(v);
  }
  Scope.SaveTextureToStream(Stream);
}

}  // namespace merivo::test_support
