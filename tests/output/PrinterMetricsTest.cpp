/*
 * Checks how printer margins and resolution come from the device caps a printer system reports:
 * FakePrinters supplies fixed pages and a chosen current printer, and QtPrinterSystem is measured
 * against whatever queues the machine has. A missing printer gives zero resolution silently, while
 * margins leave the caller's values and prompt once.
 */
#include <gtest/gtest.h>

#include "PrinterMetricsFake.h"
#include "support/PromptRecorder.h"

namespace lorvane {
namespace {

using test::FakePrinters;

struct MarginCase {
  const char* what;
  PrinterDeviceCaps caps;
  // Expected margins in printer pixels, in the order printerMargins fills them; note page() takes
  // left, top, right, bottom instead.
  std::int32_t left, right, top, bottom;
};

TEST(PrinterMetrics, MarginsAreTheStripsOutsideThePrintableArea) {
  const MarginCase cases[] = {
      {"printable to the edges", FakePrinters::page(600, 5100, 6600), 0, 0, 0, 0},
      {"offsets and a smaller printable area", FakePrinters::page(600, 4800, 6240, 100, 120, 200, 240), 100, 200,
       120, 240},
      {"only a right and bottom strip", FakePrinters::page(300, 2400, 3200, 0, 0, 75, 50), 0, 75, 0, 50},
  };
  for (const MarginCase& c : cases) {
    SCOPED_TRACE(c.what);
    FakePrinters printers;
    printers.add("Office", c.caps);
    printers.defaultName = "Office";
    std::int32_t l = 0, r = 0, t = 0, b = 0;
    printerMargins(printers, l, r, t, b);
    EXPECT_EQ(l, c.left);
    EXPECT_EQ(r, c.right);
    EXPECT_EQ(t, c.top);
    EXPECT_EQ(b, c.bottom);
  }
}

TEST(PrinterMetrics, ResolutionOfTheCurrentPrinter) {
  FakePrinters printers;
  printers.add("Draft", FakePrinters::page(300));
  printers.add("Photo", FakePrinters::page(600));
  printers.add("Odd", [] {
    PrinterDeviceCaps c = FakePrinters::page(600);
    c.twipsPerPixelX = 1440.0 / 199.5;  // halves go to the even neighbour
    return c;
  }());
  printers.defaultName = "Draft";
  // Nothing made current yet, so currentName falls back to the default "Draft".
  EXPECT_EQ(GetPrinterDPI(printers), 300);
  printers.makeCurrent("Photo");
  EXPECT_EQ(GetPrinterDPI(printers), 600);
  printers.makeCurrent("Odd");
  EXPECT_EQ(GetPrinterDPI(printers), 200);
}

TEST(PrinterMetrics, WithoutAPrinterResolutionIsZeroAndMarginsKeepTheCallersValues) {
  test::PromptRecorder prompts;
  FakePrinters printers;  // none installed
  // currentCaps throws here, yet the resolution query prompts nothing; the single prompt checked
  // below comes from printerMargins.
  EXPECT_EQ(GetPrinterDPI(printers), 0);
  EXPECT_TRUE(prompts.messages.empty());
  std::int32_t l = 7, r = 8, t = 9, b = 10;
  printerMargins(printers, l, r, t, b);
  EXPECT_EQ(l, 7);
  EXPECT_EQ(r, 8);
  EXPECT_EQ(t, 9);
  EXPECT_EQ(b, 10);
  EXPECT_EQ(prompts.texts(),
            QStringList{"(4) - Unable to print, make sure you have a valid Printer Installed and selected."});
}

// The Qt printer system agrees with the queues CUPS reports: no queue, no
// resolution; otherwise a real one.
TEST(PrinterMetrics, QtPrintersMeasureTheInstalledQueue) {
  QtPrinterSystem system;
  // Without any queue only the zero case can be checked.
  if (system.printerNames().isEmpty()) {
    EXPECT_EQ(GetPrinterDPI(system), 0);
  } else {
    system.makeCurrent(system.printerNames().first());
    EXPECT_GT(GetPrinterDPI(system), 0);
    const PrinterDeviceCaps caps = system.currentCaps();
    // The physical width must cover the left offset plus the printable width.
    EXPECT_GE(caps.physicalWidth, caps.horzRes + caps.physicalOffsetX);
  }
  // A printer that is not installed has no resolution, not the PDF
  // writer's.
  system.makeCurrent("No such printer");
  EXPECT_EQ(GetPrinterDPI(system), 0);
}

}  // namespace
}  // namespace lorvane
