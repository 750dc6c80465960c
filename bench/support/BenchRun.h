#pragma once

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QString>

namespace lorvane::bench {

// Runs the benchmarks the command line names (all of them when it names
// none) and returns the program's exit code: 1 when a run failed.
int runBenchmarks(int& argc, char** argv);

// Ends the run as failed with `message` (what it produced is wrong, or the
// program refused with that message); the program's exit code says so.
void failRun(benchmark::State& state, const QString& message);

// The same inside an application object of type App drawing offscreen, so
// that every run measures the same fonts and resolution.
template <class App>
int runOffscreen(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  App app(argc, argv);
  return runBenchmarks(argc, argv);
}

// Starts counting the peak resident memory afresh: the freed memory the
// allocator keeps for reuse goes back to the system first, so that what a
// run before left behind is not counted as this run's.
void startPeakMemory();

// Puts the process's peak resident memory since the start of the process
// or the last startPeakMemory(), in MiB (1,048,576 bytes), in the counter
// "peak_MB".
void recordPeakMemory(benchmark::State& state);

// The folder LORVANE_BENCH_OUT names, where a run keeps what it wrote for a
// look afterwards; "" when it is not set.
QString outputFolder();

// Copies `file` into that folder as `name`, replacing an older copy; does
// nothing when no folder is set.
void keepOutput(const QString& file, const QString& name);

// Makes `folder` the run's data folder, where settings and temporary
// pictures go.
void useAsDataFolder(const QString& folder);

}  // namespace lorvane::bench
