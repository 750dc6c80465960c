#pragma once

#include <gtest/gtest.h>
#include <ZXing/ReadBarcode.h>

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <string>
#include <vector>

namespace lorvane::test {

// The pages of a PDF as images at `dpi`, through poppler's renderer.
inline std::vector<QImage> RenderPdf(const QString& pdf, int dpi, const QString& prefix) {
  std::vector<QImage> pages;
  const QString tool = QStandardPaths::findExecutable("pdftoppm");
  if (tool.isEmpty()) {
    ADD_FAILURE() << "pdftoppm (poppler-utils) is needed to look at printed pages";
    return pages;
  }
  QProcess::execute(tool, {"-r", QString::number(dpi), "-png", pdf, prefix});
  for (int p = 1;; ++p) {
    QImage page(prefix + "-" + QString::number(p) + ".png");
    if (page.isNull()) page = QImage(prefix + "-" + QString::number(p).rightJustified(2, '0') + ".png");
    if (page.isNull()) break;
    pages.push_back(page.convertToFormat(QImage::Format_RGB32));
  }
  return pages;
}

// The Code 128 in the image as a scanner reads it; "" when none scans.
inline std::string DecodeCode128(const QImage& image) {
  const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
  ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                        static_cast<int>(grey.bytesPerLine()));
  ZXing::DecodeHints hints;
  hints.setFormats(ZXing::BarcodeFormat::Code128);
  hints.setTryHarder(true);
  const ZXing::Result result = ZXing::ReadBarcode(view, hints);
  if (!result.isValid()) return {};
  const std::wstring text = result.text();
  return std::string(text.begin(), text.end());  // the codes are plain ASCII
}

}  // namespace lorvane::test
