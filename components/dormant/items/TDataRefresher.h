// The polling component of the older items: clients (packets, or controls and items registered
// by hand) are registered under a key and element index with an interval; its thread has each
// due key read once on the main thread and handed to every due client of that key. Controls
// receive WM_DATAAVAILABLE, items UpdateData.
#pragma once

#include <QObject>
#include <memory>

#include "dormant/items/TRefreshThread.h"

class TDataRefresher : public QObject {
  Q_OBJECT

 public:
  explicit TDataRefresher(QObject* owner = nullptr);
  ~TDataRefresher() override;

  TQylConnection* Connection() const { return thread_->Connection(); }
  void SetConnection(TQylConnection* connection) { thread_->SetConnection(connection); }
  int SleepTime() const { return thread_->SleepTime(); }
  void SetSleepTime(int ms) { thread_->SetSleepTime(ms); }  // values of 0 or less ignored
  TThreadPriority Priority() const { return thread_->Priority(); }
  void SetPriority(TThreadPriority priority) { thread_->SetPriority(priority); }
  // Nothing is polled until enabled. The answer is the flag itself: no events are processed.
  bool GetEnabled() const { return thread_->Enabled(); }
  void SetEnabled(bool on) { thread_->SetEnabled(on); }

  // 1 when registered, 0 for an interval of 0 or less.
  int AddRefresh(QObject* client, int interval, uint32_t key, int index = -1) {
    return thread_->AddRefresh(client, interval, key, index);
  }
  void RemoveRefresh(QObject* client, uint32_t key, int index = -1) {
    thread_->RemoveRefresh(client, key, index);
  }
  void SuspendRefresh(QObject* client, uint32_t key, int index = -1) {
    thread_->SuspendRefresh(client, key, index);
  }
  void ResumeRefresh(QObject* client, uint32_t key, int index = -1) {
    thread_->ResumeRefresh(client, key, index);
  }
  void RemoveAll() { thread_->RemoveAll(); }
  void ReloadAll() { thread_->ReloadAll(); }

  TRefreshThread* Thread() const { return thread_.get(); }

 private:
  std::unique_ptr<TRefreshThread> thread_;
};
