// Start-up cost of the generated content: every clip and every sprite is made by our code.
#include <benchmark/benchmark.h>

#include "assets/sound/GeneratedSounds.h"

static void BM_GenerateAllSounds(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(hexpeg::GeneratedSounds::BuildAll());
    state.SetLabel("every clip and both music loops");
}
BENCHMARK(BM_GenerateAllSounds)->Unit(benchmark::kMillisecond)->Iterations(3);
