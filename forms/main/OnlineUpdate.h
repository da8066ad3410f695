// The hand-over to the on-line updater "OnLineUpdate", a program beside this one: it is started
// without arguments and, once it listens on the local socket "quorin-updater-" + its process id,
// is sent the product, language, proxy and picture records; then this program ends. The records
// go only to the process started, checked by the socket's peer credentials, and are never logged.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

// The proxy settings the updater reaches the update server through.
struct TProxyInfo {
  uint8_t Passive = 0;
  uint8_t UseProxy = 0;
  QString ProxyName;
  int32_t ProxyPort = 0;
};

namespace qyl::forms {

// Results of LaunchOnlineUpdate.
enum THandOverResult : int {
  hoDone = 0,
  hoNoProductFile = 1,     // "product.ini" missing or unreadable
  hoMissingKey = 2,        // a key of the product missing
  hoOtherProduct = 3,      // another product's name, or no version
  hoStartFailed = 4,
  hoNotListening = 5,      // no socket within 5000 ms; the updater was ended
  hoPeerRefused = 6,       // the socket's peer is not the updater started, or took no records
};

// The installed product as the build describes it in "product.ini" beside the program.
struct TProductInfo {
  QString Code;
  QString Name;
  QString Version;
  QString UpdateHost;
};

struct THandOverRequest {
  QString ProductName;
  QString ProgramFile;
  QString ProgramFolder;  // ends in "/"
  QString LanguageName;
  int LoginId = 0;        // the "LOGIN" block among the program's resources
  std::optional<TProxyInfo> Proxy;
  bool FirstPicture = false;
  bool SecondPicture = false;
};

// Reads the product file; hoDone, hoNoProductFile or hoMissingKey.
int ReadProductInfo(const QString& fileName, TProductInfo& product);

// The records of the hand-over in their order: each its kind and its size as 32-bit
// little-endian numbers, then its bytes; texts in UTF-8 with their ending zero byte.
QByteArray HandOverRecords(const THandOverRequest& request, const TProductInfo& product);

int LaunchOnlineUpdate(const THandOverRequest& request);

}  // namespace qyl::forms
