#include "store/KindRecords.h"

#include <gtest/gtest.h>

#include <utility>

#include "platform/Database.h"
#include "store/ItemRecordStore.h"
#include "support/ProjectCopy.h"

namespace lorvane {
namespace {

bool hasColumn(const std::vector<ColumnDefinition>& columns, const QString& name) {
  for (const ColumnDefinition& c : columns)
    if (c.name == name) return true;
  return false;
}

// A limit naming a column the table lacks would be skipped without a word
// when a file is brought into range.
TEST(KindRecords, LimitsNameOnlyColumnsOfTheKindsTable) {
  for (const KindRecord& kind : kindRecords()) {
    SCOPED_TRACE(itemKindName(kind.kind).toStdString());
    const std::vector<ColumnDefinition> columns = kind.columns();
    for (const ColumnLimit& limit : kind.limits()) EXPECT_TRUE(hasColumn(columns, limit.column)) << limit.column;
  }
}

// Every alternative of ItemValues is the values of the kind kindOf() names:
// written through that kind's row (only columns of its table) and read
// back, it is the same alternative and writes the same row again.
template <size_t... I>
void expectEachAlternativeRoundTrips(Database& db, std::index_sequence<I...>) {
  (
      [&db] {
        const ItemValues written{std::in_place_index<I>};
        const ItemKind kind = kindOf(written);
        SCOPED_TRACE(itemKindName(kind).toStdString());
        const KindRecord& record = kindRecord(kind);
        ASSERT_EQ(record.kind, kind);
        ASSERT_TRUE(record.read && record.write);
        for (const RecordUse use : {RecordUse::NewItem, RecordUse::ChangedItem}) {
          const RecordRow row = record.write(written, use);
          for (const QString& column : row.columns)
            EXPECT_TRUE(hasColumn(record.columns(), column)) << column.toStdString();
          const std::optional<ItemValues> read =
              readItemRecord(db, kind, insertRecord(db, kind, row), RecordReading::Strict);
          ASSERT_TRUE(read);
          EXPECT_EQ(read->index(), I);
          EXPECT_EQ(record.write(*read, use).columns, row.columns);
          EXPECT_EQ(record.write(*read, use).values, row.values);
        }
      }(),
      ...);
}

TEST(KindRecords, EachItemKindWritesAndReadsItsOwnValues) {
  test::ProjectCopy project;
  expectEachAlternativeRoundTrips(project.db, std::make_index_sequence<std::variant_size_v<ItemValues>>());
  // The label is no item: its record is read as LabelValues.
  EXPECT_FALSE(kindRecord(ItemKind::Label).read);
  EXPECT_FALSE(readItemRecord(project.db, ItemKind::Label, 1, RecordReading::Tolerant));
}

}  // namespace
}  // namespace lorvane
