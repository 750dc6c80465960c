#include "sourcewindows/SourceLists.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <functional>
#include <exception>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "datasource/access/AccessDatabase.h"
#include "datasource/odbc/OdbcSource.h"
#include "datasource/engine/SourceConsent.h"
#include "datasource/engine/SourceKinds.h"
#include "datasource/engine/SourceListCaches.h"
#include "datasource/workbook/Workbook.h"
#include "platform/AppError.h"
#include "platform/Database.h"
#include "windowkit/Prompt.h"
#include "base/ErrorReporter.h"
#include "windowkit/ScreenPointer.h"
#include "base/CommonUtils.h"
#include "store/ProjectFileNames.h"
#include "store/ProjectSchema.h"

namespace lorvane {

namespace {

// Adds the entries to the cache table and then the list. The list gets no
// selection: the user picks an entry, and only that is an edit.
void addEntries(Database& db, const char* table, QComboBox* list, const QStringList& names, int itemData = 0) {
  addToListCache(db, table, names, itemData);
  if (!list) return;
  const QSignalBlocker quiet(list);
  for (const QString& name : names) {
    if (itemData)
      list->addItem(name, itemData);
    else
      list->addItem(name);
  }
  list->setCurrentIndex(-1);
}

// What `list` answers, found beside the window (runBesideWindow): the
// window never waits on the source, and the progress window stops it.
template <class T>
T listBesideWindow(std::function<T()> list) {
  auto answer = std::make_shared<T>();
  runBesideWindow([list = std::move(list), answer] { *answer = list(); });
  return *answer;
}

// Fills a list from its source while the pointer shows busy. A stop by
// the user leaves the list as `fill` left it and says nothing; a failure of
// the source is told with message `prefix` and its description, anything
// else goes to the error reporter as `procedure` of the dialog.
void fillFromSource(const char* procedure, int prefix, const std::function<void()>& fill) {
  try {
    SetScreenMousePointer(MousePointer::Hourglass);
    fill();
    SetScreenMousePointer(MousePointer::Default);
  } catch (const ImportStopped&) {
    SetScreenMousePointer(MousePointer::Default);
  } catch (...) {
    SetScreenMousePointer(MousePointer::Default);
    try {
      throw;
    } catch (const AppError& e) {
      if (e.code() == kSourceError) {
        showMessageBox(MessagePrefix(prefix) + e.description(), MessageButtons::OK, MessageIcon::Information);
        return;
      }
    } catch (...) {
    }
    ReportError(procedure, "DataSourceDialog");
  }
}

}  // namespace

void fillSheetList(Database* projectDb, const QString& path, QComboBox* sheetBox) {
  // Stopped by the user, the list stays empty.
  fillFromSource("fillSheetList", 8, [&] {
    Database& db = openProjectDatabase(projectDb);
    emptyListCache(db, table::kFillSheetNamesCombo);
    if (sheetBox) {
      const QSignalBlocker quiet(sheetBox);
      sheetBox->clear();
    }
    if (fileExists(path)) {
      const QStringList sheets = listBesideWindow<QStringList>([path] { return Workbook::open(path)->sheetNames(); });
      addEntries(db, table::kFillSheetNamesCombo, sheetBox, Workbook::listedSheetNames(sheets));
    }
    if (sheetBox) sheetBox->setFocus();
  });
}

OdbcTarget odbcTabTarget(const OdbcTabSettings& tab) {
  OdbcTarget target;
  if (tab.customString) {
    target.connectionString = tab.connectionString;
  } else if (!tab.dsn.trimmed().isEmpty()) {
    target.dsn = tab.dsn;
    target.user = tab.username;
    target.password = tab.password;
  }
  return target;
}

bool fillOdbcTableList(Database* projectDb, const OdbcTabSettings& tab, QComboBox* odbcTableBox,
                       const OdbcTimeouts& timeouts) {
  bool allowed = true;
  fillFromSource("fillOdbcTableList", 10, [&] {
    Database& db = openProjectDatabase(projectDb);
    OdbcTarget target = odbcTabTarget(tab);
    target.timeouts = timeouts;
    // A relative SQLite database is one in the project's folder.
    target.folder = projectFolderOf(openProjectFile(db));
    // Listing connects: only to what the user allowed. Not allowed, it
    // changes nothing; a connection string that is refused empties the list.
    std::optional<SourceReach> reach;
    std::exception_ptr refused;
    try {
      if (!target.isEmpty()) reach = tableListReachOf(target);
    } catch (const AppError&) {
      refused = std::current_exception();
    }
    if (reach && !mayReach(*reach)) {
      allowed = false;
      return;
    }
    emptyListCache(db, table::kFillDSNTableNamesCombo);
    if (odbcTableBox) {
      const QSignalBlocker quiet(odbcTableBox);
      odbcTableBox->clear();
    }
    if (refused) std::rethrow_exception(refused);
    if (reach) {
      // Each entry names its table whole: its schema, and quotes where
      // a part could be misread.
      const QStringList names = listBesideWindow<QStringList>([target] { return OdbcTableNames(target); });
      addEntries(db, table::kFillDSNTableNamesCombo, odbcTableBox, names);
      if (odbcTableBox) odbcTableBox->setFocus();
    }
  });
  return allowed;
}

void fillAccessTableList(Database* projectDb, const QString& path, const QString& password, QComboBox* accessTableBox) {
  guarded("fillAccessTableList", "DataSourceDialog", [&] {
    SetScreenMousePointer(MousePointer::Hourglass);
    Database& db = openProjectDatabase(projectDb);
    emptyListCache(db, table::kFillAccessTablesAndQueriesCombo);
    if (fileExists(path)) {
      std::pair<QStringList, QStringList> found;
      try {
        found = listBesideWindow<std::pair<QStringList, QStringList>>([path, password = password.trimmed()] {
          AccessDatabase access(path, password);
          return std::make_pair(access.tables(), access.queries());
        });
      } catch (const ImportStopped&) {
        // Stopped by the user: the list stays as it was.
        SetScreenMousePointer(MousePointer::Default);
        return;
      }
      if (accessTableBox) {
        const QSignalBlocker quiet(accessTableBox);
        accessTableBox->clear();
      }
      addEntries(db, table::kFillAccessTablesAndQueriesCombo, accessTableBox, found.first, 1);
      addEntries(db, table::kFillAccessTablesAndQueriesCombo, accessTableBox, found.second, 2);
      if (accessTableBox) accessTableBox->setFocus();
    }
    SetScreenMousePointer(MousePointer::Default);
  });
}

void restoreSourceList(Database* projectDb, ConnectionKind connectionType, QComboBox* list, const QString& selected) {
  const SourceKindRow* kind = sourceKind(connectionType);
  if (!kind || !kind->listCache || !list) return;
  Database& db = openProjectDatabase(projectDb);
  {
    const QSignalBlocker quiet(list);
    list->clear();
  }
  const std::vector<ListCacheEntry> entries = readListCache(db, connectionType);
  int chosen = -1;
  {
    const QSignalBlocker quiet(list);
    for (const ListCacheEntry& entry : entries) {
      if (connectionType == ConnectionKind::Access)
        list->addItem(entry.name, entry.itemData);
      else
        list->addItem(entry.name);
      if (entry.name == selected) chosen = list->count() - 1;
    }
    list->setCurrentIndex(-1);
  }
  // Selecting the stored entry is an edit like the user's.
  list->setCurrentIndex(chosen);
}

}  // namespace lorvane
