// The online catalogue's two loops: converting a full 64,000-byte catalogue
// text (parse and file step on memory files), and the page's show walk over
// 3,700 records with a theme filter that matches none (all 9998 rounds),
// each against a floor that reads the same bytes once.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/picturedb/picture_file_memory.h"
#include "inputs.h"
#include "online/catalog.h"

namespace {

std::string CatalogueText()
{
    std::string text;
    const size_t limit = vb::Tiny() ? 200 : ONLINE_CATALOG_TEXT_MAX;
    for (int i = 0;; ++i) {
        char line[64];
        snprintf(line, sizeof(line), "2010%02d%02d,%d,picture_%06d.jpg\r\n", 1 + i % 12, 1 + i % 28, i % 9, i);
        if (text.size() + strlen(line) > limit)
            return text;
        text += line;
    }
}

// The input is put into the memory file set once, before timing starts. Each round then converts
// that same entry again, so every round reads identical bytes.
void VeskoConvert(benchmark::State& state)
{
    const std::string text = CatalogueText();
    MemoryPictureFiles files;
    InitMemoryPictureFiles(&files);
    // This key must match the input path passed to ConvertOnlineCatalogIn below, or the conversion
    // finds no file.
    files.files["C:\\t\\~KV1.tmp"] = std::vector<uint8_t>(text.begin(), text.end());
    for (auto _ : state) {
        if (!ConvertOnlineCatalogIn(&files.ops, "C:\\t\\~KV1.tmp", "C:\\d\\onlinefotos.dat")) {
            state.SkipWithError("ConvertOnlineCatalogIn failed");
            break;
        }
        benchmark::ClobberMemory();
    }
    // This runs after the loop ends normally and also after the break on failure. The bytes
    // counted are the text's length for each round.
    FreeMemoryPictureFiles(&files);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

// Reads every byte once: the lines counted.
void FloorConvert(benchmark::State& state)
{
    // Counting the newlines makes the loop read every byte, and DoNotOptimize keeps the count from
    // being dropped.
    const std::string text = CatalogueText();
    for (auto _ : state) {
        size_t lines = 0;
        for (char c : text)
            lines += c == '\n';
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

std::vector<OnlineCatalogRecord> Records()
{
    // Themes cycle from 1 to 7 and each stamp is the record's index, so no record has the theme 99
    // used as the filter below.
    std::vector<OnlineCatalogRecord> records(vb::Tiny() ? 37 : 3700);
    for (size_t i = 0; i < records.size(); ++i) {
        records[i] = OnlineCatalogRecord{};
        records[i].theme = 1 + (int)(i % 7);
        records[i].stamp = (int32_t)i;
    }
    return records;
}

void VeskoWalk(benchmark::State& state)
{
    const std::vector<OnlineCatalogRecord> records = Records();
    for (auto _ : state) {
        // Both values are reset in every round so that each walk starts from the same state and
        // nothing the walk writes through the pointers carries into the next round.
        int current = 0, direction = 1;
        benchmark::DoNotOptimize(WalkOnlineShow(records.data(), (int)records.size(), 99, &current, &direction));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(records.size() * sizeof(OnlineCatalogRecord)));
}

// Reads every record once: the themes compared with the filter.
void FloorWalk(benchmark::State& state)
{
    const std::vector<OnlineCatalogRecord> records = Records();
    for (auto _ : state) {
        int found = -1;
        // The loop stops at the first match, but since no theme is 99 it scans every record, as
        // the walk does when nothing matches.
        for (size_t i = 0; i < records.size() && found < 0; ++i)
            if (records[i].theme == 99)
                found = (int)i;
        benchmark::DoNotOptimize(found);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(records.size() * sizeof(OnlineCatalogRecord)));
}

// The reported time is wall time, and the CPU time counted is that of the whole process.
BENCHMARK(VeskoConvert)->Name("online_catalog_64k/vesko")->Unit(benchmark::kMicrosecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(FloorConvert)->Name("online_catalog_64k/floor")->Unit(benchmark::kMicrosecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(VeskoWalk)->Name("online_show_walk_3700/vesko")->Unit(benchmark::kMicrosecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(FloorWalk)->Name("online_show_walk_3700/floor")->Unit(benchmark::kMicrosecond)->UseRealTime()->MeasureProcessCPUTime();

}  // namespace
