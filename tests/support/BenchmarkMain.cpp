// The main of every benchmark program: runs the benchmarks as Google
// Benchmark's own main does, and fails the program when a benchmark
// reported an error (a figure that could not be taken), so that a broken
// benchmark cannot pass for a measured one.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A reporter of the chosen format that also remembers failed runs.
template <typename Reporter> class ErrorWatch : public Reporter {
public:
    using Reporter::Reporter;
    void ReportRuns(const std::vector<benchmark::BenchmarkReporter::Run>& runs) override
    {
        for (const benchmark::BenchmarkReporter::Run& run : runs) {
            if (run.error_occurred) {
                ++failures;
                std::fprintf(stderr, "benchmark failed: %s: %s\n", run.benchmark_name().c_str(),
                             run.error_message.c_str());
            }
        }
        Reporter::ReportRuns(runs);
    }
    int failures = 0;
};

} // namespace

int main(int argc, char** argv)
{
    std::string format = "console";
    for (int i = 1; i < argc; ++i) {
        constexpr const char* Flag = "--benchmark_format=";
        if (std::strncmp(argv[i], Flag, std::strlen(Flag)) == 0)
            format = argv[i] + std::strlen(Flag);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    int failures = 0;
    if (format == "json") {
        ErrorWatch<benchmark::JSONReporter> reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        failures = reporter.failures;
    } else if (format == "csv") {
        // Deprecated by the library, still offered by its own main.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        ErrorWatch<benchmark::CSVReporter> reporter;
#pragma GCC diagnostic pop
        benchmark::RunSpecifiedBenchmarks(&reporter);
        failures = reporter.failures;
    } else {
        const bool terminal = isatty(STDOUT_FILENO) != 0;
        ErrorWatch<benchmark::ConsoleReporter> reporter(terminal ? benchmark::ConsoleReporter::OO_ColorTabular
                                                                 : benchmark::ConsoleReporter::OO_Tabular);
        benchmark::RunSpecifiedBenchmarks(&reporter);
        failures = reporter.failures;
    }
    benchmark::Shutdown();
    return failures == 0 ? 0 : 1;
}
