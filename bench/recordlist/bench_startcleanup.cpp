// The start's clean-up of a data folder of 5,000 record files of 30 parcels: what copies stopped
// midway left is looked for among them (locks, records set beside their names, temporary files of
// saves) and finished. Measured on a folder with nothing left over, the usual start, and with one
// record set beside its name whose lock was removed, which its content puts back. Goal: 100 ms,
// for the first run in a fresh process and the median of the later runs, printed after the runs.
//
// Run from a build with optimisations (the default RelWithDebInfo).

#include "platform/NameLock.h"
#include "record/SetAsideRecords.h"

#include "bench/support/BenchServices.h"
#include "bench/support/RecordFolder.h"
#include "bench/support/RunTimes.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int kRecords = 5000;

struct Folder : bench_support::RecordFolder
{
    bench_support::BenchServices services;
    Folder() : RecordFolder(kRecords, bench_support::listRecord) {}
};

Folder& folder()
{
    static Folder f;
    return f;
}

void BM_CleanUp(benchmark::State& state)
{
    const QString dir = folder().dir.path();
    for (auto _ : state) {
        const platform::StaleLocksFinished found = record::cleanUpDataFolder(dir);
        if (!found.putBack.isEmpty() || !found.kept.isEmpty())
            state.SkipWithError("something left over");
    }
}

// The record of the middle of the folder beside its name, its lock gone, at each run.
void BM_CleanUpPuttingBack(benchmark::State& state)
{
    const QString dir = folder().dir.path();
    const QString path = folder().paths[kRecords / 2];
    for (auto _ : state) {
        state.PauseTiming();
        if (!QFile::rename(path, platform::NameLocks::asideWhileReplaced(path)))
            state.SkipWithError("not set aside");
        state.ResumeTiming();
        if (record::cleanUpDataFolder(dir).putBack.size() != 1)
            state.SkipWithError("not put back");
    }
}

BENCHMARK(BM_CleanUp)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(10);
BENCHMARK(BM_CleanUpPuttingBack)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(10);

} // namespace

int main(int argc, char** argv)
{
    return bench_support::runEachFresh(argc, argv, [](const bench_support::Runs& runs) {
        std::printf("The start's clean-up of a folder of %d records of %d parcels\n", kRecords,
                    bench_support::kListParcels);
        bench_support::printAgainstLimit("nothing left over", runs["BM_CleanUp"], 100);
        bench_support::printAgainstLimit("a record put back by its content", runs["BM_CleanUpPuttingBack"],
                                         100);
    });
}
