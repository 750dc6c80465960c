#include "drawing/ItemFonts.h"

#include <fontconfig/fontconfig.h>

#include <QFontDatabase>
#include <QHash>

#include "platform/AppError.h"

namespace lorvane {

namespace {

std::optional<QString> installedFamily(const QString& name) {
  const QStringList families = QFontDatabase::families();
  for (const QString& family : families) {
    if (family.compare(name, Qt::CaseInsensitive) == 0) return family;
    // A family that two foundries make is listed as "Name [Foundry]".
    if (family.startsWith(name + QStringLiteral(" ["), Qt::CaseInsensitive) && family.endsWith(']')) return family;
  }
  return std::nullopt;
}

// The families the font configuration binds strongly to `name` (its
// metric-compatible aliases), in its order of preference. The weak defaults
// it appends for any unknown name do not count.
QStringList configuredSubstitutes(const QString& name) {
  QStringList result;
  if (!FcInit()) return result;
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return result;
  const QByteArray utf8 = name.toUtf8();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(utf8.constData()));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcValue value;
  FcValueBinding binding;
  for (int i = 1; FcPatternGetWithBinding(pattern, FC_FAMILY, i, &value, &binding) == FcResultMatch; ++i) {
    if (value.type != FcTypeString) continue;
    if (binding == FcValueBindingWeak) continue;
    result << QString::fromUtf8(reinterpret_cast<const char*>(value.u.s));
  }
  FcPatternDestroy(pattern);
  return result;
}

}  // namespace

std::optional<QString> ResolveFontFamily(const QString& name) {
  // Asked on every redraw of every text item: remember the answers.
  static QHash<QString, std::optional<QString>> cache;
  const QString key = name.toLower();
  if (auto it = cache.constFind(key); it != cache.constEnd()) return *it;
  std::optional<QString> found = name.trimmed().isEmpty() ? std::nullopt : installedFamily(name);
  if (!found && !name.trimmed().isEmpty()) {
    for (const QString& substitute : configuredSubstitutes(name)) {
      found = installedFamily(substitute);
      if (found) break;
    }
  }
  cache.insert(key, found);
  return found;
}

bool FontSizeAccepted(double points) { return points > 0 && points <= 2048; }

QFont ApplyItemFont(QFont base, const QString& fontType, double points, bool bold, bool italic, bool strikethrough,
                    bool underline) {
  if (!fontType.isEmpty()) {
    const std::optional<QString> family = ResolveFontFamily(fontType);
    if (!family) throw AppError(errnum::kInvalidPropertyValue, QStringLiteral("Invalid property value"));
    base.setFamily(*family);
  }
  if (points != 0) {
    if (!FontSizeAccepted(points)) throw AppError(errnum::kInvalidPropertyValue, QStringLiteral("Invalid property value"));
    base.setPointSizeF(points);
  }
  base.setBold(bold);
  base.setItalic(italic);
  base.setStrikeOut(strikethrough);
  base.setUnderline(underline);
  return base;
}

}  // namespace lorvane
