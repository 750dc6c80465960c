#include "windowkit/DesktopOpen.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

#include "platform/Log.h"
#include "windowkit/Prompt.h"

namespace lorvane {

namespace {

std::function<BrowserChoice(const QUrl&)>& lookupOverride() {
  static std::function<BrowserChoice(const QUrl&)> lookup;
  return lookup;
}

QStringList environmentFolders(const char* name, const QString& fallback) {
  QStringList folders = qEnvironmentVariable(name).split(':', Qt::SkipEmptyParts);
  if (folders.isEmpty()) folders = fallback.split(':', Qt::SkipEmptyParts);
  return folders;
}

QString environmentFolder(const char* name, const QString& fallback) {
  const QString value = qEnvironmentVariable(name);
  return value.startsWith('/') ? value : fallback;
}

// The folders desktop entries live in, the user's first.
QStringList applicationFolders() {
  QStringList folders{environmentFolder("XDG_DATA_HOME", QDir::homePath() + "/.local/share") + "/applications"};
  for (const QString& d : environmentFolders("XDG_DATA_DIRS", "/usr/local/share:/usr/share")) folders << d + "/applications";
  return folders;
}

// The mimeapps.list files, in the order the desktop reads them.
QStringList defaultListFiles() {
  QStringList files{environmentFolder("XDG_CONFIG_HOME", QDir::homePath() + "/.config") + "/mimeapps.list"};
  for (const QString& d : environmentFolders("XDG_CONFIG_DIRS", "/etc/xdg")) files << d + "/mimeapps.list";
  for (const QString& d : applicationFolders()) files << d + "/mimeapps.list" << d + "/defaults.list";
  return files;
}

// The file of a desktop entry id ("firefox.desktop"), or empty.
QString desktopEntryFile(const QString& id) {
  for (const QString& folder : applicationFolders()) {
    const QString path = folder + '/' + id;
    if (QFileInfo(path).isFile()) return path;
  }
  return QString();
}

struct DesktopEntry {
  QString exec;
  QStringList mimeTypes;
  bool terminal = false;
  bool usable = false;  // an application that is neither hidden nor broken
};

// Desktop entries are read as plain key files: the [Desktop Entry] group
// only, without locale variants.
DesktopEntry readEntry(const QString& path) {
  DesktopEntry entry;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return entry;
  bool inGroup = false;
  bool hidden = false;
  QString type;
  while (!file.atEnd()) {
    const QString line = QString::fromUtf8(file.readLine()).trimmed();
    if (line.startsWith('[')) {
      inGroup = line == QLatin1String("[Desktop Entry]");
      continue;
    }
    if (!inGroup) continue;
    const qsizetype eq = line.indexOf('=');
    if (eq <= 0) continue;
    const QString key = line.left(eq).trimmed();
    const QString value = line.mid(eq + 1).trimmed();
    if (key == QLatin1String("Exec")) entry.exec = value;
    else if (key == QLatin1String("MimeType")) entry.mimeTypes = value.split(';', Qt::SkipEmptyParts);
    else if (key == QLatin1String("Terminal")) entry.terminal = value == QLatin1String("true");
    else if (key == QLatin1String("Hidden")) hidden = value == QLatin1String("true");
    else if (key == QLatin1String("Type")) type = value;
  }
  entry.usable = !hidden && type == QLatin1String("Application") && !entry.exec.isEmpty();
  return entry;
}

// The Exec line with the page put in for its field codes (or after it).
bool commandFor(const DesktopEntry& entry, const QUrl& url, BrowserChoice& choice) {
  QStringList words = QProcess::splitCommand(entry.exec);
  if (words.isEmpty()) return false;
  const QString page = url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded);
  bool placed = false;
  QStringList arguments;
  for (const QString& word : words.mid(1)) {
    if (word == QLatin1String("%u") || word == QLatin1String("%U")) {
      arguments << url.toString(QUrl::FullyEncoded);
      placed = true;
    } else if (word == QLatin1String("%f") || word == QLatin1String("%F")) {
      arguments << page;
      placed = true;
    } else if (word.size() == 2 && word.startsWith('%')) {
      continue;  // %i, %c, %k and the deprecated codes give nothing here
    } else {
      QString plain = word;
      arguments << plain.replace(QLatin1String("%%"), QLatin1String("%"));
    }
  }
  if (!placed) arguments << url.toString(QUrl::FullyEncoded);
  const QString program = QStandardPaths::findExecutable(words.first());
  if (program.isEmpty() && !QFileInfo(words.first()).isExecutable()) return false;
  choice.kind = BrowserChoice::Kind::Program;
  choice.program = program.isEmpty() ? words.first() : program;
  choice.arguments = arguments;
  return true;
}

// The type a browser must take for the page: the scheme's handler for web
// addresses, the file's type for a local page.
QString typeOf(const QUrl& url) {
  if (url.isLocalFile()) {
    // The type database may be missing; a page is a page by its name too.
    const QString type = QMimeDatabase().mimeTypeForFile(url.toLocalFile()).name();
    const QString suffix = QFileInfo(url.toLocalFile()).suffix().toLower();
    if ((type.isEmpty() || type == QLatin1String("application/octet-stream")) &&
        (suffix == QLatin1String("html") || suffix == QLatin1String("htm")))
      return QStringLiteral("text/html");
    return type;
  }
  return "x-scheme-handler/" + url.scheme().toLower();
}

BrowserChoice lookUpBrowser(const QUrl& url) {
  const QString type = typeOf(url);
  BrowserChoice choice;
  // The desktop's default, when it shows a window of its own.
  for (const QString& list : defaultListFiles()) {
    if (!QFileInfo(list).isFile()) continue;
    QSettings settings(list, QSettings::IniFormat);
    const QStringList ids =
        settings.value("Default Applications/" + type).toString().split(';', Qt::SkipEmptyParts);
    if (ids.isEmpty()) continue;
    const QString file = desktopEntryFile(ids.first());
    if (file.isEmpty()) continue;
    const DesktopEntry entry = readEntry(file);
    if (entry.usable && !entry.terminal) {
      choice.kind = BrowserChoice::Kind::Desktop;
      return choice;
    }
    break;  // a terminal program: the desktop's own choice is passed over
  }
  // Any graphical program that takes the type, the user's own first.
  for (const QString& folder : applicationFolders()) {
    const QStringList ids = QDir(folder).entryList({"*.desktop"}, QDir::Files, QDir::Name);
    for (const QString& id : ids) {
      const DesktopEntry entry = readEntry(folder + '/' + id);
      if (entry.usable && !entry.terminal && entry.mimeTypes.contains(type) && commandFor(entry, url, choice))
        return choice;
    }
  }
  // The system's graphical browser (console browsers are www-browser).
  const QString system = QStandardPaths::findExecutable("x-www-browser");
  if (!system.isEmpty()) {
    choice.kind = BrowserChoice::Kind::Program;
    choice.program = system;
    choice.arguments = {url.toString(QUrl::FullyEncoded)};
  }
  return choice;
}

}  // namespace

BrowserChoice chooseBrowser(const QUrl& url) {
  if (lookupOverride()) return lookupOverride()(url);
  return lookUpBrowser(url);
}

void setBrowserLookup(std::function<BrowserChoice(const QUrl&)> lookup) { lookupOverride() = std::move(lookup); }

bool OpenInBrowser(const QUrl& url) {
  const BrowserChoice choice = chooseBrowser(url);
  bool started = false;
  if (choice.kind == BrowserChoice::Kind::Desktop) started = QDesktopServices::openUrl(url);
  else if (choice.kind == BrowserChoice::Kind::Program) started = QProcess::startDetached(choice.program, choice.arguments);
  if (started) return true;
  const QString where = url.isLocalFile() ? QDir::toNativeSeparators(url.toLocalFile()) : url.toDisplayString();
  qCWarning(logWeb).noquote() << "no graphical web browser could be started for" << where;
  showMessageBox("No graphical web browser was found to show this page. Open " + where + " in a web browser.",
                 MessageButtons::OK, MessageIcon::Information);
  return false;
}

}  // namespace lorvane
