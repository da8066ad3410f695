// The texts the program shows, by their number in the language tables. The program installs its
// translator at start; tests install a FakeTexts. Without a source every text is empty.
#pragma once

#include <QString>

namespace qyl {

class TextSource {
 public:
  virtual ~TextSource() = default;
  virtual QString Text(int id) const = 0;
};

// The source in use: the one installed last, else one without texts.
const TextSource& Texts();
// Text `id` of the source in use.
inline QString Text(int id) { return Texts().Text(id); }
// Installs a source (not owned); null goes back to the one without texts.
void SetTextSource(const TextSource* source);

}  // namespace qyl
