/*
 * Looks up the test's own text first, so an unset 7 gives "text 7".
 */
#include "texts/FakeTexts.h"

namespace qyl {

FakeTexts::FakeTexts() { SetTextSource(this); }

FakeTexts::~FakeTexts() { SetTextSource(nullptr); }

QString FakeTexts::Text(int id) const { return texts_.value(id, QStringLiteral("text %1").arg(id)); }

}  // namespace qyl
