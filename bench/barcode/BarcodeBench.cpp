// A label run sets a new value on each barcode, measures it and paints it:
// this is the cost per label of that barcode work.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "platform/barcode/BarcodeEngine.h"
#include "support/BenchRun.h"

namespace {

void MeasureAndPaint(benchmark::State& state, lorvane::Symbology symbology, const char* prefix) {
  lorvane::BarcodeEngine engine;
  engine.setSettings({.symbology = symbology, .showText = true});
  QImage page(1200, 600, QImage::Format_RGB32);
  QPainter painter(&page);
  long row = 0;
  for (auto _ : state) {
    engine.setText(QString::fromLatin1(prefix) + QString::number(100000 + row++ % 900000));
    benchmark::DoNotOptimize(engine.MinimumWidthPixels());
    engine.paintSymbol(painter, 10, 10, 1000, 400);
  }
}

void Code128(benchmark::State& state) { MeasureAndPaint(state, lorvane::Symbology::Code128, "LABEL-"); }
void QrCode(benchmark::State& state) { MeasureAndPaint(state, lorvane::Symbology::QrCode, "https://example.invalid/item/"); }

BENCHMARK(Code128);
BENCHMARK(QrCode);

}  // namespace

int main(int argc, char** argv) { return lorvane::bench::runOffscreen<QGuiApplication>(argc, argv); }
