/*
 * Tests the label properties dialog, which sets how many copies of each label print and the
 * label's shape. The copies can be a fixed number or a value read from a data column. The fixture
 * wraps a label surface and an outline mask in LabelControls. Its callback records each write as
 * text, so tests can check that OK writes exactly one step and that Cancel or a refused entry
 * writes none. The tests also check the caption of the fixed-count option, validation on OK, and
 * how a missing column is handled.
 */
#include "dialogs/LabelPropertiesDialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "DialogFixture.h"
#include "items/LabelSurface.h"
#include "items/LabelOutline.h"

namespace lorvane {
namespace {

// These are the expected captions of the fixed-count option. The singular caption appears only
// when the copies box holds exactly "1".
const char* const kCopies = "Print              Copies of Each Label";
const char* const kCopy = "Print              Copy of Each Label";

class LabelDialogTest : public test::DialogFixture {
 protected:
  // Every test starts from a fixed count of "1" and sharp corners on both label and mask. Sharp
  // corners reads back as shape 2, which the Cancel and refused-OK checks expect.
  void SetUp() override {
    DialogFixture::SetUp();
    label.setCopiesSource(CopiesSource::FixedCount);
    label.setCopiesValue("1");
    label.setLabelShape(LabelShapeKind::SharpCorners);
    mask.setLabelShape(LabelShapeKind::SharpCorners);
  }
  std::unique_ptr<LabelPropertiesDialog> open() {
    auto target = std::make_unique<LabelControls<LabelSurface, LabelOutline>>(
        label, &mask, [this](LabelSurface& item, int locked, const QString& description) {
          recorded << QString("%1 %2 %3").arg(&item == &label ? "label" : "other").arg(locked).arg(description);
        });
    return std::make_unique<LabelPropertiesDialog>(std::move(target), nullptr, services);
  }
  LabelSurface label;
  LabelOutline mask;
  QStringList recorded;
};

TEST_F(LabelDialogTest, TheOptionCaptionFollowsTheNumber) {
  auto d = open();
  const struct {
    const char* typed;
    const char* caption;
  } cases[] = {{"1", kCopy}, {"2", kCopies}, {"01", kCopies}, {"", kCopies}, {"1", kCopy}};
  for (const auto& c : cases) {
    d->copiesBox()->setText(c.typed);
    EXPECT_EQ(d->fixedCopiesButton()->text(), c.caption) << c.typed;
  }
  // What the box keeps is what prints: a grouped number would print once.
  for (const char* typed : {"", "1,000", "x"}) {
    d->copiesBox()->setText(typed);
    // Settling replaces empty, grouped or non-numeric text with "1".
    d->settleCopiesText();
    EXPECT_EQ(d->copiesBox()->text(), "1") << typed;
  }

  // A stored number longer than can be typed comes back whole.
  label.setCopiesValue("12345");
  EXPECT_EQ(open()->copiesBox()->text(), "12345");
}

TEST_F(LabelDialogTest, OkChecksTheNumberAndWritesOneStep) {
  const struct {
    const char* typed;
    const char* stored;  // nullptr: refused
  } cases[] = {{"0", nullptr}, {"-3", nullptr}, {"abc", nullptr}, {"2.5", "2.5"}, {"007", "7"}};
  for (const auto& c : cases) {
    recorded.clear();
    recorder.messages.clear();
    auto d = open();
    // Shape index 3 is stored as shape 4 on both label and mask when OK succeeds.
    d->shapeBox()->setCurrentIndex(3);
    d->copiesBox()->setText(c.typed);
    d->okButton()->click();
    if (!c.stored) {
      EXPECT_EQ(recorder.lastText(), "Please enter a valid \"Number of Copies\" value") << c.typed;
      EXPECT_TRUE(recorded.isEmpty());
      EXPECT_EQ(label.LabelShape(), 2);
      continue;
    }
    EXPECT_TRUE(recorder.messages.empty()) << c.typed;
    EXPECT_EQ(label.copiesSource(), CopiesSource::FixedCount);
    EXPECT_EQ(label.copiesValue(), c.stored);
    EXPECT_EQ(label.LabelShape(), 4);
    EXPECT_EQ(mask.LabelShape(), 4);
    // One recorded step covers the whole edit, with locked value -999 and the description "Apply
    // Properties".
    EXPECT_EQ(recorded, QStringList({"label -999 Apply Properties"}));
    EXPECT_TRUE(d->isHidden());
    // The label outlives each dialog, so its shape is reset before the next case.
    label.setLabelShape(LabelShapeKind::SharpCorners);
  }
}

TEST_F(LabelDialogTest, CancelWritesNothing) {
  auto d = open();
  d->copiesBox()->setText("5");
  d->shapeBox()->setCurrentIndex(2);
  d->cancelButton()->click();
  EXPECT_EQ(label.copiesValue(), "1");
  EXPECT_EQ(label.LabelShape(), 2);
  EXPECT_TRUE(recorded.isEmpty());
}

TEST_F(LabelDialogTest, CopiesFromAColumn) {
  importRows({"Qty", "Name"}, {{"3", "a"}});
  label.setCopiesSource(CopiesSource::DataColumn);
  label.setCopiesValue("Qty");
  auto d = open();
  EXPECT_TRUE(d->columnCopiesButton()->isChecked());
  // With a column source, the copies box is disabled and holds "1", which is why the caption is
  // singular.
  EXPECT_EQ(d->copiesBox()->text(), "1");
  EXPECT_FALSE(d->copiesBox()->isEnabled());
  EXPECT_EQ(d->fixedCopiesButton()->text(), kCopy);
  EXPECT_TRUE(d->fieldBox()->isEnabled());
  EXPECT_EQ(d->fieldBox()->currentText(), "Qty");
  EXPECT_EQ(d->shapeBox()->currentText(), "Sharp Corners");

  // In this list, index 2 is the "Name" column.
  d->fieldBox()->setCurrentIndex(2);
  d->okButton()->click();
  EXPECT_EQ(label.copiesSource(), CopiesSource::DataColumn);
  EXPECT_EQ(label.copiesValue(), "Name");
  EXPECT_EQ(recorded.size(), 1);
}

TEST_F(LabelDialogTest, AColumnThatIsGoneOrNoDataAsksForOne) {
  label.setCopiesSource(CopiesSource::DataColumn);
  label.setCopiesValue("Gone");
  auto d = open();
  // A stored column that no longer exists leaves the field box empty and offers no connection.
  EXPECT_EQ(d->fieldBox()->count(), 0);
  EXPECT_EQ(connectionOffers, 0);
  d->okButton()->click();
  EXPECT_EQ(recorder.lastText(), "Please select a Field to Use for the Number of Copies");
  EXPECT_TRUE(recorded.isEmpty());

  // Back to a fixed number; without a shape OK asks for one.
  label.setLabelShape(LabelShapeKind{0});
  auto e = open();
  e->fixedCopiesButton()->setChecked(true);
  EXPECT_FALSE(e->fieldBox()->isEnabled());
  EXPECT_EQ(e->copiesBox()->text(), "1");
  e->okButton()->click();
  EXPECT_EQ(recorder.lastText(), "Please select a Label Shape.");
  EXPECT_TRUE(recorded.isEmpty());
}

}  // namespace
}  // namespace lorvane
