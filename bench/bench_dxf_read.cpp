// Reading speed of the DXF reader on generated survey drawings, from memory and from a file
// read in chunks (bytes per second as MB/s), on one to eight reading threads: the sizes from
// which more threads pay (defaultReadThreads) show here.
#include "SurveyWriter.h"
#include "dxf/Reader.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <unistd.h>

namespace {

// One drawing per size, written once to a temporary file and kept in memory too.
struct Sample
{
    std::string path;
    std::string bytes;
};

const Sample& sample(long long points)
{
    static std::map<long long, Sample> samples;
    auto it = samples.find(points);
    if (it != samples.end())
        return it->second;
    Sample s;
    s.path =
        "/tmp/bench_dxf_read_" + std::to_string(getpid()) + "_" + std::to_string(points) + ".dxf";
    std::FILE* file = std::fopen(s.path.c_str(), "wb");
    survey::writeSurvey(file, points);
    std::fclose(file);
    file = std::fopen(s.path.c_str(), "rb");
    char buffer[1 << 16];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        s.bytes.append(buffer, n);
    std::fclose(file);
    return samples.emplace(points, std::move(s)).first->second;
}

// The benchmark's second argument: the threads that read the ENTITIES section.
dxf::ReadOptions withThreads(const benchmark::State& state)
{
    dxf::ReadOptions options;
    options.threads = static_cast<unsigned>(state.range(1));
    return options;
}

void readFromMemory(benchmark::State& state)
{
    const Sample& s = sample(state.range(0));
    const dxf::ReadOptions options = withThreads(state);
    for (auto _ : state) {
        dxf::Drawing drawing = dxf::readDrawing(s.bytes, "survey.dxf", options);
        if (!drawing.ok())
            state.SkipWithError(drawing.error->message().c_str());
        benchmark::DoNotOptimize(drawing.database.get());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.bytes.size()));
}

void readFromFile(benchmark::State& state)
{
    const Sample& s = sample(state.range(0));
    const dxf::ReadOptions options = withThreads(state);
    for (auto _ : state) {
        dxf::Drawing drawing = dxf::openDrawing(s.path, options);
        if (!drawing.ok())
            state.SkipWithError(drawing.error->message().c_str());
        benchmark::DoNotOptimize(drawing.database.get());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.bytes.size()));
}

BENCHMARK(readFromMemory)
    ->ArgsProduct({{1000, 3000, 10000, 30000, 100000}, {1, 2, 4, 8}})
    ->ArgNames({"points", "threads"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(readFromFile)
    ->ArgsProduct({{1000, 3000, 10000, 30000, 100000}, {1, 2, 4, 8}})
    ->ArgNames({"points", "threads"})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const long long points : {1000LL, 3000LL, 10000LL, 30000LL, 100000LL})
        std::remove(("/tmp/bench_dxf_read_" + std::to_string(getpid()) + "_" +
                     std::to_string(points) + ".dxf")
                        .c_str());
    return 0;
}
