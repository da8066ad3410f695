// The older items' test helpers: a control that records the messages it is sent, and a
// connection over the recording serial library with the prompt scripted.
#pragma once

#include <gtest/gtest.h>

#include <QObject>
#include <QString>
#include <string>
#include <vector>

#include "dormant/items/DataMessages.h"
#include "tests/components/dormant/serlib/RecordingSerLibrary.h"
#include "dormant/items/TQylConnection.h"
#include "prompt/ScriptedPrompt.h"
#include "texts/FakeTexts.h"

struct Message {
  unsigned msg;
  intptr_t wParam;
  intptr_t lParam;
  bool operator==(const Message&) const = default;
};

class RecordingControl : public QObject, public TDataMessageReceiver {
 public:
  intptr_t Perform(unsigned msg, intptr_t wParam, intptr_t lParam) override {
    Messages.push_back({msg, wParam, lParam});
    return 0;
  }
  std::vector<Message> Messages;
};

inline intptr_t Param(const void* item) { return reinterpret_cast<intptr_t>(item); }

class RecordingConnection {
 public:
  explicit RecordingConnection(const char* dllName = "SerQylRecording.dll") {
    connection.SetLibraryFolder(QStringLiteral(QYL_SERLIB_DIR));
    connection.SetDllName(QString::fromLatin1(dllName));
  }

  // Loads the library; the journal then tells whether each call was made inside the lock.
  TRecordingSerLibrary* Library() {
    if (!connection.LoadDll()) return nullptr;
    auto* library = static_cast<TRecordingSerLibrary*>(connection.Object());
    library->LockProbe = [this] { return connection.Lock.HeldByCurrentThread(); };
    return library;
  }

  // The calls the library took since the last time, each checked to be made inside the lock.
  static std::vector<std::string> TakeCalls(TRecordingSerLibrary* library) {
    for (const TRecordingSerLibrary::Call& call : library->Journal)
      EXPECT_TRUE(call.locked) << call.text;
    std::vector<std::string> calls = library->Texts();
    library->Journal.clear();
    return calls;
  }

  qyl::ScriptedPrompt prompt;
  qyl::FakeTexts texts;
  TQylConnection connection;
};
