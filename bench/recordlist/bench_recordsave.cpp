// Writing records in a data folder of 5,000 record files of 30 parcels each: the save of an opened
// record over its file, the save of a new record, and the bulk update of the e-mail address of
// 1,000 records, each as the user waits for it. Goals: the save and the new record within 50 ms,
// the bulk update within 10 s (10 ms a record). Each for the first run in a fresh process and the
// median of the later runs, printed after the runs.
//
// Run from a build with optimisations (the default RelWithDebInfo).

#include "common/Globals.h"
#include "record/BulkUpdate.h"
#include "record/RecordStore.h"

#include "bench/support/BenchServices.h"
#include "bench/support/RecordFolder.h"
#include "bench/support/RunTimes.h"

#include <QFileInfo>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int kRecords = 5000;
constexpr int kUpdated = 1000;

// The user of the bulk update: agrees, and types the address.
class AddressTyped : public bench_support::DefaultAnswers
{
public:
    int ask(const QString&, int style, const QString&) override
    {
        return platform::mb::buttons(style) == platform::mb::YesNo ? platform::mb::Yes
                                                                   : platform::mb::defaultAnswer(style);
    }
    std::optional<QString> inputBox(const QString&, const QString&, const QString&) override
    {
        return QStringLiteral("nouvelle@adresse.example");
    }
};

struct Folder : bench_support::RecordFolder
{
    bench_support::BenchServices services;
    AddressTyped user;
    Folder() : RecordFolder(kRecords, bench_support::listRecord)
    {
        platform::Services s = platform::services();
        s.dialogs = &user;
        platform::installServices(s);
        gstr_Dossier = dir.path();
    }
};

Folder& folder()
{
    static Folder f;
    return f;
}

// The record of the middle of the folder, opened, then saved with a new comment at each run.
void BM_SaveOpened(benchmark::State& state)
{
    const record::RecordStore store(folder().dir.path());
    const QString name = QFileInfo(folder().paths[kRecords / 2]).fileName();
    record::SurveyRecord r = store.open(name, {record::RecordMode::Update, {}, {}}).reading.record;
    int k = 0;
    for (auto _ : state) {
        r.visitComment = QStringLiteral("modifié %1").arg(++k);
        if (!store.save(r, name).result.ok)
            state.SkipWithError("not saved");
    }
}

// A record of a new site at each run.
void BM_SaveNew(benchmark::State& state)
{
    const record::RecordStore store(folder().dir.path());
    static int site = kRecords;
    for (auto _ : state) {
        const record::SurveyRecord r = bench_support::listRecord(++site);
        if (!store.save(r).result.ok)
            state.SkipWithError("not saved");
    }
}

void BM_BulkUpdate(benchmark::State& state)
{
    QStringList names;
    for (int n = 0; n < kUpdated; ++n)
        names << QFileInfo(folder().paths[n]).fileName();
    for (auto _ : state)
        if (record::updateRecordFiles(int(record::UpdateAction::Email), names).updated.size() != kUpdated)
            state.SkipWithError("records not updated");
}

BENCHMARK(BM_SaveOpened)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(10);
BENCHMARK(BM_SaveNew)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(10);
BENCHMARK(BM_BulkUpdate)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

} // namespace

int main(int argc, char** argv)
{
    return bench_support::runEachFresh(argc, argv, [](const bench_support::Runs& runs) {
        std::printf("Record writes in a folder of %d records of %d parcels\n", kRecords,
                    bench_support::kListParcels);
        bench_support::printAgainstLimit("save of an opened record", runs["BM_SaveOpened"], 50);
        bench_support::printAgainstLimit("save of a new record", runs["BM_SaveNew"], 50);
        bench_support::printAgainstLimit("bulk update of 1,000 records", runs["BM_BulkUpdate"], 10'000);
    });
}
