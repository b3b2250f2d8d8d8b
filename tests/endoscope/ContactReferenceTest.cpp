// The coupling's contact forces against the plain computation they stand
// for: the general walk along the centre line, each sample's point worked
// out on its own and every sample put to the colon's full tests. Forces on
// every node of both models must agree to the last bit, on random colons
// with the scope inside, half inside and outside the entry.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>

#include "EndoscopeTestSupport.h"
#include "colon/ColonFixture.h"
#include "endoscope/Colonoscopy.h"

namespace merivo {
namespace {

void ReferenceInteraction(TColon& Colon, TEndoscope& Endoscope) {
  const int32_t numLinks = Endoscope.GetNumLinks();
  if (numLinks == 0) return;
  Endoscope.UpdateCurves();
  const TPlacement entry = Colon.GetEntryPlacement();
  const auto isInside = [&](const TVector3D& p) {
    return DotProduct(SubtractVectors(p, entry.Position), entry.Direction) >= 0.0f;
  };
  int32_t segment = 0;
  float t = 0.0f;
  const auto walkTo = [&](const TVector3D& target) {
    Colon.AdvanceAlongCentreline(target, segment, t, TColon::CentrelineWalkStep);
    return static_cast<float>(segment) + t;
  };
  bool inside = false;
  float a = 0.0f;
  for (int32_t r = numLinks - 1; r >= 1; --r) {
    if (!inside) inside = isInside(Endoscope.GetNodePlacement(r + 1).Position);
    if (r == numLinks - 1) a = walkTo(Endoscope.GetNodePlacement(r + 1).Position);
    const float b = walkTo(Endoscope.GetNodePlacement(r).Position);
    for (int32_t j = 9; j >= 0; --j) {
      const float x = static_cast<float>(j) / 10;
      const TVector3D onScope = EvaluateCubic(Endoscope.GetLink(r).Curve, x);
      const TContactForce contact =
          inside ? Colon.TubeContactForce(onScope, Colon.CentrelinePoint(static_cast<float>(double(x) * a + (1.0 - x) * b)))
                 : Colon.EntryContactForce(onScope);
      if (!contact.Contact) continue;
      const TVector3D half = ScaleVector(contact.Force, 0.5);
      Endoscope.AddForce(r, half);
      Endoscope.AddForce(r + 1, half);
      if (!inside) continue;
      Colon.AddNodeForce(segment, NegateVector(half));
      Colon.AddNodeForce(segment + 1, NegateVector(half));
    }
    a = b;
  }
  const TVector3D tip = Endoscope.GetTipSphereCentre();
  if (!inside) inside = isInside(tip);
  if (!inside) {
    Colon.SetWindowStart(-1);
    const TContactForce contact = Colon.EntryContactForce(tip);
    if (contact.Contact) Endoscope.AddForce(0, contact.Force);
    return;
  }
  walkTo(tip);
  Colon.SetWindowStart(segment);
  const TContactForce contact = Colon.WallContactForce(tip, segment, Endoscope.GetTipSphereRadius());
  if (!contact.Contact) return;
  Endoscope.AddForce(0, contact.Force);
  const TVector3D half = ScaleVector(contact.Force, -0.5);
  Colon.AddNodeForce(segment, half);
  Colon.AddNodeForce(segment + 1, half);
}

// A colon and a scope made from one seed, so that two of them are alike.
struct TScene {
  std::unique_ptr<TColon> Colon;
  std::unique_ptr<TEndoscope> Scope;

  TScene(uint32_t Seed, float Spacing, int32_t MostSegments) {
    std::mt19937 random(Seed);
    std::uniform_int_distribution<int32_t> segments(2, MostSegments), rings(1, 4), sides(5, 12);
    Colon = test::MakeColon({.Segments = segments(random),
                             .Spacing = Spacing,
                             .RingsPerSegment = rings(random),
                             .SidesPerRing = sides(random),
                             .InflatedRadius = 0.012f,
                             .DeflatedRadius = 0.008f});
    // A gently winding centre line.
    std::normal_distribution<float> turn(0.0f, 0.25f);
    TVector3D position = {0, 0, 0}, heading = {0, 0, 1};
    for (int32_t i = 0; i <= Colon->GetSegmentCount(); ++i) {
      const TVector3D next = NormalizeVector(AddVectors(heading, {turn(random), turn(random), turn(random)}));
      Colon->SetNodePlacement(i, {position, NormalizeVector(AddVectors(heading, next)), test::NodeAt(0, 0, 0).Up});
      heading = next;
      position = AddVectors(position, ScaleVector(heading, Spacing));
    }
    Colon->ChangeInflation(std::uniform_real_distribution<float>(-1.0f, 0.0f)(random));

    Scope = std::make_unique<TEndoscope>();
    Scope->SetParameters(endoscope_test::ExactParameters(std::uniform_int_distribution<int32_t>(1, 12)(random), 1));
    const float length = Scope->GetLength();
    const float depth = std::uniform_real_distribution<float>(-0.2f, 1.2f)(random) * length;
    TColonoscopy::CalculateEndoscopeFromColon(*Scope, *Colon, depth);
    // Pushed off the centre line by up to twice the colon's radius.
    std::uniform_real_distribution<float> off(-0.02f, 0.02f);
    for (int32_t k = 0; k <= Scope->GetNumLinks(); ++k) {
      TPlacement p = Scope->GetNodePlacement(k);
      p.Position = AddVectors(p.Position, {off(random), off(random), off(random)});
      Scope->SetNodePlacement(k, p);
    }
    Colon->ClearForces();
    Scope->ClearForces();
  }
};

bool SameBits(const TVector3D& A, const TVector3D& B) { return std::memcmp(&A, &B, sizeof A) == 0; }

TEST(ContactReference, TheCouplingsForcesAreThePlainComputationsOnRandomScenes) {
  // Colon segments about half as long as a link, and segments so short that
  // two neighbouring samples of a link lie several segments apart.
  const struct {
    float Spacing;
    uint32_t Seeds;
    int32_t MostSegments;
  } kinds[] = {{0.03f, 400, 24}, {0.002f, 200, MaxColonSegments}};
  for (const auto& kind : kinds) {
    int touching = 0, outside = 0;
    for (uint32_t seed = 1; seed <= kind.Seeds; ++seed) {
      SCOPED_TRACE(testing::Message() << "spacing " << kind.Spacing << ", seed " << seed);
      TScene fast(seed, kind.Spacing, kind.MostSegments), plain(seed, kind.Spacing, kind.MostSegments);
      TColonoscopy::ApplyInteraction(*fast.Colon, *fast.Scope);
      ReferenceInteraction(*plain.Colon, *plain.Scope);
      ASSERT_EQ(fast.Colon->GetWindowStart(), plain.Colon->GetWindowStart());
      for (int32_t k = 0; k <= fast.Scope->GetNumLinks(); ++k) {
        ASSERT_TRUE(SameBits(fast.Scope->GetNode(k).Force, plain.Scope->GetNode(k).Force)) << "scope node " << k;
        if (!SameBits(fast.Scope->GetNode(k).Force, {0, 0, 0})) ++touching;
      }
      for (int32_t k = 0; k <= fast.Colon->GetSegmentCount(); ++k)
        ASSERT_TRUE(SameBits(fast.Colon->GetNode(k).Force, plain.Colon->GetNode(k).Force)) << "colon node " << k;
      if (fast.Colon->GetWindowStart() < 0) ++outside;
    }
    // The scenes cover what they are meant to: contacts, and scopes not yet in.
    EXPECT_GT(touching, static_cast<int>(kind.Seeds));
    EXPECT_GT(outside, static_cast<int>(kind.Seeds / 40));
  }
}

}  // namespace
}  // namespace merivo
