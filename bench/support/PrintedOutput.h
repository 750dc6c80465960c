#pragma once

#include <QImage>
#include <QList>
#include <QString>

namespace lorvane::bench {

// What a run wrote, read back the way a person would look at it: the pages
// of a PDF through poppler's tools, the barcodes on them through ZXing.

// The PDF's number of pages; -1 when it cannot be read.
int pdfPageCount(const QString& pdf);

// The numbers n of every "Customer n" the PDF's text holds, in the order
// the pages hold them; empty when the text cannot be read.
QList<long> customersInPdf(const QString& pdf);

// Page `page` (1 the first) of the PDF drawn at `dpi`; null when it cannot
// be drawn.
QImage pdfPage(const QString& pdf, int page, int dpi);

// The Code 128 symbol in the image as a scanner reads it; "" when none.
QString decodeCode128(const QImage& image);

}  // namespace lorvane::bench
