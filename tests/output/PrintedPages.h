#pragma once

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

#include "output/PrintCommand.h"
#include "support/PrintedPdf.h"

namespace lorvane::test {

// A print job onto a PDF printer at its high resolution (A4, no unprintable
// strip), as the print command drives a real printer.
class PdfJob : public PrintJob {
 public:
  explicit PdfJob(const QString& path) : printer_(QPrinter::HighResolution) {
    printer_.setOutputFormat(QPrinter::PdfFormat);
    printer_.setPageSize(QPageSize(QPageSize::A4));
    printer_.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    printer_.setOutputFileName(path);
  }
  // The PDF's title.
  void setDocumentName(const QString& name) override { printer_.setDocName(name); }
  bool startDocument() override { return painter_.begin(&printer_); }
  PrintTarget target() override { return printTargetFor(printer_, painter_); }
  void newPage() override { printer_.newPage(); }
  void endDocument() override { painter_.end(); }
  void killDocument() override { painter_.end(); }

 private:
  QPrinter printer_;
  QPainter painter_;
};

}  // namespace lorvane::test
