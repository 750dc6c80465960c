/*
 * Runs the benchmarks, records which ones failed, measures peak memory through getrusage and
 * /proc, and keeps output files and the data folder through environment variables.
 */
#include "support/BenchRun.h"

#include <sys/resource.h>

#include <cstdlib>  // defines __GLIBC__ with the C library's other macros
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <QDir>
#include <QFile>
#include <string>

namespace lorvane::bench {

namespace {
// Set by failRun and read only after every benchmark has run, to choose the exit code.
bool anyFailed = false;
}  // namespace

int runBenchmarks(int& argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return anyFailed ? 1 : 0;
}

void failRun(benchmark::State& state, const QString& message) {
  anyFailed = true;
  const std::string text = message.toStdString();
  state.SkipWithError(text.c_str());
}

void startPeakMemory() {
#if defined(__GLIBC__)
  // Returns freed heap memory to the system, so the reset below starts from a lower resident size.
  malloc_trim(0);
#endif
  // Sets the peak the system keeps for the process back to what it holds now.
  QFile refs(QStringLiteral("/proc/self/clear_refs"));
  if (refs.open(QIODevice::WriteOnly)) refs.write("5");
}

void recordPeakMemory(benchmark::State& state) {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // ru_maxrss is in KiB on Linux; for example, 524288 KiB / 1024 = 512 MiB.
  state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

QString outputFolder() { return qEnvironmentVariable("LORVANE_BENCH_OUT"); }

void keepOutput(const QString& file, const QString& name) {
  const QString folder = outputFolder();
  if (folder.isEmpty()) return;
  QDir().mkpath(folder);
  const QString kept = folder + QLatin1Char('/') + name;
  // QFile::copy refuses to overwrite an existing file, so the older copy is removed first.
  QFile::remove(kept);
  QFile::copy(file, kept);
}

void useAsDataFolder(const QString& folder) { qputenv("LORVANE_HOME", QFile::encodeName(folder)); }

}  // namespace lorvane::bench
