// Goals: the listener takes at most 3 times as long as a receiver that only counts the same
// messages through the same MIDI system; indexing 5 000 set files takes at most twice as long as
// find(1) listing them.
#include "articulations/ArtListener.h"
#include "articulations/ArtSetIndex.h"
#include "articulations/Expression.h"
#include "core/Clock.h"
#include "core/Defaults.h"
#include "core/Folders.h"
#include "core/Plist.h"
#include "midi/InProcessMidi.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace vl;

// One pass sends this many messages, one per list. Both message benches also report it as items
// per iteration, so their rates compare directly.
constexpr int messageCount = 100'000;

// Notes, modulation and key switches of a set of 128 note switches, as a player sends them.
std::vector<MidiPacketList> outsideMessages() {
    std::vector<MidiPacketList> lists(messageCount);
    for (int i = 0; i < messageCount; ++i) {
        std::vector<std::uint8_t> m;
        // Four kinds of message alternate, so the key switches struck are the multiples of 4 from
        // 0 to 124. At i = 4 note 4 goes on with velocity 5; at i = 5 note 5, not note 4, goes
        // off. The velocity 1 + i % 127 stays within 1 to 127, because a note on with velocity 0
        // means note off, which is the form the default case sends for note 60.
        switch (i % 4) {
        case 0:
            m = {0x90, std::uint8_t(i % 128), std::uint8_t(1 + i % 127)}; // a key switch or a note
            break;
        case 1:
            m = {0x80, std::uint8_t(i % 128), 0};
            break;
        case 2:
            m = {0xB0, 1, std::uint8_t(i % 128)};
            break;
        default:
            m = {0x90, 60, 0};
        }
        lists[std::size_t(i)].add(0, m);
    }
    return lists;
}

// The order of the members matters: dir comes before the two that take its path, and clock before
// the scopedClock that refers to it. Destruction runs in reverse, so the directory goes last.
struct Environment {
    QTemporaryDir dir;
    ScopedFolders scopedFolders{dir.path()};
    ScopedDefaults defaults{dir.path() + QStringLiteral("/defaults.ini")};
    ManualClock clock;
    ScopedClock scopedClock{clock};
};

void writeBigSet() {
    PlistValue::Array articulations, switches;
    for (int id = 1; id <= 128; ++id) {
        PlistValue::Dictionary articulation, key;
        articulation[QStringLiteral("ID")] = PlistValue(id);
        articulation[QStringLiteral("Name")] = PlistValue(QStringLiteral("Art %1").arg(id));
        key[QStringLiteral("ID")] = PlistValue(id);
        key[QStringLiteral("Status")] = PlistValue(QStringLiteral("Note On"));
        // IDs start at 1 but MIDI notes at 0: ID 1 gets note 0 and ID 128 gets note 127, the whole
        // range of a data byte.
        key[QStringLiteral("MB1")] = PlistValue(id - 1);
        articulations.emplace_back(std::move(articulation));
        switches.emplace_back(std::move(key));
    }
    const QString path = QDir(ArtListener::settingsPath()).filePath(QStringLiteral("Big.plist"));
    QDir().mkpath(QFileInfo(path).path());
    writePlistFile(path,
                   PlistValue::Dictionary{{QStringLiteral("Articulations"), articulations},
                                          {QStringLiteral("Switches"), switches}},
                   PlistFormat::Binary);
}

void BM_MessagesIntoListener(benchmark::State& state) {
    Environment env;
    writeBigSet();
    InProcessMidi midi;
    const MidiRef device = midi.createClient(QStringLiteral("Keyboard"), {});
    const MidiRef source = midi.createVirtualSource(device, QStringLiteral("Keyboard"));
    Expression expression(midi);
    ArtListener listener(midi, expression);
    listener.start();
    listener.changerPiste(QStringLiteral("Violins"));
    listener.setArticulationSet(QStringLiteral("Big"));
    // An error set before the loop makes it run zero times, so no time is reported for a listener
    // without its switches.
    if (listener.articulations().size() != 128) state.SkipWithError("the set was not read");
    const std::vector<MidiPacketList> lists = outsideMessages();
    for (auto _ : state) {
        for (const MidiPacketList& list : lists)
            midi.received(source, list);
        midi.drain();
        // Events posted to this thread during the pass are handled inside the timing, so their
        // cost is neither left out nor carried into the next pass.
        QCoreApplication::sendPostedEvents();
    }
    benchmark::DoNotOptimize(listener.current());
    state.SetItemsProcessed(std::int64_t(state.iterations()) * messageCount);
}
BENCHMARK(BM_MessagesIntoListener)->Unit(benchmark::kMillisecond);

// The baseline for the listener: the same messages through the same source, with a callback that
// only adds up list sizes.
void BM_MessagesIntoCounter(benchmark::State& state) {
    InProcessMidi midi;
    const MidiRef device = midi.createClient(QStringLiteral("Keyboard"), {});
    const MidiRef source = midi.createVirtualSource(device, QStringLiteral("Keyboard"));
    std::int64_t counted = 0;
    const MidiRef client = midi.createClient(QStringLiteral("Counter"), {});
    const MidiRef port =
        midi.createInputPort(client, QStringLiteral("in"), [&](const UmpEventList& list, MidiConnectionRef) {
            counted += std::int64_t(list.size());
        });
    midi.connectSource(port, source, 0);
    // Drained before the loop, so that work queued by the setup is not timed with the first pass.
    midi.drain();
    const std::vector<MidiPacketList> lists = outsideMessages();
    for (auto _ : state) {
        for (const MidiPacketList& list : lists)
            midi.received(source, list);
        midi.drain();
    }
    benchmark::DoNotOptimize(counted);
    state.SetItemsProcessed(std::int64_t(state.iterations()) * messageCount);
}
BENCHMARK(BM_MessagesIntoCounter)->Unit(benchmark::kMillisecond);

// 5 000 set files in 50 vendor folders of 10 libraries each.
struct SetTree {
    QTemporaryDir dir;
    SetTree() {
        for (int f = 0; f < 5000; ++f) {
            // Files f and f + 500 share a folder, which makes 500 folders of 10 files. File 4999
            // goes to Vendor 49, Library 9, since 4999 / 50 = 99.
            const QString folder =
                dir.path() + QStringLiteral("/Vendor %1/Library %2").arg(f % 50).arg(f / 50 % 10);
            QDir().mkpath(folder);
            QFile file(folder + QStringLiteral("/Set %1 Strings Long Name.plist").arg(f));
            file.open(QIODevice::WriteOnly);
        }
    }
};

void BM_SetIndex(benchmark::State& state) {
    SetTree tree;
    for (auto _ : state) {
        const ArtSetIndex index = ArtSetIndex::build(tree.dir.path());
        if (index.size() != 5000) state.SkipWithError("not every file was indexed");
        // The name is cut short with an ellipsis, and this one lookup is timed along with the
        // build.
        benchmark::DoNotOptimize(index.find(QStringLiteral("Set 4999 Strings L…")));
    }
}
BENCHMARK(BM_SetIndex)->Unit(benchmark::kMillisecond);

void BM_FindTree(benchmark::State& state) {
    SetTree tree;
    for (auto _ : state) {
        QProcess find;
        // No shell is involved, so find itself receives the pattern unexpanded. Starting the
        // process is part of the measured time.
        find.start(QStringLiteral("find"),
                   {tree.dir.path(), QStringLiteral("-name"), QStringLiteral("*.plist")});
        find.waitForFinished(-1);
        const QByteArray out = find.readAllStandardOutput();
        // find prints one path per line and no name here holds a line break, so line breaks count
        // files. If find did not start, the count is 0 and the run is marked as failed.
        if (out.count('\n') != 5000) state.SkipWithError("find listed another number of files");
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_FindTree)->Unit(benchmark::kMillisecond);

} // namespace
