/*
 * Converts between the zoom box's percentage texts, clamped percentages and the program-wide zoom
 * factor. Texts are read by their leading number. clampZoom bounds the value and derives the
 * factor and display text. The zoom buttons step 20 from the value read, and fillZoomBox rebuilds
 * the list while keeping the typed text.
 */
#include "app/ZoomControl.h"

#include <QComboBox>

#include "platform/Numbers.h"
#include "base/ErrorReporter.h"

namespace lorvane {

double readZoomText(const QString& text) {
  QString t = text;
  t.remove('%');
  // Written back as text and read again, as the box shows it.
  return leadingNumber(formatNumber(leadingNumber(t.trimmed())));
}

ZoomApplied clampZoom(double percent) {
  if (percent > 1000) return {1000, 10, QStringLiteral("1000%")};
  // Written as a negated test so that NaN also falls here; 50 gives {100, 1, "100%"}.
  if (!(percent >= 100)) return {100, 1, QStringLiteral("100%")};
  return {percent, percent / 100, formatNumber(percent) + '%'};
}

QString zoomInText(const QString& current) {
  const double value = readZoomText(current);
  // 140 gives "160%", but 1000 gives "1020%" because nothing caps the value here.
  return value >= 100 ? formatNumber(value + 20) + '%' : QStringLiteral("100%");
}

QString zoomOutText(const QString& current) {
  const double value = readZoomText(current);
  return value > 100 ? formatNumber(value - 20) + '%' : QStringLiteral("100%");
}

QStringList zoomListEntries() {
  QStringList entries;
  for (int percent = 100; percent <= 1000; percent += 20) entries << QString::number(percent) + '%';
  return entries;
}

void fillZoomBox(QComboBox* box) {
  guarded("fillZoomBox", "Startup", [&] {
    if (!box) return;
    const QString text = box->currentText();
    const bool blocked = box->blockSignals(true);
    box->clear();
    box->addItems(zoomListEntries());
    // clear() also wipes the edit text, so the saved text is put back.
    box->setEditText(text);
    box->blockSignals(blocked);
  });
}

QString zoomFactorText(double factor) { return formatNumber(factor * 100) + '%'; }

double storedZoomFactor(const QString& setting) {
  const double factor = leadingNumber(setting);
  return (factor >= 1 && factor <= 10) ? factor : 1.0;
}

}  // namespace lorvane
