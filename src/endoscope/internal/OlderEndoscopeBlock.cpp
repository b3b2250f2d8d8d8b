/*
 * Reads the older endoscope block into the caller's objects: parameters, the two angulation
 * values, then every node and link up to the arrays' capacity, each real a little-endian double
 * narrowed to a single. Node and link records are read whole into a byte buffer and split by
 * TDoubleCursor. The chain limits are checked before any node is read, so a refused block leaves
 * the node and link arrays untouched.
 */
#include "endoscope/internal/OlderEndoscopeBlock.h"

#include <bit>
#include <cstring>

#include "endoscope/internal/ChainLimits.h"
#include "foundation/Exceptions.h"
#include "foundation/StreamIO.h"

namespace merivo::endoscope_internal {

namespace {

// 27 doubles fill bytes 0 to 215; bytes 216 to 218 are skipped and byte 219 is Fixed.
constexpr size_t kOlderNodeSize = 220;  // 9 + 18 doubles, 3 unused bytes, Fixed
constexpr size_t kOlderNodeFixedOffset = 219;
// 33 doubles x 8 bytes = 264: the curve's four vectors, the derivative's three, then four force
// and torque vectors.
constexpr size_t kOlderLinkSize = 264;  // 12 + 9 + 12 doubles
constexpr size_t kOlderUnusedParameterBytes = 16;

// Reads the doubles of a fixed-size record one after the other.
class TDoubleCursor {
 public:
  explicit TDoubleCursor(const uint8_t* bytes) : Bytes(bytes) {}

  float Single() {
    uint64_t bits = 0;
    // Byte Offset + 7 ends in the top eight bits, so each double is read as little-endian whatever
    // the host order.
    for (size_t i = 8; i-- > 0;) bits = (bits << 8) | Bytes[Offset + i];
    Offset += 8;
    return static_cast<float>(std::bit_cast<double>(bits));
  }
  TVector3D Vector() {
    const float x = Single(), y = Single();
    return {x, y, Single()};
  }

 private:
  const uint8_t* Bytes;
  size_t Offset = 0;
};

float ReadDoubleAsSingle(IStream& Stream) { return static_cast<float>(ReadDouble(Stream)); }

TVector3D ReadDoubleVector(IStream& Stream) {
  const float x = ReadDoubleAsSingle(Stream), y = ReadDoubleAsSingle(Stream);
  return {x, y, ReadDoubleAsSingle(Stream)};
}

void ReadParameters(IStream& Stream, TEndoscopeParameters& P) {
  P.NumLinks = ReadInteger(Stream);
  P.NumAngulationSectionLinks = ReadInteger(Stream);
  float* const reals[] = {&P.StretchingCoefficient,       &P.BendingCoefficient,       &P.TwistingCoefficient,
                          &P.NodeMass,                    &P.NodeMomentOfInertia,      &P.PositionalDamping,
                          &P.AngularDamping,              &P.AngulationSectionLinkLength,
                          &P.BendingSectionLinkLength,    &P.PhysicalDiameter,         &P.VisualDiameter,
                          &P.CameraAngle,                 &P.CameraLensDistance};
  // The array's order is the file's order; reordering it would silently swap values.
  for (float* value : reals) *value = ReadDoubleAsSingle(Stream);
  P.CameraOffset = ReadDoubleVector(Stream);
  P.ChannelOffset = ReadDoubleVector(Stream);
  P.MeshAxialResolutionInAngulationSection = ReadDoubleAsSingle(Stream);
  P.MeshAxialResolutionInBendingSection = ReadDoubleAsSingle(Stream);
  P.NumSides = ReadInteger(Stream);
  // Read and discarded so the stream lands on the angulation values.
  uint8_t unused[kOlderUnusedParameterBytes];
  ReadBuffer(Stream, unused, sizeof unused);
}

void ReadNode(IStream& Stream, TEndoscopeNode& Node) {
  uint8_t record[kOlderNodeSize];
  ReadBuffer(Stream, record, sizeof record);
  TDoubleCursor cursor(record);
  Node.Placement.Position = cursor.Vector();
  Node.Placement.Direction = cursor.Vector();
  Node.Placement.Up = cursor.Vector();
  Node.Velocity = cursor.Vector();
  Node.Acceleration = cursor.Vector();
  Node.AngularVelocity = cursor.Vector();
  Node.AngularAcceleration = cursor.Vector();
  Node.Force = cursor.Vector();
  Node.Torque = cursor.Vector();
  Node.Fixed = record[kOlderNodeFixedOffset];
  // Zeroed because the defaulted operator== compares Padding too and the node is stored as raw
  // memory.
  std::memset(Node.Padding, 0, sizeof Node.Padding);
}

void ReadLink(IStream& Stream, TEndoscopeLink& Link) {
  uint8_t record[kOlderLinkSize];
  ReadBuffer(Stream, record, sizeof record);
  TDoubleCursor cursor(record);
  Link.Curve.A = cursor.Vector();
  Link.Curve.B = cursor.Vector();
  Link.Curve.C = cursor.Vector();
  Link.Curve.D = cursor.Vector();
  Link.Derivative.A = cursor.Vector();
  Link.Derivative.B = cursor.Vector();
  Link.Derivative.C = cursor.Vector();
  Link.StartForce = cursor.Vector();
  Link.StartTorque = cursor.Vector();
  Link.EndForce = cursor.Vector();
  Link.EndTorque = cursor.Vector();
}

}  // namespace

void ReadOlderEndoscopeBlock(IStream& Stream, const TOlderBlockContents& Into) {
  ReadParameters(Stream, Into.Parameters);
  if (const char* reason = CheckChainLimits(Into.Parameters)) throw E_ORV_LoadingError(reason);
  // Narrowed to single precision before being stored in the double, like every other real of this
  // block.
  Into.AngulationX = static_cast<float>(ReadDouble(Stream));
  Into.AngulationY = static_cast<float>(ReadDouble(Stream));
  for (TEndoscopeNode& node : Into.Nodes) ReadNode(Stream, node);
  for (TEndoscopeLink& link : Into.Links) ReadLink(Stream, link);
}

}  // namespace merivo::endoscope_internal
