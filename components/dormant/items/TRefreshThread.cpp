/*
 * Polls device keys periodically on the main thread, paced by a worker that does no device access
 * itself. The worker sleeps, queues RunQueuedPoll and waits for it, so at most one poll is
 * pending. PollRefreshes reads the due keys, delivers the buffers and publishes the next due
 * moment, from which the worker computes its next sleep. The element list has no lock and belongs
 * to the main thread; the flags and nextDue_ are shared under mutex_.
 */
#include "dormant/items/TRefreshThread.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "dormant/items/DataMessages.h"
#include "dormant/items/TQylSerialData.h"
#include "clock/Clock.h"

namespace {

// Applies to the constructor's argument alone; SetSleepTime accepts shorter sleeps.
constexpr int kMinInitialSleep = 20;
// 64 words are 256 bytes, which hold a packet's 4-byte length and its 251 bytes of room.
constexpr int kBufferWords = 64;

// The worker's nice value: lower priorities yield the processor, the others keep the default.
int NiceValue(TThreadPriority priority) {
  switch (priority) {
    case tpIdle: return 19;
    case tpLowest: return 10;
    case tpLower: return 5;
    default: return 0;
  }
}

}  // namespace

TRefreshThread::TRefreshThread(int sleepTime, TThreadPriority priority)
    : sleepTime_(std::max(sleepTime, kMinInitialSleep)), priority_(priority) {
  // Started in the body, once the mutex, the condition and the flags that Execute uses are
  // constructed.
  worker_ = std::thread([this] { Execute(); });
}

TRefreshThread::~TRefreshThread() { Stop(); }

// ---- flags ----

bool TRefreshThread::Enabled() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return enabled_;
}

void TRefreshThread::SetEnabled(bool on) {
  std::lock_guard<std::mutex> lock(mutex_);
  enabled_ = on;
  changed_.notify_all();
}

int TRefreshThread::SleepTime() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return sleepTime_;
}

void TRefreshThread::SetSleepTime(int ms) {
  if (ms <= 0) return;
  std::lock_guard<std::mutex> lock(mutex_);
  // The worker is not woken: a sleep in progress keeps its old end unless something else wakes it,
  // and then the new time counts.
  sleepTime_ = ms;
}

TThreadPriority TRefreshThread::Priority() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return priority_;
}

void TRefreshThread::SetPriority(TThreadPriority priority) {
  std::lock_guard<std::mutex> lock(mutex_);
  priority_ = priority;
  changed_.notify_all();
}

// ---- the worker ----

void TRefreshThread::ApplyPriority(TThreadPriority priority) {
  // On Linux a thread id given with PRIO_PROCESS affects that thread alone, so this has to run on
  // the worker.
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), NiceValue(priority));
}

void TRefreshThread::Execute() {
  std::unique_lock<std::mutex> lock(mutex_);
  std::optional<TThreadPriority> applied;
  while (!stopping_) {
    // The empty optional differs from every priority, so the first round applies one too.
    if (applied != priority_) {
      applied = priority_;
      ApplyPriority(priority_);
    }
    if (!enabled_) {
      changed_.wait(lock);  // until enabled, stopped or given another priority
      continue;
    }
    // Sleep SleepTime, and on until a client can be due: the passes in between would find
    // nothing to do. A client added or resumed meanwhile cuts the sleep short.
    const Moment sleptFrom = SteadyClock::now();
    while (!stopping_) {
      // Worked out again after each wake-up, since a registration may have moved nextDue_; this
      // also absorbs spurious wake-ups.
      const std::optional<Moment> wake = PassMoment(sleptFrom);
      if (!wake)
        changed_.wait(lock);
      else if (SteadyClock::now() < *wake)
        changed_.wait_until(lock, *wake);
      else
        break;
    }
    if (stopping_) break;
    // The refresh may have been disabled during the sleep.
    if (!enabled_) continue;
    // Set before queuing and with the mutex held, so the poll cannot clear the flag before the
    // wait below begins.
    pollQueued_ = true;
    // By name: the queued call is then made and taken apart wholly inside Qt.
    QMetaObject::invokeMethod(this, "RunQueuedPoll", Qt::QueuedConnection);
    // Stop must end this wait as well: it blocks the main thread in join, where the queued poll
    // could not run.
    changed_.wait(lock, [this] { return !pollQueued_ || stopping_; });
  }
}

std::optional<TRefreshThread::Moment> TRefreshThread::PassMoment(Moment sleptFrom) const {
  if (!nextDue_) return std::nullopt;
  // With a 20 ms sleep, a client due in 5 ms is polled after 20 ms and one due in 51 ms after 51
  // ms.
  return std::max(sleptFrom + std::chrono::milliseconds(sleepTime_), *nextDue_);
}

void TRefreshThread::RunQueuedPoll() {
  // Runs without the mutex, which PollRefreshes takes itself and which is not recursive. The flag
  // is cleared afterwards, so the worker resumes with the new due moment already published.
  PollRefreshes();
  std::lock_guard<std::mutex> lock(mutex_);
  pollQueued_ = false;
  changed_.notify_all();
}

bool TRefreshThread::PollQueued() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return pollQueued_;
}

void TRefreshThread::Stop() {
  elements_.clear();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    changed_.notify_all();
  }
  // Joined outside the locked block, because the worker needs the mutex to leave its wait. The
  // joinable test lets the destructor call Stop a second time.
  if (worker_.joinable()) worker_.join();
}

// ---- registration (main thread) ----

std::shared_ptr<REFRESH_ELEMENT> TRefreshThread::FindElement(uint32_t key, int index) const {
  for (const std::shared_ptr<REFRESH_ELEMENT>& element : elements_)
    if (element->Key == key && element->Index == index) return element;
  return nullptr;
}

// The pointer leads into the element's client vector, so it must not be kept across adding or
// removing a client.
RefreshClient* TRefreshThread::FindClient(QObject* client, uint32_t key, int index) const {
  const std::shared_ptr<REFRESH_ELEMENT> element = FindElement(key, index);
  if (!element) return nullptr;
  for (RefreshClient& entry : element->Clients)
    if (entry.Client == client) return &entry;
  return nullptr;
}

int TRefreshThread::AddRefresh(QObject* client, int interval, uint32_t key, int index) {
  if (interval <= 0) return 0;
  // May come before the client is stored: the poll runs on this same thread and cannot start until
  // this method returns.
  PublishNextDue(0);
  if (RefreshClient* known = FindClient(client, key, index)) {
    // Registering again makes the client due at the next pass with the new interval, but a
    // suspended client stays suspended.
    known->LastTick.reset();
    known->Interval = interval;
    return 1;
  }
  std::shared_ptr<REFRESH_ELEMENT> element = FindElement(key, index);
  if (!element) {
    element = std::make_shared<REFRESH_ELEMENT>();
    element->Key = key;
    element->Index = index;
    const bool wide = (key & (qyl::serkey::kArray | qyl::serkey::kPacket)) != 0;
    // An array of 100 columns gets 100 words, one of 10 columns gets 64, a plain number 1.
    element->BufferWords = wide ? std::max(kBufferWords, qyl::serkey::Columns(key)) : 1;
    element->Buffer.assign(static_cast<size_t>(element->BufferWords), 0);
    elements_.push_back(element);
  }
  element->Clients.push_back({true, std::nullopt, interval, client});
  return 1;
}

void TRefreshThread::RemoveRefresh(QObject* client, uint32_t key, int index) {
  const std::shared_ptr<REFRESH_ELEMENT> element = FindElement(key, index);
  if (!element) return;
  std::erase_if(element->Clients, [client](const RefreshClient& entry) { return entry.Client == client; });
  // Without clients the key is no longer read. A pass in progress holds its own shared pointer, so
  // the element outlives this erase.
  if (element->Clients.empty()) std::erase(elements_, element);
}

void TRefreshThread::SuspendRefresh(QObject* client, uint32_t key, int index) {
  // LastTick is kept, so a client resumed after more than its interval is due at once.
  if (RefreshClient* entry = FindClient(client, key, index)) entry->Active = false;
}

void TRefreshThread::ResumeRefresh(QObject* client, uint32_t key, int index) {
  if (RefreshClient* entry = FindClient(client, key, index)) {
    entry->Active = true;
    PublishNextDue(0);
  }
}

void TRefreshThread::ReloadAll() {
  ForceAll = true;
  // Runs before returning, but still does nothing while the refresh is disabled or the library is
  // not connected.
  PollRefreshes();
  ForceAll = false;
}

// ---- polling (main thread) ----

std::optional<uint64_t> TRefreshThread::MsUntilDue(uint64_t now) const {
  std::optional<uint64_t> until;
  for (const std::shared_ptr<REFRESH_ELEMENT>& element : elements_)
    for (const RefreshClient& entry : element->Clients) {
      if (!entry.Active) continue;
      // The extra 1 matches the strict comparison in PollRefreshes: served at 1000 with interval
      // 50, a client is due at 1051, so 31 ms remain at 1020. One not yet served gives 0.
      const uint64_t dueAt = entry.LastTick ? *entry.LastTick + entry.Interval + 1 : 0;
      until = std::min(until.value_or(UINT64_MAX), dueAt > now ? dueAt - now : 0);
    }
  return until;
}

void TRefreshThread::PublishNextDue(std::optional<uint64_t> msFromNow) {
  std::optional<Moment> due;
  if (msFromNow) due = SteadyClock::now() + std::chrono::milliseconds(*msFromNow);
  std::lock_guard<std::mutex> lock(mutex_);
  // Only an earlier moment has to cut the worker's sleep short; a later one waits its turn.
  const bool earlier = due && (!nextDue_ || *due < *nextDue_);
  nextDue_ = due;
  if (earlier) changed_.notify_all();
}

bool TRefreshThread::ReadElement(REFRESH_ELEMENT& element) {
  TSerInterface* library = connection_->Object();
  int32_t* buffer = element.Buffer.data();
  if (element.Key & qyl::serkey::kPacket) {
    int32_t length = kPacketRoom;
    // The bytes go in from the second word on, leaving the first for the length. The length passes
    // the room in and the delivered count out, and a count outside 0 to 251 fails the read.
    if (!library->ReadPacket(element.Key, reinterpret_cast<uint8_t*>(buffer + 1), &length) ||
        length < 0 || length > kPacketRoom)
      return false;
    buffer[0] = length;
    return true;
  }
  if (element.Index < 0) return library->ReadData(element.Key, buffer);
  return library->ReadElement(element.Key, buffer, element.Index);
}

void TRefreshThread::PollRefreshes() {
  if (!Enabled() || !connection_ || !connection_->IsLoaded() ||
      connection_->Object()->IsConnected() == 0) {
    PublishNextDue(0);  // tried again at the next pass
    return;
  }
  const uint64_t now = qyl::CurrentClock().TickMs();
  // A delivery may register or remove clients: the pass walks a copy of the list and looks
  // each client up by position again after every delivery.
  const std::vector<std::shared_ptr<REFRESH_ELEMENT>> elements = elements_;
  for (const std::shared_ptr<REFRESH_ELEMENT>& element : elements) {
    bool read = false;
    for (size_t i = 0; i < element->Clients.size(); ++i) {
      RefreshClient& entry = element->Clients[i];
      const bool due = ForceAll || (entry.Active && (!entry.LastTick ||
                                                     *entry.LastTick + entry.Interval < now));
      if (!due) continue;
      if (!read) {
        read = ReadElement(*element);
        // LastTick stays as it was, so the client remains due and a failed key is tried again at
        // the next pass.
        if (!read) continue;  // the next due client of the key tries again
      }
      // The tick is stored and the client copied before the delivery, which may change the vector
      // and leave entry dangling.
      entry.LastTick = now;
      QObject* client = entry.Client;
      const void* buffer = element->Buffer.data();
      // A client destroyed meanwhile is a null QPointer; both casts then yield null and nothing is
      // delivered.
      if (auto* item = qobject_cast<TQylSerialData*>(client))
        item->UpdateData(buffer);
      else if (auto* control = dynamic_cast<TDataMessageReceiver*>(client))
        control->Perform(WM_DATAAVAILABLE, reinterpret_cast<intptr_t>(buffer), 0);
    }
  }
  // Computed from elements_ and not from the copy, so clients registered during the deliveries
  // count.
  PublishNextDue(MsUntilDue(now));
}
