#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include "store/EditHistory.h"

namespace lorvane::test {

// Stands in for the designer: follows an edit history through its signals,
// connected the way the designer connects itself, and logs what it was told
// in order.
class FakeView : public QObject {
 public:
  explicit FakeView(EditHistory& history) {
    connect(&history, &EditHistory::entryRemoved, this,
            [this](long entryId) { calls << QString("entryRemoved %1").arg(entryId); });
    connect(&history, &EditHistory::snapshotRecorded, this,
            [this](long group) { calls << QString("snapshotRecorded %1").arg(group); });
    connect(&history, &EditHistory::bookmarkMoved, this,
            [this](long group) { calls << QString("bookmarkMoved %1").arg(group); });
  }

  QStringList calls;
};

}  // namespace lorvane::test
