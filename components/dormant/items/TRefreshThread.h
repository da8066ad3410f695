// The refresh thread of TDataRefresher: a worker that sleeps SleepTime (interruptibly) and then
// has the main thread run PollRefreshes by a queued call, waiting until it ran or the thread
// stops. Each poll tells the worker when its first client is next due, so that the worker sleeps
// on past passes that would find nothing to do. The keys and their clients live on the main
// thread; the worker touches only the flags, which its mutex guards.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "dormant/items/TQylConnection.h"

enum TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };

// Bytes a packet read may deliver, from a packet's own read and from the poll alike.
constexpr int32_t kPacketRoom = 251;

struct RefreshClient {
  bool Active = true;
  std::optional<uint64_t> LastTick;  // none until the client is first served
  int Interval = 0;                  // ms
  QPointer<QObject> Client;
};

// One polled key. The buffer holds 64 values, or the key's column count when that is more; a
// packet's is [32-bit length][bytes].
struct REFRESH_ELEMENT {
  uint32_t Key = 0;
  int Index = -1;  // element index, -1 for the whole item
  std::vector<int32_t> Buffer;
  int BufferWords = 1;
  std::vector<RefreshClient> Clients;
};

class TRefreshThread : public QObject {
  Q_OBJECT

 public:
  // Starts the worker, disabled; the sleep is at least 20 ms.
  explicit TRefreshThread(int sleepTime, TThreadPriority priority);
  ~TRefreshThread() override;  // Stop
  TRefreshThread(const TRefreshThread&) = delete;
  TRefreshThread& operator=(const TRefreshThread&) = delete;

  bool Enabled() const;
  void SetEnabled(bool on);
  int SleepTime() const;
  void SetSleepTime(int ms);  // any value above 0
  TThreadPriority Priority() const;
  void SetPriority(TThreadPriority priority);
  TQylConnection* Connection() const { return connection_; }
  void SetConnection(TQylConnection* connection) { connection_ = connection; }
  bool ForceAll = false;

  int AddRefresh(QObject* client, int interval, uint32_t key, int index);
  void RemoveRefresh(QObject* client, uint32_t key, int index);
  void SuspendRefresh(QObject* client, uint32_t key, int index);
  void ResumeRefresh(QObject* client, uint32_t key, int index);
  void RemoveAll() { elements_.clear(); }
  void ReloadAll();  // every client served now, whatever its interval and state
  const std::vector<std::shared_ptr<REFRESH_ELEMENT>>& Elements() const { return elements_; }

  // One pass over the keys (main thread): each key with a due client is read once and handed
  // to every due client.
  void PollRefreshes();
  // Whether the worker has queued a poll that has not run yet.
  bool PollQueued() const;
  // Ends the worker: no poll runs afterwards, a queued one included.
  void Stop();

 private:
  using SteadyClock = std::chrono::steady_clock;
  using Moment = SteadyClock::time_point;

  Q_INVOKABLE void RunQueuedPoll();
  void Execute();
  void ApplyPriority(TThreadPriority priority);
  bool ReadElement(REFRESH_ELEMENT& element);
  // Milliseconds from `now` until the first active client is due; none without active clients.
  std::optional<uint64_t> MsUntilDue(uint64_t now) const;
  // Tells the worker when a pass can next find a due client (none: only after a registration).
  void PublishNextDue(std::optional<uint64_t> msFromNow);
  // When the worker's next pass is due, given when its sleep began (mutex held).
  std::optional<Moment> PassMoment(Moment sleptFrom) const;
  std::shared_ptr<REFRESH_ELEMENT> FindElement(uint32_t key, int index) const;
  RefreshClient* FindClient(QObject* client, uint32_t key, int index) const;

  QPointer<TQylConnection> connection_;
  std::vector<std::shared_ptr<REFRESH_ELEMENT>> elements_;

  mutable std::mutex mutex_;  // guards the flags below
  std::condition_variable changed_;
  bool enabled_ = false;
  bool stopping_ = false;
  bool pollQueued_ = false;
  // When a pass can next find a due client; none while no client is active. The due ticks come
  // from the program's clock, the sleep from the system's: with the system clock installed they
  // agree, and under a test's clock a pass at worst finds nothing due.
  std::optional<Moment> nextDue_ = Moment::min();
  int sleepTime_;
  TThreadPriority priority_;
  std::thread worker_;
};
