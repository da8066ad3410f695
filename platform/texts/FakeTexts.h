// A text source for tests: text n reads "text n" unless the test sets another. Installs itself
// for its lifetime.
#pragma once

#include <QHash>

#include "texts/TextSource.h"

namespace qyl {

class FakeTexts final : public TextSource {
 public:
  FakeTexts();
  ~FakeTexts() override;
  FakeTexts(const FakeTexts&) = delete;
  FakeTexts& operator=(const FakeTexts&) = delete;

  QString Text(int id) const override;
  void Set(int id, const QString& text) { texts_.insert(id, text); }

 private:
  QHash<int, QString> texts_;
};

}  // namespace qyl
