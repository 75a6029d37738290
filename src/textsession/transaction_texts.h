#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "base/mutex.h"
#include "textsession/transaction_text.h"
#include "textsession/transaction_update.h"

namespace pocketeye {

// The transaction texts of the cameras, one record per camera ID in order of arrival, under
// their own lock so that any thread may read them.
class CTransactionTexts {
 public:
  // Camera IDs come from the network; past this many cameras a new one is not recorded.
  static constexpr std::size_t kMaxRecords = 256;

  // False when the update named a new camera and the list is full.
  bool update(const TransactionUpdate& update, int64_t now);
  // Forgets every record.
  void clear();
  // Clears the text of every record whose display time has run out.
  void expire(int64_t now);
  // The first second at which expire will clear a text still shown; none while no text runs out.
  std::optional<int64_t> nextExpiry() const;
  std::vector<TransactionText> copy() const;
  std::optional<TransactionText> find(uint32_t cameraId) const;

 private:
  static bool expired(const TransactionText& record, int64_t now);
  static void takeCommonFields(TransactionText& record, const TransactionUpdate& update);
  void updateRecord(TransactionText& record, const TransactionUpdate& update, int64_t now)
      REQUIRES(mutex_);
  bool appendRecord(const TransactionUpdate& update, int64_t now) REQUIRES(mutex_);

  mutable Mutex mutex_;
  std::vector<TransactionText> records_ GUARDED_BY(mutex_);
};

}  // namespace pocketeye
