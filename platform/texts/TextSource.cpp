/*
 * Holds the installed source as a bare pointer, so a source must be uninstalled before it is
 * destroyed.
 */
#include "texts/TextSource.h"

namespace qyl {
namespace {

class NoTexts final : public TextSource {
 public:
  QString Text(int) const override { return {}; }
};

const TextSource* installed = nullptr;

}  // namespace

const TextSource& Texts() {
  static const NoTexts none;
  return installed ? *installed : none;
}

void SetTextSource(const TextSource* source) { installed = source; }

}  // namespace qyl
