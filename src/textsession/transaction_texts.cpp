#include "textsession/transaction_texts.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "base/mutex_lock.h"

namespace pocketeye {

namespace {

constexpr std::string_view kLineBreak = "\r\n";

int32_t lineCountOf(std::string_view text) {
  int32_t lines = 1;
  for (auto at = text.find(kLineBreak); at != std::string_view::npos;
       at = text.find(kLineBreak, at + kLineBreak.size())) {
    ++lines;
  }
  return lines;
}

}  // namespace

bool CTransactionTexts::update(const TransactionUpdate& update, int64_t now) {
  MutexLock lock(mutex_);
  const auto found = std::ranges::find(records_, update.cameraId, &TransactionText::cameraId);
  if (found == records_.end()) return appendRecord(update, now);
  updateRecord(*found, update, now);
  return true;
}

void CTransactionTexts::clear() {
  MutexLock lock(mutex_);
  records_.clear();
}

void CTransactionTexts::expire(int64_t now) {
  MutexLock lock(mutex_);
  for (auto& record : records_) {
    if (expired(record, now)) record.text.clear();
  }
}

std::optional<int64_t> CTransactionTexts::nextExpiry() const {
  MutexLock lock(mutex_);
  std::optional<int64_t> first;
  for (const auto& record : records_) {
    if (record.text.empty() || record.displayTimeout <= 0 || !record.shownSince) continue;
    const int64_t at = *record.shownSince + record.displayTimeout + 1;
    if (!first || at < *first) first = at;
  }
  return first;
}

std::vector<TransactionText> CTransactionTexts::copy() const {
  MutexLock lock(mutex_);
  return records_;
}

std::optional<TransactionText> CTransactionTexts::find(uint32_t cameraId) const {
  MutexLock lock(mutex_);
  const auto found = std::ranges::find(records_, cameraId, &TransactionText::cameraId);
  if (found == records_.end()) return std::nullopt;
  return *found;
}

// A record that was never shown has no age and does not expire.
bool CTransactionTexts::expired(const TransactionText& record, int64_t now) {
  return record.displayTimeout > 0 && record.shownSince &&
         now - *record.shownSince > record.displayTimeout;
}

void CTransactionTexts::takeCommonFields(TransactionText& record, const TransactionUpdate& update) {
  record.lineCount = lineCountOf(record.text);
  record.displayTimeout = update.displayTimeout;
  record.useDefaultRect = static_cast<int32_t>(update.useDefaultRect);
  record.top = update.top;
  record.bottom = update.bottom;
  record.left = update.left;
  record.right = update.right;
}

void CTransactionTexts::updateRecord(TransactionText& record, const TransactionUpdate& update,
                                     int64_t now) {
  record.posId = update.posId;
  record.codePage = update.codePage;
  if (update.isComplete()) {
    record.complete = true;
    record.shownSince = now;
    record.text = update.text;
  } else {
    record.complete = false;
    // The display time of the last transaction counts, not the one this message brings.
    if (expired(record, now)) {
      record.text.clear();
    } else {
      record.text = update.text;
    }
  }
  takeCommonFields(record, update);
}

bool CTransactionTexts::appendRecord(const TransactionUpdate& update, int64_t now) {
  if (records_.size() >= kMaxRecords) return false;
  TransactionText record;
  record.posId = update.posId;
  record.cameraId = update.cameraId;
  record.codePage = update.codePage;
  record.text = update.text;
  record.complete = update.isComplete();
  if (record.complete) record.shownSince = now;
  takeCommonFields(record, update);
  records_.push_back(std::move(record));
  return true;
}

}  // namespace pocketeye
