/*
 * Reads back what a run printed: poppler's command-line tools, found on PATH and run to
 * completion, give a PDF's page count, its text and page images, and ZXing decodes a Code 128
 * symbol from such an image.
 */
#include "support/PrintedOutput.h"

#include <ZXing/ReadBarcode.h>

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace lorvane::bench {

namespace {

// Runs a poppler tool and returns what it wrote; empty when it failed.
QByteArray runTool(const QString& name, const QStringList& arguments) {
  const QString tool = QStandardPaths::findExecutable(name);
  // The tool is not on PATH; callers turn the empty output into -1, an empty list or a null image.
  if (tool.isEmpty()) return {};
  QProcess process;
  process.start(tool, arguments);
  // Waits without a time limit; a crash or a nonzero exit code counts as failure.
  if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) return {};
  return process.readAllStandardOutput();
}

}  // namespace

int pdfPageCount(const QString& pdf) {
  const QByteArray info = runTool(QStringLiteral("pdfinfo"), {pdf});
  // Matches a line such as "Pages:          12" and yields 12.
  const QRegularExpressionMatch found =
      QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
          .match(QString::fromUtf8(info));
  return found.hasMatch() ? found.captured(1).toInt() : -1;
}

QList<long> customersInPdf(const QString& pdf) {
  const QString text = QString::fromUtf8(runTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}));
  QList<long> numbers;
  static const QRegularExpression customer(QStringLiteral("Customer (\\d+)"));
  // For example, the text "Customer 17 ... Customer 18" gives [17, 18].
  for (auto it = customer.globalMatch(text); it.hasNext();) numbers << it.next().captured(1).toLong();
  return numbers;
}

QImage pdfPage(const QString& pdf, int page, int dpi) {
  QTemporaryDir dir;
  const QString prefix = dir.filePath(QStringLiteral("page"));
  const QString number = QString::number(page);
  // -f and -l name the same page, so only that page is drawn; -singlefile writes prefix.png with
  // no page suffix. A failure leaves no file, so the QImage is null.
  runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-f"), number, QStringLiteral("-l"), number, QStringLiteral("-r"),
                                       QString::number(dpi), QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf,
                                       prefix});
  return QImage(prefix + QStringLiteral(".png"));
}

QString decodeCode128(const QImage& image) {
  const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
  // ZXing reads one byte per pixel, hence the greyscale copy; bytesPerLine is passed as the stride
  // because QImage rows may be padded.
  const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                              static_cast<int>(grey.bytesPerLine()));
  ZXing::DecodeHints hints;
  hints.setFormats(ZXing::BarcodeFormat::Code128);
  hints.setTryHarder(true);
  const ZXing::Result result = ZXing::ReadBarcode(view, hints);
  if (!result.isValid()) return {};
  return QString::fromStdWString(result.text());
}

}  // namespace lorvane::bench
