/*
 * Implements the endoscope's lifetime, parameters, rest lengths, node access and cache flags. The
 * object owns a frame and a texture list, which are freed in the destructor or when the
 * constructor's Clear throws. Clear and Assign reset the state and clear the shape and texture
 * flags, so the curves, tiles and meshes are rebuilt lazily. SetParameters checks the chain limits
 * with CheckChainLimits before it stores anything. Node and link access raises for indices beyond
 * the arrays' capacity.
 */
#include "endoscope/Endoscope.h"

#include <cstring>

#include "endoscope/internal/ChainLimits.h"
#include "foundation/Exceptions.h"
#include "scene/Graphics3DBitmap.h"
#include "scene/Graphics3DFrame.h"

namespace merivo {

namespace endoscope_internal {

// Returns the message of the first limit broken, or null when all hold; for example, NumLinks 10
// with 12 angulation links gives the angulation message.
const char* CheckChainLimits(const TEndoscopeParameters& Parameters) {
  if (Parameters.NumLinks < 0 || Parameters.NumLinks > EndoscopeLinkCapacity)
    return "The endoscope has more links than it can hold.";
  if (Parameters.NumAngulationSectionLinks < 0 || Parameters.NumAngulationSectionLinks > Parameters.NumLinks)
    return "The endoscope's angulation section does not fit its links.";
  if (Parameters.NumSides < 0 || Parameters.NumSides > TEndoscope::MaxSides)
    return "The endoscope has more sides than it can draw.";
  return nullptr;
}

}  // namespace endoscope_internal

TEndoscope::TEndoscope() : Frame(new TGraphics3DFrame()), Textures(new TGraphics3DBitmaps()) {
  try {
    // A constructor that throws runs no destructor, so the owned objects are freed here before
    // rethrowing.
    Clear();
  } catch (...) {
    FreeAndNil(Textures);
    FreeAndNil(Frame);
    throw;
  }
}

TEndoscope::~TEndoscope() {
  FreeAndNil(Textures);
  FreeAndNil(Frame);
}

void TEndoscope::Clear() {
  AngulationX = 0.0;
  AngulationY = 0.0;
  // Zeroed, not the factory defaults.
  Parameters = {};
  // One block each: every animation that is read makes and clears an
  // endoscope several times, and element by element (as fill does) costs
  // far more under the address sanitizer.
  std::memset(Nodes.data(), 0, sizeof Nodes);
  std::memset(Links.data(), 0, sizeof Links);
  TextureStrip.Clear();
  ClearTextures();
  InvalidateShape();
  InvalidateTextures();
}

void TEndoscope::Assign(const TORVObject& Source) {
  CheckAssignable(Source);
  const auto& source = static_cast<const TEndoscope&>(Source);
  // Clearing first frees the textures made from the old strip before the source's state is copied.
  Clear();
  Parameters = source.Parameters;
  AngulationX = source.AngulationX;
  AngulationY = source.AngulationY;
  // Every slot is copied, including the unused zeroed ones.
  Nodes = source.Nodes;
  Links = source.Links;
  TextureStrip = source.TextureStrip;
  InvalidateShape();
  InvalidateTextures();
}

// ---- Parameters ----

void TEndoscope::SetParameters(const TEndoscopeParameters& Value) {
  if (const char* reason = endoscope_internal::CheckChainLimits(Value)) throw E_ORV_InvalidArg(reason);
  Parameters = Value;
}

void TEndoscope::ResetParameters() { Parameters = DefaultEndoscopeParameters; }

bool TEndoscope::EditProperties(const TEndoscopePropertiesEditor& Editor) {
  TEndoscopeParameters edited = Parameters;
  // A declined edit leaves the parameters untouched; if SetParameters then throws, the old
  // parameters also stay.
  if (!Editor(edited, DefaultEndoscopeParameters)) return false;
  SetParameters(edited);
  return true;
}

float TEndoscope::GetLength() const { return GetLengthToNode(Parameters.NumLinks); }

float TEndoscope::GetLengthToNode(int32_t Index) const {
  const int32_t angulationLinks = Parameters.NumAngulationSectionLinks;
  // With 4 angulation links of 0.5 and bending links of 1.0, node 3 gives 1.5 and node 6 gives 2 +
  // 2 = 4. The sum is made in double and rounded to float once.
  if (Index <= angulationLinks) return static_cast<float>(double(Index) * Parameters.AngulationSectionLinkLength);
  return static_cast<float>(double(angulationLinks) * Parameters.AngulationSectionLinkLength +
                            double(Index - angulationLinks) * Parameters.BendingSectionLinkLength);
}

float TEndoscope::GetLinkRestLength(int32_t Index) const {
  // Link k joins nodes k and k + 1, so links below NumAngulationSectionLinks lie in the angulation
  // section.
  return Index < Parameters.NumAngulationSectionLinks ? Parameters.AngulationSectionLinkLength
                                                      : Parameters.BendingSectionLinkLength;
}

// ---- Nodes ----

void TEndoscope::RaiseBadNodeIndex() { throw E_ORV_InvalidArg("Endoscope node index out of range."); }

const TEndoscopeLink& TEndoscope::GetLink(int32_t Index) const {
  // Checked against the capacity, not NumLinks, so an unused slot returns a zeroed link.
  if (Index < 0 || Index >= EndoscopeLinkCapacity) throw E_ORV_InvalidArg("Endoscope link index out of range.");
  return Links[static_cast<size_t>(Index)];
}

void TEndoscope::SetNodePlacement(int32_t Index, const TPlacement& Placement) {
  Node(Index).Placement = Placement;
  InvalidateShape();
}

// Stored as 1 or 0; GetNodeFixed tests for nonzero.
void TEndoscope::SetNodeFixed(int32_t Index, bool Fixed) { Node(Index).Fixed = Fixed ? 1 : 0; }

TPlacement TEndoscope::GetTipPlacement() const { return ReversePlacement(Nodes[0].Placement); }

TVector3D TEndoscope::GetTipSphereCentre() const {
  const TPlacement& tip = Nodes[0].Placement;
  // The centre lies TipSphereSetback times node 0's Direction back from node 0's position.
  return SubtractVectors(tip.Position, ScaleVector(tip.Direction, Parameters.TipSphereSetback));
}

void TEndoscope::ClearVelocities() {
  // Nodes 0..NumLinks inclusive, unchecked; SetParameters keeps NumLinks within the capacity.
  for (int32_t k = 0; k <= Parameters.NumLinks; ++k) {
    Nodes[k].Velocity = {};
    Nodes[k].AngularVelocity = {};
  }
}

void TEndoscope::ClearForces() {
  for (int32_t k = 0; k <= Parameters.NumLinks; ++k) {
    Nodes[k].Force = {};
    Nodes[k].Torque = {};
  }
}

// ---- Invalidation ----

void TEndoscope::InvalidateShape() {
  // Meshes are built from the shape, so they are invalidated with it.
  ShapeValid = false;
  GeometryValid = false;
}

void TEndoscope::InvalidateTextures() {
  TexturesValid = false;
  GeometryValid = false;
}

void TEndoscope::SetTextureStrip(const TBitmapImage& Strip) {
  TextureStrip = Strip;
  InvalidateTextures();
}

}  // namespace merivo
