// Writing one label of 2 x 1 inches as an image file at 300 and 600 dots per
// inch, per type: Save as Image pays this once for every row it exports.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "drawing/ImageWriter.h"
#include "support/BenchRun.h"

namespace {

QImage label(int dpi) {
  QImage image(2 * dpi, dpi, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  // Bars and a grey block, like a barcode beside a picture.
  for (int x = dpi / 10; x < dpi; x += dpi / 50) p.fillRect(x, dpi / 10, dpi / 100 + 1, dpi * 6 / 10, Qt::black);
  p.fillRect(dpi + dpi / 10, dpi / 10, dpi * 8 / 10, dpi * 8 / 10, QColor(120, 130, 140));
  return image;
}

void WriteLabel(benchmark::State& state, const char* type) {
  QTemporaryDir dir;
  const int dpi = static_cast<int>(state.range(0));
  const QImage picture = label(dpi);
  const QString path = dir.filePath(QStringLiteral("Label.") + type);
  for (auto _ : state) benchmark::DoNotOptimize(lorvane::writeImageFileQuietly(picture, path, type, dpi, dpi).written);
}

BENCHMARK_CAPTURE(WriteLabel, PNG, "PNG")->Arg(300)->Arg(600)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WriteLabel, TIFF, "TIFF")->Arg(300)->Arg(600)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WriteLabel, GIF, "GIF")->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WriteLabel, WMF, "WMF")->Arg(300)->Arg(600)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The intermediate bitmap goes to a data folder of the run's own.
  QTemporaryDir home;
  lorvane::bench::useAsDataFolder(home.path());
  return lorvane::bench::runBenchmarks(argc, argv);
}
