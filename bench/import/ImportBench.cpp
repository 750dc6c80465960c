// The import of a comma-delimited text file with a header row into a
// project: 100,000 rows of 10 columns through the import the program runs.
// The file named by LORVANE_BENCH_CSV is used when set (so the same file can
// be timed with other tools side by side); otherwise the program writes one.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>

#include "datasource/DataImport.h"
#include "support/BenchProject.h"
#include "support/BenchRun.h"

namespace {

// Ten columns: a code, a name and eight more values of common lengths.
void writeCsv(const QString& path, long rows) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
  file.write("Code,Name,Street,City,Zip,Phone,Qty,Price,Date,Note\n");
  QByteArray line;
  for (long i = 1; i <= rows; ++i) {
    line = QString("C%1,Customer %2,%3 Market Street,Town %4,%5,+1 555 %6,%7,%8.%9,2026-%10-%11,Note for row %2\n")
               .arg(i, 7, 10, QChar('0'))
               .arg(i)
               .arg(i % 997)
               .arg(i % 101)
               .arg(10000 + i % 89999)
               .arg(i % 10000000, 7, 10, QChar('0'))
               .arg(i % 50)
               .arg(i % 1000)
               .arg(i % 100, 2, 10, QChar('0'))
               .arg(1 + i % 12, 2, 10, QChar('0'))
               .arg(1 + i % 28, 2, 10, QChar('0'))
               .toUtf8();
    file.write(line);
  }
}

void Import(benchmark::State& state) {
  lorvane::bench::ScratchProject project;
  QString csv = qEnvironmentVariable("LORVANE_BENCH_CSV");
  if (csv.isEmpty()) {
    csv = project.dir.filePath("rows.csv");
    writeCsv(csv, state.range(0));
  }
  lorvane::DBConnectionRow row;
  row.ConnectionType = lorvane::ConnectionKind::TextFile;
  row.DataSource = csv;
  row.Delimiter = ",";
  row.FirstRowFieldNames = true;
  lorvane::writeConnection(project.db, row);
  for (auto _ : state) {
    QString message;
    if (lorvane::importRows(lorvane::ImportProgress::Hidden, message, true, false) != lorvane::ImportResult::Imported) {
      state.SkipWithError(("import failed: " + message).toStdString().c_str());
      break;
    }
  }
  state.counters["rows"] = project.db.scalar(R"(SELECT count(*) FROM "DataSource")").toDouble();
}
BENCHMARK(Import)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  return lorvane::bench::runBenchmarks(argc, argv);
}
