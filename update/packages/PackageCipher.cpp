// Enciphers one plain file into a container under a fixed key block, so that the update packages
// the build makes for tests are the same bytes on every run.
//   qyl_package_cipher <plain file> <container>
#include "cipher/FileCipher.h"

#include <QFile>
#include <QSaveFile>

#include <cstdio>

namespace {

class TFixedKeyBlockSource final : public TKeyBlockSource {
 public:
  bool Fill(qyl::cipher::TKeyBlock& block) override {
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i * 37 + 11);
    return true;
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <plain file> <container>\n", argv[0]);
    return 2;
  }
  QFile plain(QString::fromLocal8Bit(argv[1]));
  if (!plain.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  QSaveFile container(QString::fromLocal8Bit(argv[2]));
  TFixedKeyBlockSource keys;
  if (!container.open(QIODevice::WriteOnly) || EncryptFileStream(&plain, &container, keys) != fcOk ||
      !container.commit()) {
    std::fprintf(stderr, "cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
