// Hot maths the simulation leans on.
#include <benchmark/benchmark.h>

#include "maths/Curves.h"
#include "maths/Vectors.h"

namespace merivo {
namespace {

void BM_NormalizeVector(benchmark::State& state) {
  TVector3D v{0.3f, -1.2f, 2.5f};
  for (auto _ : state) {
    benchmark::DoNotOptimize(v);
    benchmark::DoNotOptimize(NormalizeVector(v));
  }
}
BENCHMARK(BM_NormalizeVector);

}  // namespace
}  // namespace merivo
