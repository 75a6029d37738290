#include "textsession/transaction_texts.h"

#include <gtest/gtest.h>

#include <string>

namespace pocketeye {
namespace {

TransactionUpdate completeText(uint32_t camera, std::string text, int32_t displayTimeout = 0) {
  TransactionUpdate update;
  update.cameraId = camera;
  update.text = std::move(text);
  update.displayTimeout = displayTimeout;
  return update;
}

TransactionUpdate incompleteText(uint32_t camera, std::string text, int32_t displayTimeout = 0) {
  TransactionUpdate update = completeText(camera, std::move(text), displayTimeout);
  update.completeTransaction = 0;
  return update;
}

TEST(TransactionUpdateTest, ReadsEveryHeaderAndKeepsDefaultsForMissingOnes) {
  const TransactionUpdate defaults = TransactionUpdate::fromMessage("Other: 1\r\n\r\n", "body");
  EXPECT_EQ(defaults.cameraId, 0u);
  EXPECT_EQ(defaults.completeTransaction, 1u);
  EXPECT_EQ(defaults.useDefaultRect, 1u);
  EXPECT_EQ(defaults.displayTimeout, 0);
  EXPECT_EQ(defaults.text, "body");

  const TransactionUpdate full = TransactionUpdate::fromMessage(
      "PosID: 4\r\nCameraID: 7\r\nDisplayTimeout: -3\r\nCompleteTransaction: 0\r\n"
      "UseDefaultRect: 0\r\nTop: 10\r\nBottom: 20\r\nLeft: -30\r\nRight: 40\r\n"
      "Codepage: 1252\r\n\r\n",
      "");
  EXPECT_EQ(full.posId, 4u);
  EXPECT_EQ(full.cameraId, 7u);
  EXPECT_EQ(full.displayTimeout, -3);
  EXPECT_FALSE(full.isComplete());
  EXPECT_EQ(full.useDefaultRect, 0u);
  EXPECT_EQ(full.top, 10);
  EXPECT_EQ(full.bottom, 20);
  EXPECT_EQ(full.left, -30);
  EXPECT_EQ(full.right, 40);
  EXPECT_EQ(full.codePage, 1252u);
}

TEST(TransactionTextsTest, CountsCarriageReturnLineFeedSeparatedLines) {
  const std::pair<std::string, int32_t> cases[] = {
      {"", 1}, {"one", 1}, {"one\r\ntwo", 2}, {"one\ntwo", 1}, {"one\r\n", 2}, {"\r\n\r\n", 3}};
  for (const auto& [text, lines] : cases) {
    CTransactionTexts texts;
    texts.update(completeText(1, text), 0);
    EXPECT_EQ(texts.copy().at(0).lineCount, lines) << text;
  }
}

TEST(TransactionTextsTest, DisplayTimeExpiresOnlyAfterItHasFullyPassed) {
  struct Case {
    int32_t displayTimeout;
    int64_t age;
    bool cleared;
  };
  const Case cases[] = {{10, 10, false}, {10, 11, true}, {0, 1000, false}, {-1, 1000, false}};
  for (const Case& c : cases) {
    CTransactionTexts texts;
    texts.update(completeText(1, "shown", c.displayTimeout), 100);
    texts.expire(100 + c.age);
    EXPECT_EQ(texts.copy().at(0).text.empty(), c.cleared)
        << c.displayTimeout << " s after " << c.age << " s";
  }
}

TEST(TransactionTextsTest, TheNextExpiryIsTheFirstSecondThatClearsAShownText) {
  CTransactionTexts texts;
  EXPECT_FALSE(texts.nextExpiry());
  texts.update(completeText(1, "later", 30), 100);
  texts.update(completeText(2, "sooner", 10), 105);
  texts.update(completeText(3, "for good", 0), 100);
  texts.update(incompleteText(4, "never shown", 5), 100);
  ASSERT_EQ(texts.nextExpiry(), 116);
  texts.expire(115);
  EXPECT_EQ(texts.copy().at(1).text, "sooner");
  texts.expire(116);
  EXPECT_EQ(texts.copy().at(1).text, "");
  EXPECT_EQ(texts.nextExpiry(), 131) << "a cleared text is not due again";
  texts.expire(131);
  EXPECT_FALSE(texts.nextExpiry());
}

TEST(TransactionTextsTest, IncompleteTransactionAfterExpiryClearsAndIsNotStored) {
  CTransactionTexts texts;
  texts.update(completeText(1, "shown", 10), 100);
  texts.update(incompleteText(1, "in time", 10), 110);
  EXPECT_EQ(texts.copy().at(0).text, "in time");

  // The display time of the record counts, not the one the late message brings.
  texts.update(incompleteText(1, "too late", 0), 111);
  TransactionText record = texts.copy().at(0);
  EXPECT_EQ(record.text, "");
  EXPECT_FALSE(record.complete);
  EXPECT_EQ(record.displayTimeout, 0);

  texts.update(completeText(1, "next", 10), 200);
  record = texts.copy().at(0);
  EXPECT_EQ(record.text, "next");
  EXPECT_TRUE(record.complete);
  EXPECT_EQ(record.shownSince, 200);
}

TEST(TransactionTextsTest, ATransactionNeverShownDoesNotExpire) {
  CTransactionTexts texts;
  texts.update(incompleteText(1, "first part", 5), 100);
  texts.expire(1000);
  texts.update(incompleteText(1, "second part", 5), 1000);
  const TransactionText record = texts.copy().at(0);
  EXPECT_EQ(record.text, "second part");
  EXPECT_FALSE(record.shownSince);
}

TEST(TransactionTextsTest, KeepsOneRecordPerCameraUpToTheLimit) {
  CTransactionTexts texts;
  for (uint32_t camera = 0; camera < CTransactionTexts::kMaxRecords; ++camera) {
    ASSERT_TRUE(texts.update(completeText(camera, "text"), 0)) << camera;
  }
  EXPECT_FALSE(texts.update(completeText(CTransactionTexts::kMaxRecords, "one too many"), 0));
  EXPECT_TRUE(texts.update(completeText(3, "known camera"), 0));
  const auto records = texts.copy();
  ASSERT_EQ(records.size(), CTransactionTexts::kMaxRecords);
  EXPECT_EQ(records[3].cameraId, 3u);
  EXPECT_EQ(records[3].text, "known camera");
  EXPECT_EQ(texts.find(3)->text, "known camera");
  EXPECT_FALSE(texts.find(CTransactionTexts::kMaxRecords));
}

}  // namespace
}  // namespace pocketeye
