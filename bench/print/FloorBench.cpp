// The floor for the print benchmarks: the same labels (a Code 128 of
// "C%07d" with its readable text, and "Customer %d" below it, 3000 x 1000
// twips, 12 x 3 on A4) drawn with Qt and zint alone, without a project,
// a database or the program's drawing code.
//
// It is what a plain Qt program does: the bars of a symbol are one fill of
// rectangles with the brush set once (a fill of its own for each bar would
// write a colour into the page for every bar), placed on whole device
// pixels in the symbol's own frame, and the fonts are built once. The C
// library's allocator is set up as the program sets it up at its start, so
// the ratio of the two says what the program's drawing costs, not how each
// hands memory back.
//
// FloorPrint/N: N labels onto a QPrinter writing a PDF at its high
// resolution, until the file is closed, with the file's size in MiB as
// pdf_MB; a zint symbol is made for each label and deleted after it.
// FloorPrintOneSymbol/N: the same with one symbol for every label, cleared
// by zint between them.
// FloorSaveAsImage/1000: one PNG per label at 300 dpi, one after the other
// on one thread. Each run reads back what it wrote (the PDF's pages, its
// labels' texts and the barcodes of its first and last page; the images)
// and fails when it is wrong.
#include <benchmark/benchmark.h>
#include <zint.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QImageWriter>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/Memory.h"
#include "support/BenchRun.h"
#include "support/PrintedOutput.h"

namespace {

constexpr double kLabelWidth = 3000, kLabelHeight = 1000;
constexpr double kTop = 340.2, kLeft = 351.54, kVerticalGap = 340.2, kHorizontalGap = 850.5;
constexpr int kRows = 12, kCols = 3;

// The fonts of a label, built once for the device they draw on.
struct Fonts {
  explicit Fonts(QPaintDevice* device) : code(QStringLiteral("Arial")), name(QStringLiteral("Arial")) {
    code.setPointSizeF(9);
    name.setPointSizeF(14.25);
    band = QFontMetricsF(code, device).height();
  }
  QFont code;
  QFont name;
  double band = 0;
};

// A Code 128 symbol with its readable text, one vector unit per module.
zint_symbol* newSymbol() {
  zint_symbol* s = ZBarcode_Create();
  s->symbology = BARCODE_CODE128B;
  s->scale = 0.5f;
  s->show_hrt = 1;
  return s;
}

// One label with its top-left corner at (x, y) twips; `ppt` device pixels
// per twip. The bars of the symbol are filled in one call, black set once.
// `reused`: a symbol to clear and encode again; null: one made for the
// label.
void drawLabel(QPainter& p, const Fonts& fonts, double ppt, double x, double y, long i, zint_symbol* reused) {
  const QByteArray code = QString::asprintf("C%07ld", i).toLatin1();
  if (reused) ZBarcode_Clear(reused);
  zint_symbol* s = reused ? reused : newSymbol();
  ZBarcode_Encode_and_Buffer_Vector(s, reinterpret_cast<const unsigned char*>(code.constData()),
                                    static_cast<int>(code.size()), 0);
  const zint_vector& v = *s->vector;
  const QRectF area((x + 165) * ppt, (y + 55) * ppt, 2670 * ppt, 570 * ppt);
  const double band = fonts.band;
  const double module = std::max(1.0, std::floor(area.width() / v.width));
  float barsBottom = 0;
  for (const zint_vector_rect* r = v.rectangles; r; r = r->next) barsBottom = std::max(barsBottom, r->y + r->height);
  const double sy = (area.height() - band) / barsBottom;
  // The bars in the symbol's own place, on whole device pixels, as crisp
  // bars need.
  std::vector<QRectF> bars;
  for (const zint_vector_rect* r = v.rectangles; r; r = r->next)
    bars.emplace_back(r->x * module, std::round(r->y * sy), r->width * module, std::round(r->height * sy));
  p.save();
  p.translate(std::round(area.left()), std::round(area.top()));
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  p.drawRects(bars.data(), static_cast<int>(bars.size()));
  p.restore();
  p.setFont(fonts.code);
  p.drawText(QRectF(area.left(), area.bottom() - band, v.width * module, band), Qt::AlignHCenter, code);
  if (!reused) ZBarcode_Delete(s);

  p.setFont(fonts.name);
  p.drawText(QRectF((x + 165) * ppt, (y + 655) * ppt, 2670 * ppt, 330 * ppt), Qt::AlignLeft | Qt::AlignTop,
             QStringLiteral("Customer %1").arg(i));
}

// The top-left corner of slot `slot` (0 the first) of a page, in twips.
QPointF slotCorner(long slot) {
  return {kLeft + 15 + static_cast<double>(slot % kCols) * (kLabelWidth + kHorizontalGap),
          kTop + 15 + static_cast<double>(slot / kCols) * (kLabelHeight + kVerticalGap)};
}

// Checks the PDF of `n` labels: its page count, every label's text once,
// and the barcodes of the first and last page scanning as their rows. ""
// when all is right; `printed` is the page count.
QString checkFloorPdf(const QString& pdf, long n, int& printed) {
  const long perPage = kRows * kCols;
  const long pages = (n + perPage - 1) / perPage;
  printed = lorvane::bench::pdfPageCount(pdf);
  if (printed != pages) return QStringLiteral("the PDF has %1 pages, not %2").arg(printed).arg(pages);
  QList<long> customers = lorvane::bench::customersInPdf(pdf);
  std::sort(customers.begin(), customers.end());
  if (customers.size() != n || customers.first() != 1 || customers.last() != n)
    return QStringLiteral("the PDF holds %1 labels, not 1 to %2").arg(customers.size()).arg(n);
  const int dpi = 300;
  const double k = dpi / 1440.0;
  for (const long page : {1L, pages}) {
    const QImage image = lorvane::bench::pdfPage(pdf, static_cast<int>(page), dpi);
    for (long slot = 0; slot < perPage && (page - 1) * perPage + slot < n; ++slot) {
      const QPointF corner = slotCorner(slot);
      const QRect label(QRectF(corner.x() * k, corner.y() * k, kLabelWidth * k, kLabelHeight * k).toRect());
      const QString expected = QString::asprintf("C%07ld", (page - 1) * perPage + slot + 1);
      const QString scanned = lorvane::bench::decodeCode128(image.copy(label));
      if (scanned != expected)
        return QStringLiteral("slot %1 of page %2 scans as \"%3\", not \"%4\"").arg(slot + 1).arg(page).arg(scanned, expected);
    }
  }
  return {};
}

// Labels 1 to n onto the printer, from the first page's start until the
// file is closed, with one symbol for all (`oneSymbol`) or one each. Kept
// apart (and never inlined) so that an instruction count can take it
// alone: bench/print/count-instructions.sh.
[[gnu::noinline]] void printFloorLabels(QPrinter& printer, long n, bool oneSymbol) {
  QPainter p(&printer);
  const Fonts fonts(&printer);
  const double ppt = printer.resolution() / 1440.0;
  zint_symbol* symbol = oneSymbol ? newSymbol() : nullptr;
  for (long i = 1; i <= n; ++i) {
    const long slot = (i - 1) % (kRows * kCols);
    if (slot == 0 && i > 1) printer.newPage();
    const QPointF corner = slotCorner(slot);
    drawLabel(p, fonts, ppt, corner.x(), corner.y(), i, symbol);
  }
  if (symbol) ZBarcode_Delete(symbol);
  p.end();
}

void printFloor(benchmark::State& state, bool oneSymbol, const QString& name) {
  QTemporaryDir dir;
  const long n = static_cast<long>(state.range(0));
  lorvane::bench::startPeakMemory();
  for (auto _ : state) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    printer.setOutputFileName(dir.filePath("floor.pdf"));
    printFloorLabels(printer, n, oneSymbol);
  }
  lorvane::bench::keepOutput(dir.filePath("floor.pdf"), QStringLiteral("%1-%2.pdf").arg(name).arg(n));
  lorvane::bench::recordPeakMemory(state);
  int printed = 0;
  const QString wrong = checkFloorPdf(dir.filePath("floor.pdf"), n, printed);
  state.counters["pages"] = printed;
  state.counters["pdf_MB"] = static_cast<double>(QFileInfo(dir.filePath("floor.pdf")).size()) / (1024.0 * 1024.0);
  if (!wrong.isEmpty()) lorvane::bench::failRun(state, wrong);
}

void FloorPrint(benchmark::State& state) { printFloor(state, false, QStringLiteral("FloorPrint")); }
void FloorPrintOneSymbol(benchmark::State& state) { printFloor(state, true, QStringLiteral("FloorPrintOneSymbol")); }
BENCHMARK(FloorPrint)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(FloorPrintOneSymbol)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void FloorSaveAsImage(benchmark::State& state) {
  QTemporaryDir dir;
  const long n = static_cast<long>(state.range(0));
  const double dpi = 300;
  const double ppt = dpi / 1440.0;
  lorvane::bench::startPeakMemory();
  for (auto _ : state) {
    std::unique_ptr<Fonts> fonts;
    for (long i = 1; i <= n; ++i) {
      QImage image(qRound(kLabelWidth * ppt), qRound(kLabelHeight * ppt), QImage::Format_RGB32);
      image.setDotsPerMeterX(qRound(dpi * 39.37));
      image.setDotsPerMeterY(qRound(dpi * 39.37));
      image.fill(Qt::white);
      {
        if (!fonts) fonts = std::make_unique<Fonts>(&image);
        QPainter p(&image);
        drawLabel(p, *fonts, ppt, 0, 0, i, nullptr);
      }
      QImageWriter writer(dir.filePath(QStringLiteral("Label%1.png").arg(i)), "png");
      writer.write(image);
    }
  }
  lorvane::bench::recordPeakMemory(state);
  const qsizetype written = QDir(dir.path()).entryList({QStringLiteral("*.png")}, QDir::Files).size();
  state.counters["images"] = static_cast<double>(written);
  if (written != n) lorvane::bench::failRun(state, QStringLiteral("%1 images written, not %2").arg(written).arg(n));
}
BENCHMARK(FloorSaveAsImage)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // As the program does at its start.
  lorvane::keepFreedMemoryForReuse();
  return lorvane::bench::runOffscreen<QApplication>(argc, argv);
}
