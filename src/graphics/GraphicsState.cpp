/*
 * Holds the 103 render states a new device starts with, and checks at compile time that their
 * numbers strictly ascend and end at RenderState::Highest. A list of just the numbers is built
 * from that table and handed out as the states a snapshot captures. A TGraphicsState seeds its
 * RenderStates array from the same table, copies every field in Assign, and in Clear releases only
 * its surface and texture references.
 */
#include "graphics/GraphicsState.h"

#include <bit>

namespace merivo {

namespace {

// The table's Value is int32_t, so float states are stored by their bit pattern.
struct TRenderStateDefault {
  int32_t State;
  int32_t Value;
};

// For example, FloatBits(1.0f) is 0x3F800000, so a float state and an integer state fit in the
// same int32_t slot.
constexpr int32_t FloatBits(float value) { return std::bit_cast<int32_t>(value); }
// -1 sets all 32 bits, 0xFFFFFFFF.
constexpr int32_t AllBits = -1;

// Every render state with the value a new device holds.
constexpr TRenderStateDefault RenderStateDefaults[] = {
    {7, 1},   {8, 3},   {9, 2},   {14, 1},  {15, 0},  {16, 1},  {19, 2},  {20, 1},  {22, 3},  {23, 4},
    {24, 0},  {25, 8},  {26, 0},  {27, 0},  {28, 0},  {29, 0},  {34, 0},  {35, 0},  {36, FloatBits(0.0f)},
    {37, FloatBits(1.0f)}, {38, FloatBits(1.0f)}, {48, 0}, {52, 0}, {53, 1}, {54, 1}, {55, 1}, {56, 8},
    {57, 0},  {58, AllBits}, {59, AllBits}, {60, AllBits},
    {128, 0}, {129, 0}, {130, 0}, {131, 0}, {132, 0}, {133, 0}, {134, 0}, {135, 0}, {136, 1}, {137, 1},
    {139, 0}, {140, 0}, {141, 1}, {142, 1}, {143, 0}, {145, 1}, {146, 2}, {147, 0}, {148, 0},
    {151, 0}, {152, 0}, {154, FloatBits(1.0f)}, {155, FloatBits(1.0f)}, {156, 0}, {157, 0},
    {158, FloatBits(1.0f)}, {159, FloatBits(0.0f)}, {160, FloatBits(0.0f)}, {161, 1}, {162, AllBits}, {163, 0},
    {165, 0}, {166, FloatBits(64.0f)}, {167, 0}, {168, 0xF},
    {170, FloatBits(0.0f)}, {171, 1}, {172, 3}, {173, 1}, {174, 0}, {175, 0}, {176, 0},
    {178, FloatBits(1.0f)}, {179, FloatBits(1.0f)}, {180, 0}, {181, 0}, {182, FloatBits(1.0f)}, {183, 0},
    {184, 0}, {185, 0}, {186, 1}, {187, 1}, {188, 1}, {189, 8}, {190, 0xF}, {191, 0xF}, {192, 0xF},
    {193, AllBits}, {194, 0}, {195, 0},
    {198, 0}, {199, 0}, {200, 0}, {201, 0}, {202, 0}, {203, 0}, {204, 0}, {205, 0},
    {206, 0}, {207, 2}, {208, 1}, {209, 1},
};
// MakeStateTable and StateTable hard-code 103, so an added or removed entry must change those
// sizes along with this count.
static_assert(std::size(RenderStateDefaults) == 103);

constexpr std::array<int32_t, 103> MakeStateTable() {
  std::array<int32_t, 103> table{};
  for (size_t i = 0; i < table.size(); ++i) table[i] = RenderStateDefaults[i].State;
  return table;
}
constexpr std::array<int32_t, 103> StateTable = MakeStateTable();

// Strict ascent also rules out duplicates. Because the last entry must equal Highest, every State
// indexes inside RenderStates, whose size is Highest + 1.
constexpr bool Ascending() {
  for (size_t i = 1; i < StateTable.size(); ++i) {
    if (StateTable[i] <= StateTable[i - 1]) return false;
  }
  return StateTable.back() == RenderState::Highest;
}
static_assert(Ascending(), "the render-state table is kept in ascending order");

}  // namespace

std::span<const int32_t> CapturedRenderStates() { return StateTable; }

// A linear search; any number not in the table, including one between listed states, gives 0.
int32_t DefaultRenderStateValue(int32_t State) {
  for (const auto& entry : RenderStateDefaults) {
    if (entry.State == State) return entry.Value;
  }
  return 0;
}

TGraphicsState::TGraphicsState() {
  // States missing from the table stay 0, from the array's value-initialisation.
  for (const auto& entry : RenderStateDefaults) RenderStates[entry.State] = entry.Value;
}

void TGraphicsState::Assign(const TORVObject& Source) {
  // The static_cast below is valid only after CheckAssignable has accepted Source as a
  // TGraphicsState.
  CheckAssignable(Source);
  const auto& source = static_cast<const TGraphicsState&>(Source);
  RenderStates = source.RenderStates;
  WorldMatrix = source.WorldMatrix;
  ViewMatrix = source.ViewMatrix;
  ProjectionMatrix = source.ProjectionMatrix;
  RenderTarget = source.RenderTarget;
  DepthStencil = source.DepthStencil;
  Material = source.Material;
  Viewport = source.Viewport;
  Textures = source.Textures;
  LightSet = source.LightSet;
  Lights = source.Lights;
  LightEnabled = source.LightEnabled;
}

void TGraphicsState::Clear() {
  // Matrices, material, viewport, lights and render states are left as they are.
  RenderTarget.Reset();
  DepthStencil.Reset();
  for (auto& texture : Textures) texture.Reset();
}

}  // namespace merivo
