#pragma once

#include <QString>
#include <QStringList>

class QComboBox;

namespace lorvane {

// The zoom box holds percentages such as "150%"; the program-wide zoom factor
// is that percentage / 100, kept between 1 and 10.

// Value of a zoom text: every "%" removed, blanks trimmed, the leading number
// read (0 when there is none).
double readZoomText(const QString& text);

// What applying a typed or chosen zoom value gives.
struct ZoomApplied {
  double percent;  // clamped to 100 .. 1000
  double factor;   // percent / 100
  QString text;    // the box text, such as "250%"
};
ZoomApplied clampZoom(double percent);

// Box texts the zoom buttons put in before applying.
QString zoomInText(const QString& current);
QString zoomOutText(const QString& current);

// The 46 entries of the zoom list: "100%", "120%", ... "1000%".
QStringList zoomListEntries();
// Empties the box's list and fills it with the entries.
void fillZoomBox(QComboBox* box);

// The box text for the zoom factor read at start ("150%" for 1.5), without
// range checks.
QString zoomFactorText(double factor);

// Zoom factor from the stored setting: its leading number; a value outside
// 1 to 10 (or no number) is taken as 1.
double storedZoomFactor(const QString& setting);

}  // namespace lorvane
