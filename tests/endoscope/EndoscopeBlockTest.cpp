// The endoscope block: round trips, the older format, and broken input.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include "EndoscopeTestSupport.h"
#include "foundation/Exceptions.h"

namespace merivo {
namespace {

using namespace endoscope_test;

// 16 bytes of GUID, 104 bytes of parameters, then the two angulations written as doubles (8 bytes
// each), for 136 bytes.
constexpr size_t kCurrentHeader = 16 + 104 + 16;  // GUID, parameters, angulations
// 129 node records of 112 bytes each: 27 floats (108 bytes), a Fixed byte at 108, then three
// padding bytes at 109 to 111.
constexpr size_t kNodesBytes = 129 * 112;
// 128 link records, each of 33 floats, or 132 bytes.
constexpr size_t kLinksBytes = 128 * 132;
// 136 + 14448 + 16896 = 31480, the offset at which the texture strip starts.
constexpr size_t kCurrentStrip = kCurrentHeader + kNodesBytes + kLinksBytes;  // 31480
// Older layout: header of 228 bytes (GUID 16, two int32, 21 doubles of parameters and angulations,
// an int32 and 16 filler bytes), 129 nodes of 220 bytes (28380) and 128 links of 264 bytes
// (33792), 62400 in all.
constexpr size_t kOlderStrip = 62400;

void PutGUID(TByteWriter& w, const TGUID& guid) { w.Put(guid); }

// Five fields differ from the defaults, so a load that ignored the parameters would be caught.
TEndoscopeParameters PatternParameters() {
  TEndoscopeParameters p = DefaultEndoscopeParameters;
  p.NumLinks = 20;
  p.NumAngulationSectionLinks = 5;
  p.StretchingCoefficient = 1234.5f;
  p.TipSphereRadius = 0.007f;
  p.TipSphereSetback = 0.004f;
  return p;
}

// A current block whose every node and link byte differs, with the padding
// zero, followed by a strip of two tiles.
Bytes PatternedCurrentBlock() {
  TByteWriter w;
  PutGUID(w, TEndoscope::FormatGUID);
  w.Put(PatternParameters());
  w.Put(0.625);
  w.Put(-0.375);
  for (int n = 0; n < 129; ++n) {
    // Field f of node n holds n·1000 + f + 0.5, so no two floats in the node area are alike; node
    // 2, field 3 holds 2003.5.
    for (int f = 0; f < 27; ++f) w.Put(static_cast<float>(n * 1000 + f) + 0.5f);
    // The Fixed byte alternates 0 and 1 from node to node; the three zero bytes complete the
    // 112-byte record.
    w.Put(static_cast<uint8_t>(n % 2));
    w.Fill(3, 0);
  }
  for (int l = 0; l < 128; ++l)
    for (int f = 0; f < 33; ++f) w.Put(static_cast<float>(-(l * 1000 + f)) - 0.25f);
  // A NaN with a payload in an unused link must come back bit for bit too.
  std::memcpy(&w.Data[kCurrentHeader + kNodesBytes + 127 * 132], "\x01\x00\xc0\x7f", 4);
  ComPtr<IStream> strip = CreateMemoryStream();
  // The strip is written straight after the links, at offset 31480.
  MakeStrip(2, 4).SaveToStream(*strip);
  w.PutBytes(StreamBytes(*strip));
  return w.Data;
}

bool IsCleared(const TEndoscope& e) {
  const TEndoscopeParameters zero{};
  // memcmp compares raw bytes, so a cleared endoscope must be zero in every byte of its
  // parameters, nodes and links, with zero angulations and an empty strip.
  if (std::memcmp(&e.GetParameters(), &zero, sizeof zero) != 0) return false;
  if (e.GetAngulationX() != 0 || e.GetAngulationY() != 0 || !e.GetTextureStrip().IsEmpty()) return false;
  const TEndoscopeNode node{};
  const TEndoscopeLink link{};
  for (int i = 0; i < 129; ++i)
    if (std::memcmp(&e.GetNode(i), &node, sizeof node) != 0) return false;
  for (int i = 0; i < 128; ++i)
    if (std::memcmp(&e.GetLink(i), &link, sizeof link) != 0) return false;
  return true;
}

void Load(TEndoscope& e, const Bytes& bytes) { e.LoadFromStream(*StreamOf(bytes)); }

TEST(EndoscopeModel, NewEndoscopeIsEmptyAndDefaultsAreTheFactoryTable) {
  TEndoscope e;
  EXPECT_TRUE(IsCleared(e));
  EXPECT_EQ(e.GetNumLinks(), 0);
  const Bytes block = SavedBlock(e);
  // The 54 bytes are the picture written for an empty strip, as the empty-strip test below shows.
  ASSERT_GE(block.size(), kCurrentStrip + 54);
  EXPECT_EQ(std::memcmp(block.data(), &TEndoscope::FormatGUID, 16), 0);
  // Bytes 16 to 119, the parameters, are all zero for a new endoscope.
  EXPECT_EQ(Bytes(block.begin() + 16, block.begin() + 120), Bytes(104, 0));

  e.ResetParameters();
  const TEndoscopeParameters& p = e.GetParameters();
  EXPECT_EQ(p.NumLinks, 16);
  EXPECT_EQ(p.NumAngulationSectionLinks, 4);
  EXPECT_EQ(p.StretchingCoefficient, 11800.0f);
  EXPECT_EQ(p.NodeMass, 0.0082f);
  EXPECT_EQ(p.NodeMomentOfInertia, 0.000001f);
  EXPECT_EQ(p.CameraOffset, (TVector3D{0, 0.002f, 0}));
  EXPECT_EQ(p.ChannelOffset, (TVector3D{-0.003f, -0.003f, 0}));
  EXPECT_EQ(p.NumSides, 50);
  EXPECT_EQ(p.TipSphereRadius, 0.0065f);
  EXPECT_EQ(p.TipSphereSetback, 0.005f);
}

TEST(EndoscopeModel, LengthsAlongTheScope) {
  TEndoscope e;
  e.ResetParameters();
  // 4 links of 0.03125 (0.125) plus 12 of 0.05 (0.6) make 0.725; node 5 is one 0.05 link beyond
  // node 4's 0.125.
  EXPECT_FLOAT_EQ(e.GetLength(), 0.725f);
  EXPECT_EQ(e.GetLengthToNode(0), 0.0f);
  EXPECT_FLOAT_EQ(e.GetLengthToNode(4), 0.125f);
  EXPECT_FLOAT_EQ(e.GetLengthToNode(5), 0.175f);
  EXPECT_EQ(e.GetLengthToNode(16), e.GetLength());
}

TEST(EndoscopeBlock, PatternedBlockLoadsAndSavesBitForBit) {
  const Bytes block = PatternedCurrentBlock();
  TEndoscope e;
  Load(e, block);
  EXPECT_EQ(e.GetParameters(), PatternParameters());
  EXPECT_EQ(e.GetAngulationX(), 0.625f);
  EXPECT_EQ(e.GetAngulationY(), -0.375f);
  for (int i = 0; i < 129; ++i)
    ASSERT_EQ(std::memcmp(&e.GetNode(i), &block[kCurrentHeader + 112 * i], 112), 0) << "node " << i;
  for (int i = 0; i < 128; ++i)
    ASSERT_EQ(std::memcmp(&e.GetLink(i), &block[kCurrentHeader + kNodesBytes + 132 * i], 132), 0) << "link " << i;
  EXPECT_EQ(e.GetTextureStrip().Width(), 8);
  // After a load, shape and textures are both reported invalid until they are rebuilt.
  EXPECT_FALSE(e.IsShapeValid());
  EXPECT_FALSE(e.AreTexturesValid());
  // Saving must give back the input byte for byte, the overwritten field of link 127 included.
  EXPECT_EQ(SavedBlock(e), block);
}

TEST(EndoscopeBlock, NodePaddingIsIgnoredAndWrittenAsZero) {
  Bytes block = PatternedCurrentBlock();
  // Byte 109 of node 3 is its first padding byte, just after Fixed at 108.
  block[kCurrentHeader + 112 * 3 + 109] = 0xAB;
  TEndoscope e;
  Load(e, block);
  EXPECT_EQ(e.GetNode(3).Padding[0], 0);
  EXPECT_EQ(SavedBlock(e), PatternedCurrentBlock());
}

TEST(EndoscopeBlock, RoundTripThroughTheModelKeepsEverything) {
  TEndoscope source;
  LayStraight(source, ExactParameters(6, 2));
  source.SetAngulationX(0.3f);
  source.SetAngulationY(-1.0f);
  source.SetNodeFixed(6, true);
  source.SetTextureStrip(MakeStrip(3, 8));
  source.ComputeInternalForces();  // curves and link forces are stored too

  ComPtr<IStream> stream = CreateMemoryStream();
  source.SaveToStream(*stream);
  // A marker written after the block shows that the reader takes exactly the block and its strip,
  // no more.
  WriteInteger(*stream, 0x5EED);  // what follows the block in an animation file
  RewindStream(*stream);

  TEndoscope copy;
  copy.LoadFromStream(*stream);
  EXPECT_EQ(ReadInteger(*stream), 0x5EED) << "the reader must stop right after the image";
  EXPECT_EQ(copy.GetParameters(), source.GetParameters());
  EXPECT_EQ(copy.GetAngulationX(), 0.3f);
  EXPECT_EQ(copy.GetAngulationY(), -1.0f);
  for (int i = 0; i < 129; ++i) EXPECT_EQ(std::memcmp(&copy.GetNode(i), &source.GetNode(i), 112), 0);
  for (int i = 0; i < 128; ++i) EXPECT_EQ(std::memcmp(&copy.GetLink(i), &source.GetLink(i), 132), 0);
  EXPECT_TRUE(copy.GetNodeFixed(6));
  EXPECT_EQ(copy.GetTextureStrip(), source.GetTextureStrip());
}

TEST(EndoscopeBlock, EmptyStripIsStoredAsAPictureOfNoPixelsAndLoadsBackEmpty) {
  TEndoscope source;
  LayStraight(source, ExactParameters(2, 0));
  const Bytes block = SavedBlock(source);
  // An endoscope with no texture still writes a strip: 54 bytes starting with 'B' 'M'.
  EXPECT_EQ(block.size(), kCurrentStrip + 54);
  EXPECT_EQ(block[kCurrentStrip], 'B');
  EXPECT_EQ(block[kCurrentStrip + 1], 'M');

  TEndoscope copy;
  // The copy gets a strip beforehand, so the test shows that the load replaces it with an empty
  // one.
  copy.SetTextureStrip(MakeStrip(1, 4));
  Load(copy, block);
  EXPECT_TRUE(copy.GetTextureStrip().IsEmpty());
  EXPECT_EQ(copy.GetNumLinks(), 2);
}

// An older block built byte by byte: every real a double, Fixed in byte 219
// of each node record, the three bytes before it unused.
struct OlderBlock {
  Bytes Data;
  // record·100 + field + 0.1 has no exact float, so only a real double-to-float conversion matches
  // static_cast<float>.
  static double Real(int record, int field) { return record * 100.0 + field + 0.1; }  // not a single
};

OlderBlock MakeOlderBlock() {
  TByteWriter w;
  PutGUID(w, TEndoscope::OlderFormatGUID);
  w.Put(int32_t{10});
  w.Put(int32_t{3});
  const double reals[13] = {11800.1, 3.1, 3.2, 0.0082, 0.000001, 3.3, 0.001, 0.03125, 0.05, 0.015, 0.02, 80.0, 0.002};
  for (double r : reals) w.Put(r);
  for (double r : {0.1, 0.2, 0.3, -0.003, -0.003, 0.0}) w.Put(r);
  w.Put(0.0125);
  w.Put(0.01);
  w.Put(int32_t{40});
  // 16 filler bytes of 0xEE that the reader must skip.
  w.Fill(16, 0xEE);
  w.Put(0.7);
  w.Put(-0.2);
  for (int n = 0; n < 129; ++n) {
    for (int f = 0; f < 27; ++f) w.Put(OlderBlock::Real(n, f));
    // Three 0x77 bytes follow the 27 doubles (216 bytes), so Fixed lands at byte 219 of each
    // 220-byte record.
    w.Fill(3, 0x77);
    w.Put(static_cast<uint8_t>(n % 3 == 0 ? 1 : 0));
  }
  for (int l = 0; l < 128; ++l)
    for (int f = 0; f < 33; ++f) w.Put(-OlderBlock::Real(l, f));
  EXPECT_EQ(w.Data.size(), kOlderStrip);
  ComPtr<IStream> strip = CreateMemoryStream();
  MakeStrip(2, 4).SaveToStream(*strip);
  w.PutBytes(StreamBytes(*strip));
  return {w.Data};
}

TEST(EndoscopeBlock, OlderBlockConvertsEveryDoubleToSingle) {
  TEndoscope e;
  // A strip set beforehand shows that the older block's own strip replaces it.
  e.SetTextureStrip(MakeStrip(1, 2));
  Load(e, MakeOlderBlock().Data);

  const TEndoscopeParameters& p = e.GetParameters();
  EXPECT_EQ(p.NumLinks, 10);
  EXPECT_EQ(p.NumAngulationSectionLinks, 3);
  EXPECT_EQ(p.StretchingCoefficient, static_cast<float>(11800.1));
  EXPECT_EQ(p.TwistingCoefficient, static_cast<float>(3.2));
  EXPECT_EQ(p.CameraAngle, 80.0f);
  EXPECT_EQ(p.CameraLensDistance, static_cast<float>(0.002));
  EXPECT_EQ(p.CameraOffset, (TVector3D{0.1f, 0.2f, 0.3f}));
  EXPECT_EQ(p.ChannelOffset, (TVector3D{-0.003f, -0.003f, 0.0f}));
  EXPECT_EQ(p.MeshAxialResolutionInAngulationSection, 0.0125f);
  EXPECT_EQ(p.MeshAxialResolutionInBendingSection, 0.01f);
  EXPECT_EQ(p.NumSides, 40);
  // The older parameters carry no tip sphere, so both of its fields load as zero.
  EXPECT_EQ(p.TipSphereRadius, 0.0f);
  EXPECT_EQ(p.TipSphereSetback, 0.0f);
  EXPECT_EQ(e.GetAngulationX(), static_cast<float>(0.7));
  EXPECT_EQ(e.GetAngulationY(), static_cast<float>(-0.2));

  for (int n : {0, 1, 64, 128}) {
    // Reading the node as floats relies on its first 27 fields being consecutive floats, as in the
    // 112-byte record.
    const auto* fields = reinterpret_cast<const float*>(&e.GetNode(n));
    for (int f = 0; f < 27; ++f) ASSERT_EQ(fields[f], static_cast<float>(OlderBlock::Real(n, f))) << n << "/" << f;
    EXPECT_EQ(e.GetNode(n).Fixed, n % 3 == 0 ? 1 : 0);
    // The 0x77 bytes are not carried over; the padding reads zero.
    EXPECT_EQ(e.GetNode(n).Padding[0], 0);
  }
  for (int l : {0, 77, 127}) {
    const auto* fields = reinterpret_cast<const float*>(&e.GetLink(l));
    for (int f = 0; f < 33; ++f) ASSERT_EQ(fields[f], static_cast<float>(-OlderBlock::Real(l, f))) << l << "/" << f;
  }
  EXPECT_EQ(e.GetTextureStrip().Width(), 8);

  // Saving writes the current format only.
  const Bytes saved = SavedBlock(e);
  EXPECT_EQ(std::memcmp(saved.data(), &TEndoscope::FormatGUID, 16), 0);
}

struct BrokenBlock {
  std::string Name;
  std::function<Bytes()> Make;
  // Selects which exception the load must throw: E_ORV_LoadingError or
  // E_ORV_UnrecognisedDataFormat.
  enum { Loading, Unrecognised } Expect;
};

void PrintTo(const BrokenBlock& c, std::ostream* out) { *out << c.Name; }

Bytes Cut(Bytes bytes, size_t length) {
  bytes.resize(length);
  return bytes;
}

template <class T>
Bytes With(Bytes bytes, size_t offset, T value) {
  std::memcpy(&bytes[offset], &value, sizeof value);
  return bytes;
}

class EndoscopeBrokenBlock : public testing::TestWithParam<BrokenBlock> {};

TEST_P(EndoscopeBrokenBlock, FailsAndLeavesTheEndoscopeCleared) {
  TEndoscope e;
  // The endoscope is given links, a strip and an angulation first, so the clearing after a failed
  // load is visible.
  LayStraight(e, ExactParameters(4, 1));
  e.SetTextureStrip(MakeStrip(2, 4));
  e.SetAngulationX(0.5f);

  const Bytes bytes = GetParam().Make();
  if (GetParam().Expect == BrokenBlock::Unrecognised)
    EXPECT_THROW(Load(e, bytes), E_ORV_UnrecognisedDataFormat);
  else
    EXPECT_THROW(Load(e, bytes), E_ORV_LoadingError);
  // Whatever the failure, the endoscope ends up cleared, not left as it was before the load.
  EXPECT_TRUE(IsCleared(e));
}

// Offset 16 is NumLinks, 20 NumAngulationSectionLinks (21 is more than the pattern's 20 links) and
// 16+92 NumSides; offset 18 of the strip is the bitmap's width field, and 228 + 220·50 + 219 cuts
// the older block just before node 50's Fixed byte.
const BrokenBlock kBrokenBlocks[] = {
    {"Empty", [] { return Bytes{}; }, BrokenBlock::Loading},
    {"UnknownGUID", [] { return With(PatternedCurrentBlock(), 0, uint8_t{0x99}); }, BrokenBlock::Unrecognised},
    {"CutInGUID", [] { return Cut(PatternedCurrentBlock(), 10); }, BrokenBlock::Loading},
    {"CutInParameters", [] { return Cut(PatternedCurrentBlock(), 70); }, BrokenBlock::Loading},
    {"CutInAngulation", [] { return Cut(PatternedCurrentBlock(), 124); }, BrokenBlock::Loading},
    {"CutInNodes", [] { return Cut(PatternedCurrentBlock(), kCurrentHeader + 5000); }, BrokenBlock::Loading},
    {"CutInLinks", [] { return Cut(PatternedCurrentBlock(), kCurrentStrip - 1); }, BrokenBlock::Loading},
    {"NoStrip", [] { return Cut(PatternedCurrentBlock(), kCurrentStrip); }, BrokenBlock::Loading},
    {"CutInStripHeaders", [] { return Cut(PatternedCurrentBlock(), kCurrentStrip + 30); }, BrokenBlock::Loading},
    {"CutInStripPixels", [] { Bytes b = PatternedCurrentBlock(); return Cut(b, b.size() - 1); }, BrokenBlock::Loading},
    {"StripNotABitmap", [] { return With(PatternedCurrentBlock(), kCurrentStrip, uint16_t{0x5858}); },
     BrokenBlock::Loading},
    {"StripClaimsHugeSize", [] { return With(PatternedCurrentBlock(), kCurrentStrip + 18, int32_t{30000}); },
     BrokenBlock::Loading},
    {"TooManyLinks", [] { return With(PatternedCurrentBlock(), 16, int32_t{129}); }, BrokenBlock::Loading},
    {"NegativeLinks", [] { return With(PatternedCurrentBlock(), 16, int32_t{-1}); }, BrokenBlock::Loading},
    {"AngulationBeyondLinks", [] { return With(PatternedCurrentBlock(), 20, int32_t{21}); }, BrokenBlock::Loading},
    {"TooManySides", [] { return With(PatternedCurrentBlock(), 16 + 92, int32_t{129}); }, BrokenBlock::Loading},
    {"OlderCutInParameters", [] { return Cut(MakeOlderBlock().Data, 100); }, BrokenBlock::Loading},
    {"OlderCutInNodes", [] { return Cut(MakeOlderBlock().Data, 228 + 220 * 50 + 219); }, BrokenBlock::Loading},
    {"OlderCutInLinks", [] { return Cut(MakeOlderBlock().Data, kOlderStrip - 8); }, BrokenBlock::Loading},
    {"OlderNoStrip", [] { return Cut(MakeOlderBlock().Data, kOlderStrip); }, BrokenBlock::Loading},
    {"OlderTooManyLinks", [] { return With(MakeOlderBlock().Data, 16, int32_t{1000}); }, BrokenBlock::Loading},
};

// Each case's Name becomes the test's name, so the names must stay unique and usable as
// identifiers.
INSTANTIATE_TEST_SUITE_P(Cases, EndoscopeBrokenBlock, testing::ValuesIn(kBrokenBlocks),
                         [](const auto& info) { return info.param.Name; });

TEST(EndoscopeTexture, StripAloneRoundTripsAndAFailedReadKeepsIt) {
  TEndoscope e;
  e.SetTextureStrip(MakeStrip(3, 4));
  ComPtr<IStream> stream = CreateMemoryStream();
  e.SaveTextureToStream(*stream);

  TEndoscope other;
  // Textures are built first, so the check after the load shows that loading a strip invalidates
  // them.
  other.BuildTextures();
  ASSERT_TRUE(other.AreTexturesValid());
  RewindStream(*stream);
  other.LoadTextureFromStream(*stream);
  EXPECT_EQ(other.GetTextureStrip(), e.GetTextureStrip());
  EXPECT_FALSE(other.AreTexturesValid());

  // A stream of only four bytes is too short to be a picture; unlike a failed block load, a failed
  // strip load keeps the previous strip.
  EXPECT_THROW(other.LoadTextureFromStream(*StreamOf(Bytes{'B', 'M', 1, 2})), E_ORV_LoadingError);
  EXPECT_EQ(other.GetTextureStrip(), e.GetTextureStrip());
}

TEST(EndoscopeModel, AssignCopiesTheStateAndRefusesItself) {
  TEndoscope source;
  LayStraight(source, ExactParameters(5, 2));
  source.SetAngulationY(0.25f);
  source.SetTextureStrip(MakeStrip(2, 4));
  source.SetNodeFixed(5, true);

  TEndoscope copy;
  // The copy's curves are updated before Assign, which must still leave its shape and textures
  // flagged invalid.
  copy.UpdateCurves();
  copy.Assign(source);
  EXPECT_EQ(SavedBlock(copy), SavedBlock(source));
  EXPECT_FALSE(copy.IsShapeValid());
  EXPECT_FALSE(copy.AreTexturesValid());

  // Assigning an endoscope to itself throws E_ORV and leaves it unchanged.
  EXPECT_THROW(source.Assign(source), E_ORV);
  EXPECT_EQ(source.GetNumLinks(), 5) << "a refused assignment must not clear";
}

TEST(EndoscopeModel, ParametersThatDoNotFitTheChainAreRefused) {
  TEndoscope e;
  TEndoscopeParameters p = DefaultEndoscopeParameters;
  // 129 links are more than the 128 link records the block holds.
  p.NumLinks = 129;
  EXPECT_THROW(e.SetParameters(p), E_ORV_InvalidArg);
  p.NumLinks = 3;
  // An angulation section longer than the chain is refused when it comes through EditProperties as
  // well.
  p.NumAngulationSectionLinks = 4;
  EXPECT_THROW(e.EditProperties([&](TEndoscopeParameters& edited, const TEndoscopeParameters&) {
    edited = p;
    return true;
  }),
               E_ORV_InvalidArg);
  EXPECT_EQ(e.GetNumLinks(), 0);
  EXPECT_THROW(e.GetNode(129), E_ORV_InvalidArg);
  EXPECT_THROW(e.SetNodePlacement(-1, {}), E_ORV_InvalidArg);
}

TEST(EndoscopeModel, EditPropertiesOffersTheDefaultsAndKeepsACancelledEdit) {
  TEndoscope e;
  TEndoscopeParameters offeredDefaults{};
  // Returning false cancels the edit, so NumLinks 7 is not applied.
  EXPECT_FALSE(e.EditProperties([&](TEndoscopeParameters& edited, const TEndoscopeParameters& defaults) {
    offeredDefaults = defaults;
    edited.NumLinks = 7;
    return false;
  }));
  EXPECT_EQ(offeredDefaults, DefaultEndoscopeParameters);
  EXPECT_EQ(e.GetNumLinks(), 0);
  EXPECT_TRUE(e.EditProperties([](TEndoscopeParameters& edited, const TEndoscopeParameters& defaults) {
    edited = defaults;
    return true;
  }));
  EXPECT_EQ(e.GetParameters(), DefaultEndoscopeParameters);
}

}  // namespace
}  // namespace merivo
