/*
 * Builds a colon template's ring positions and outlines from one of three fixed ring tables,
 * chosen by rings per segment. FindRingTable maps a count to its table or to null.
 * BuildRingProfiles validates the count and sides, copies the table's positions, then scales one
 * unit circle by each ring's radius factor.
 */
#include "sequence/ColonTemplate.h"

#include <span>

#include "foundation/Exceptions.h"
#include "maths/Circles.h"
#include "sequence/SequenceMessages.h"

namespace merivo {

namespace {

// Positions and RadiusFactors point at static arrays of the sizes noted.
struct TRingTable {
  int32_t Rings;
  const float* Positions;      // Rings + 1 entries
  const double* RadiusFactors;  // Rings entries
};

constexpr float OneRingPositions[] = {0, 1};
constexpr double OneRingRadii[] = {1};

// Haustral folds: narrow rings bunched at both ends of the segment.
constexpr float EightRingPositions[] = {0, 0.1f, 0.12f, 0.15f, 0.5f, 0.85f, 0.88f, 0.9f, 1};
constexpr double EightRingRadii[] = {0.9, 0.925, 0.95, 0.975, 1, 0.975, 0.95, 0.925};

// Deliberately not in ascending order: animations made with this table
// depend on the rings lying exactly where it puts them.
constexpr float TwelveRingPositions[] = {0, 0.06f, 0.09f, 0.11f, 0.1f, 0.08f, 0.5f, 0.92f, 0.9f, 0.89f, 0.91f, 0.94f, 1};
constexpr double TwelveRingRadii[] = {0.66, 0.67, 0.75, 0.77, 0.82, 0.95, 1, 0.95, 0.82, 0.77, 0.75, 0.67};

constexpr TRingTable RingTables[] = {
    {1, OneRingPositions, OneRingRadii},
    {8, EightRingPositions, EightRingRadii},
    {12, TwelveRingPositions, TwelveRingRadii},
};

const TRingTable* FindRingTable(int32_t rings) {
  for (const TRingTable& table : RingTables)
    if (table.Rings == rings) return &table;
  return nullptr;
}

}  // namespace

bool IsSupportedRingCount(int32_t RingsPerSegment) { return FindRingTable(RingsPerSegment) != nullptr; }

void BuildRingProfiles(TColonTemplate& Template, int32_t RingsPerSegment, int32_t SidesPerRing,
                       float DeflatedRadius, float InflatedRadius) {
  const TRingTable* table = FindRingTable(RingsPerSegment);
  // The lookup comes first, so an unsupported count writes nothing.
  if (table == nullptr) throw E_ORV(sequence_messages::InvalidRingCount);
  if (SidesPerRing < 0 || SidesPerRing > TemplateProfilePointCapacity)
    throw E_ORV_InvalidArg("Invalid number of sides per ring.");

  // Rings + 1 positions are copied; later entries keep old values.
  for (int32_t i = 0; i <= table->Rings; ++i) Template.RingPositions[i] = table->Positions[i];

  // Sized to the capacity, which the SidesPerRing check above keeps within bounds.
  TVector2D circle[TemplateProfilePointCapacity];
  UnitCircle2D(SidesPerRing, std::span<TVector2D>(circle));
  for (int32_t e = 0; e < table->Rings; ++e) {
    const double factor = table->RadiusFactors[e];
    TRingProfile& profile = Template.RingProfiles[e];
    for (int32_t k = 0; k < SidesPerRing; ++k) {
      // For radius 0.03 and the eight-ring table, ring 0 gets factor 0.9, a radius of 0.027.
      profile.InflatedProfile[k] = Scale2D(circle[k], double(InflatedRadius) * factor);
      profile.DeflatedProfile[k] = Scale2D(circle[k], double(DeflatedRadius) * factor);
    }
  }
}

}  // namespace merivo
