#pragma once

#include <QFont>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace lorvane {

// The installed family that draws the font named `name`: the family itself
// when installed, else the metric-compatible substitute the font
// configuration names for it ("Arial" is drawn by "Liberation Sans" when
// Arial itself is missing). Nothing when neither exists: the font is refused.
std::optional<QString> ResolveFontFamily(const QString& name);

// Point sizes a font accepts.
bool FontSizeAccepted(double points);

// Font settings of an item laid over `base`, the font the surface had: the
// name when not empty, the size when not 0, then the four styles. Throws
// AppError 380 for a name or size that is refused.
QFont ApplyItemFont(QFont base, const QString& fontType, double points, bool bold, bool italic, bool strikethrough,
                    bool underline);

}  // namespace lorvane
