/*
 * Turns loaded blocks into ordered JSON, with one small builder for each part of the data, nested
 * as the data is. DumpBlock adds the kind and version, then either the endoscope under its own key
 * or the animation's fields merged at the top level. Floats pass through Number, and Each builds
 * an array by calling a builder for each index from 0 up to Count-1. Embedded streams and the
 * endoscope's texture strip appear only as a size and a SHA-256, through Fingerprint. Because the
 * JSON type keeps insertion order, the key order written here is the order in the output.
 */
#include "merivo-tool/JsonDump.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "colon/Colon.h"
#include "foundation/StreamIO.h"
#include "merivo-tool/Sha256.h"
#include "sequence/TraineeActions.h"

namespace merivo::tool {

namespace {

// Non-finite values become strings because JSON has no number for them; finite doubles are stored
// unchanged.
TJson Number(double Value) {
  if (std::isnan(Value)) return "NaN";
  if (std::isinf(Value)) return Value > 0 ? "Infinity" : "-Infinity";
  return Value;
}

// The shortest decimal that reads back as this single, as a JSON number.
TJson Number(float Value) {
  // NaN and the infinities skip to_chars and take their string form from the double overload.
  if (!std::isfinite(Value)) return Number(double(Value));
  char text[32];
  // to_chars on a float with no format gives the shortest text that reads back as the same float.
  // Example: 0.1f holds 0.100000001490116..., to_chars gives "0.1", and strtod turns that into the
  // double nearest 0.1, so the JSON shows 0.1.
  const auto result = std::to_chars(text, text + sizeof text, Value);
  *result.ptr = '\0';
  return std::strtod(text, nullptr);
}

// Components of both vector kinds go through Number, so a non-finite component becomes a string
// inside the array.
TJson Vector(const TVector2D& V) { return TJson::array({Number(V.X), Number(V.Y)}); }
TJson Vector(const TVector3D& V) { return TJson::array({Number(V.X), Number(V.Y), Number(V.Z)}); }

TJson Placement(const TPlacement& P) {
  return {{"position", Vector(P.Position)}, {"direction", Vector(P.Direction)}, {"up", Vector(P.Up)}};
}

// Calls Item for each index from 0 up to Count-1, in order; a Count of zero or below gives an
// empty array.
template <class T>
TJson Each(int32_t Count, T Item) {
  TJson list = TJson::array();
  for (int32_t i = 0; i < Count; ++i) list.push_back(Item(i));
  return list;
}

// Every byte of an embedded stream; its position is left at the start.
std::vector<uint8_t> StreamBytes(IStream& Stream) {
  const int32_t size = GetStreamSize(Stream);
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  // Rewinding first makes the read take the whole stream whatever its position; rewinding again
  // afterwards lets later readers start at the beginning.
  RewindStream(Stream);
  if (size > 0) ReadBuffer(Stream, bytes.data(), static_cast<uint32_t>(size));
  RewindStream(Stream);
  return bytes;
}

// The size is the length of the same span that is hashed, so the two always describe the same
// bytes.
TJson Fingerprint(std::span<const uint8_t> Bytes) { return {{"size", Bytes.size()}, {"sha256", Sha256Hex(Bytes)}}; }

TJson EmbeddedFile(const std::string& FileName, IStream& Data) {
  TJson file = {{"fileName", FileName}};
  // update appends the size and sha256 keys after fileName, keeping that order.
  file.update(Fingerprint(StreamBytes(Data)));
  return file;
}

TJson Font(const TFontData& Font) {
  // Maps Pitch by its underlying value, 0 to 2, to a name.
  static constexpr const char* Pitches[] = {"default", "variable", "fixed"};
  return {{"name", Font.Name},         {"height", Font.Height},       {"charset", Font.Charset},
          {"color", Font.Color},       {"pitch", Pitches[static_cast<int>(Font.Pitch)]},
          {"bold", Font.Bold},         {"italic", Font.Italic},       {"underline", Font.Underline},
          {"strikeOut", Font.StrikeOut}};
}

// The snapshot's arrays are sized by the counts passed in: one placement and one state for each
// colon node, and one placement for each endoscope node.
TJson FrameState(const TFrameState& S, int32_t ColonNodes, int32_t EndoscopeNodes) {
  return {
      {"endoscopeFromColon", S.EndoscopeFromColon},
      {"insertionDepth", Number(S.InsertionDepth)},
      {"colonPlacements", Each(ColonNodes, [&](int32_t i) { return Placement(S.ColonPlacements[i]); })},
      {"colonNodeStates", Each(ColonNodes, [&](int32_t i) { return S.ColonNodeStates[i]; })},
      {"endoscopePlacements", Each(EndoscopeNodes, [&](int32_t i) { return Placement(S.EndoscopePlacements[i]); })},
      {"angulationX", Number(S.AngulationX)},
      {"angulationY", Number(S.AngulationY)},
      {"inflation", Number(S.Inflation)},
  };
}

TJson Frames(const TColonoscopySequence& Animation) {
  const TColonoscopySequenceNodes& frames = Animation.GetFrames();
  // Frames are written in index order, and each carries its own index so that link values can be
  // read against the list.
  return Each(frames.GetCount(), [&](int32_t index) {
    const TColonoscopySequenceNode& frame = *frames.GetFrame(index);
    return TJson{
        {"index", index},
        {"text", frame.Text},
        {"links", Each(FrameLinkSlotCount, [&](int32_t slot) { return frames.FindFrame(frame.Links[slot]); })},
        {"hidden", frame.Hidden},
        {"taskCompleted", frame.TaskCompleted},
        {"state", FrameState(frame.State, Animation.GetColonNodeCount(), Animation.GetEndoscopeNodeCount())},
    };
  });
}

TJson ColonTemplate(const TColonoscopySequence& Animation) {
  const TColonTemplate& t = Animation.GetColonTemplate();
  const int32_t rings = Animation.GetRingsPerSegment(), sides = Animation.GetSidesPerRing();
  // Each profile array holds sidesPerRing 2D points, so one helper writes all three kinds.
  const auto points = [&](const TVector2D* Points) { return Each(sides, [&](int32_t k) { return Vector(Points[k]); }); };
  return {
      {"ringPositions", Each(rings + 1, [&](int32_t i) { return Number(t.RingPositions[i]); })},
      {"ringProfiles", Each(rings,
                            [&](int32_t e) {
                              const TRingProfile& profile = t.RingProfiles[e];
                              return TJson{{"inflated", points(profile.InflatedProfile)},
                                           {"deflated", points(profile.DeflatedProfile)},
                                           {"textureCoordinates", points(profile.TextureCoordinates)}};
                            })},
  };
}

// Two levels: each group with its flags, then each of its mesenteries; a group with no items gives
// an empty mesenteries array.
TJson Mesenteries(const TMesenteryGroups& Groups) {
  return Each(Groups.Count(), [&](int32_t g) {
    const TMesenteryGroup& group = Groups.GetItem(g);
    return TJson{
        {"visible", group.Visible},
        {"side", group.Side},
        {"mesenteries", Each(group.Count(),
                             [&](int32_t m) {
                               const TMesentery& mesentery = group.GetItem(m);
                               return TJson{{"active", mesentery.Active},
                                            {"anchor", Vector(mesentery.Anchor)},
                                            {"nodeIndex", mesentery.NodeIndex},
                                            {"restLength", Number(mesentery.RestLength)},
                                            {"springConstant", Number(mesentery.SpringConstant)}};
                             })},
    };
  });
}

TJson Parameters(const TEndoscopeParameters& P) {
  return {
      {"numLinks", P.NumLinks},
      {"numAngulationSectionLinks", P.NumAngulationSectionLinks},
      {"stretchingCoefficient", Number(P.StretchingCoefficient)},
      {"bendingCoefficient", Number(P.BendingCoefficient)},
      {"twistingCoefficient", Number(P.TwistingCoefficient)},
      {"nodeMass", Number(P.NodeMass)},
      {"nodeMomentOfInertia", Number(P.NodeMomentOfInertia)},
      {"positionalDamping", Number(P.PositionalDamping)},
      {"angularDamping", Number(P.AngularDamping)},
      {"angulationSectionLinkLength", Number(P.AngulationSectionLinkLength)},
      {"bendingSectionLinkLength", Number(P.BendingSectionLinkLength)},
      {"physicalDiameter", Number(P.PhysicalDiameter)},
      {"visualDiameter", Number(P.VisualDiameter)},
      {"cameraAngle", Number(P.CameraAngle)},
      {"cameraLensDistance", Number(P.CameraLensDistance)},
      {"cameraOffset", Vector(P.CameraOffset)},
      {"channelOffset", Vector(P.ChannelOffset)},
      {"meshAxialResolutionInAngulationSection", Number(P.MeshAxialResolutionInAngulationSection)},
      {"meshAxialResolutionInBendingSection", Number(P.MeshAxialResolutionInBendingSection)},
      {"numSides", P.NumSides},
      {"tipSphereRadius", Number(P.TipSphereRadius)},
      {"tipSphereSetback", Number(P.TipSphereSetback)},
  };
}

// fixed is written as a boolean, so any non-zero value becomes true.
TJson Node(const TEndoscopeNode& N) {
  return {
      {"placement", Placement(N.Placement)},
      {"velocity", Vector(N.Velocity)},
      {"acceleration", Vector(N.Acceleration)},
      {"angularVelocity", Vector(N.AngularVelocity)},
      {"angularAcceleration", Vector(N.AngularAcceleration)},
      {"force", Vector(N.Force)},
      {"torque", Vector(N.Torque)},
      {"fixed", N.Fixed != 0},
  };
}

// The curve's coefficients A to D and the derivative's A to C are written as arrays in that order.
TJson Link(const TEndoscopeLink& L) {
  const TCubicCurve& c = L.Curve;
  const TQuadraticCurve& d = L.Derivative;
  return {
      {"curve", {Vector(c.A), Vector(c.B), Vector(c.C), Vector(c.D)}},
      {"derivative", {Vector(d.A), Vector(d.B), Vector(d.C)}},
      {"startForce", Vector(L.StartForce)},
      {"startTorque", Vector(L.StartTorque)},
      {"endForce", Vector(L.EndForce)},
      {"endTorque", Vector(L.EndTorque)},
  };
}

}  // namespace

TJson DumpEndoscope(const TEndoscope& Endoscope) {
  const int32_t links = Endoscope.GetNumLinks();
  const TBitmapImage& strip = Endoscope.GetTextureStrip();
  // The strip is described by its size and bit count, and its encoded bytes only by their
  // fingerprint.
  TJson texture = {{"width", strip.Width()}, {"height", strip.Height()}, {"bitCount", strip.BitCount()}};
  texture.update(Fingerprint(strip.EncodedBytes()));
  return {
      {"parameters", Parameters(Endoscope.GetParameters())},
      {"angulationX", Number(Endoscope.GetAngulationX())},
      {"angulationY", Number(Endoscope.GetAngulationY())},
      {"nodes", Each(links > 0 ? links + 1 : 0, [&](int32_t i) { return Node(Endoscope.GetNode(i)); })},
      {"links", Each(links, [&](int32_t i) { return Link(Endoscope.GetLink(i)); })},
      {"textureStrip", texture},
  };
}

// GetColon and GetEndoscope are reached through the non-const Animation; every other field is read
// through the const reference a.
TJson DumpAnimation(TColonoscopySequence& Animation) {
  const TColonoscopySequence& a = Animation;
  return {
      {"taskVersionDescription", a.TaskVersionDescription},
      {"colonNodeCount", a.GetColonNodeCount()},
      {"sidesPerRing", a.GetSidesPerRing()},
      {"ringsPerSegment", a.GetRingsPerSegment()},
      {"extendedLength", Number(a.GetExtendedLength())},
      {"compressedLength", Number(a.GetCompressedLength())},
      {"endoscopeNodeCount", a.GetEndoscopeNodeCount()},
      {"actions", Each(TraineeActionCount, [](int32_t slot) { return TraineeActionNames[slot]; })},
      {"frames", Frames(a)},
      {"mesenteryGroups", Mesenteries(Animation.GetColon().GetMesenteries())},
      {"colonTemplate", ColonTemplate(a)},
      {"viewAbdomen", a.ViewAbdomen},
      {"viewColon", a.ViewColon},
      {"viewEndoscope", a.ViewEndoscope},
      {"viewMesenteries", a.ViewMesenteries},
      {"viewArrows", a.ViewArrows},
      {"viewPelvis", a.ViewPelvis},
      {"viewBackgroundBitmap", a.ViewBackgroundBitmap},
      {"viewFrameNumber", a.ViewFrameNumber},
      {"useCutaway", a.UseCutaway},
      {"endoscopeFileName", a.EndoscopeFileName},
      {"endoscope", DumpEndoscope(Animation.GetEndoscope())},
      {"colonWallTexture", EmbeddedFile(a.ColonWallTextureFileName, *a.GetColonWallTextureData())},
      {"hasMesenteryTexture", a.HasMesenteryTexture},
      {"mesenteryTexture", EmbeddedFile(a.MesenteryTextureFileName, *a.GetMesenteryTextureData())},
      {"hasBackgroundBitmap", a.HasBackgroundBitmap},
      {"backgroundBitmap", EmbeddedFile(a.BackgroundBitmapFileName, *a.GetBackgroundBitmapData())},
      {"backgroundCorners", Each(4, [&](int32_t i) { return Vector(a.BackgroundCorners[i]); })},
      {"useHostBackgroundColour", a.UseHostBackgroundColour},
      {"backgroundColour", a.BackgroundColour},
      {"controlPanelType", a.ControlPanelType},
      {"font", Font(a.Font)},
      {"showButtonTips", a.ShowButtonTips},
  };
}

// An endoscope block nests its dump under "endoscope", while an animation's keys follow block,
// version and newestVersion at the top level; its own endoscope then appears as a nested
// "endoscope" key.
TJson DumpBlock(const TLoadedBlock& Block) {
  TJson dump = {{"block", Block.Kind == TBlockKind::Endoscope ? "endoscope" : "animation"},
                {"version", FormatGUID(Block.Version)},
                {"newestVersion", Block.IsNewestVersion()}};
  if (Block.Kind == TBlockKind::Endoscope)
    dump["endoscope"] = DumpEndoscope(*Block.Endoscope);
  else
    dump.update(DumpAnimation(*Block.Animation));
  return dump;
}

}  // namespace merivo::tool
