/*
 * Runs a simulated bus: bytes the PC writes go to the master and each slave, and their replies
 * wait in Medium until the engine clock reaches their due time and TakeOutput collects them. One
 * mutex guards the devices, the master and the medium, and the public calls hold it while they
 * touch them. A second mutex guards just the change counter that WaitUntil sleeps on.
 * Notifications go out after the main mutex is released, so whoever is woken can query the engine
 * at once.
 */
#include "sim/SimEngine.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <utility>

#include "bus/QylBusWire.h"
#include "sim/SimMaster.h"
#include "sim/SimSlave.h"

namespace qyl::sim {
namespace {

std::bitset<256> BroadcastAddresses() {
  std::bitset<256> addresses;
  addresses.set(qyl::wire::kBroadcastAddress);
  return addresses;
}

}  // namespace

// A steady clock does not jump when the system time is changed, so due times stay in order.
SimClock SteadyClock() {
  return [] {
    const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count());
  };
}

// The line between the devices and the PC: what is queued towards the PC, what the PC wrote, the
// request log, and what the devices ask of the installation.
class SimEngine::Medium final : public SimSlaveHost, public SimMasterHost {
 public:
  Medium(const SimInstallation& installation, SimEngine& engine)
      : broadcastReceiver(BroadcastAddresses()), engine_(engine), powerOnBaud_(installation.baud),
        baud_(installation.baud) {
    for (const SimDevice& device : installation.devices) {
      // The main unit is left out of its own list; each entry is the address, then the serial code
      // low byte first.
      if (!device.mainUnit) listEntries_.push_back({device.address, LowByte(device.serialCode), HighByte(device.serialCode)});
    }
  }

  void SendLine(const Bytes& line, uint64_t dueMs) override {
    // The sequence number records sending order, which settles ties between lines due in the same
    // millisecond. An empty line is not queued, so it cannot make NextDue report work.
    if (!line.empty()) pending_.push_back({dueMs, nextSequence_++, line});
  }
  void Log(const SimRequest& request) override { AppendBounded(requests, request); }
  void SetLineBaud(uint32_t baud) override { baud_ = baud; }
  uint32_t PowerOnBaud() const override { return powerOnBaud_; }
  // The master is looked up through the engine at each call because the engine creates it after
  // this object, and an installation may have none.
  bool RejoinAfterStore() const override { return engine_.master_ && engine_.master_->settings().rejoinAfterStore; }
  void MainUnitMastersAgain(uint64_t now) override {
    if (engine_.master_) engine_.master_->Start(now);
  }

  // Arguments: the asker's address and serial code, then the entries it already holds. The
  // answer: the total, then up to a page of 3-byte entries (address, serial low, serial high).
  SimReply DeviceList(const Bytes& args) const override {
    if (args.size() != 4 || !engine_.master_) return Refused();
    const SimMasterSettings& settings = engine_.master_->settings();
    // A list given in the settings replaces the installation's entries completely; the two are not
    // merged.
    const auto& entries = settings.listEntries.empty() ? listEntries_ : settings.listEntries;
    Bytes answer{static_cast<uint8_t>(entries.size())};
    const size_t held = args[3];
    // Paging continues from what the asker holds: with 12 entries, 5 held and a page size of 4,
    // indices 5 to 8 are sent. When all are held, or listWithoutEntries is set, the answer is the
    // total alone.
    for (size_t i = held; !settings.listWithoutEntries && i < entries.size() && i < held + settings.listPageSize;
         ++i) {
      answer.insert(answer.end(), entries[i].begin(), entries[i].end());
    }
    return Accepted(answer);
  }

  Bytes TakeDue(uint64_t now) {
    // Sorting puts the due lines in front, so they can be taken and erased as one range; lines may
    // have been queued with due times out of order.
    std::stable_sort(pending_.begin(), pending_.end(), [](const Pending& a, const Pending& b) {
      return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
    });
    Bytes out;
    auto firstLater = pending_.begin();
    for (; firstLater != pending_.end() && firstLater->due <= now; ++firstLater) {
      out.insert(out.end(), firstLater->bytes.begin(), firstLater->bytes.end());
    }
    pending_.erase(pending_.begin(), firstLater);
    return out;
  }

  std::optional<uint64_t> NextDue() const {
    std::optional<uint64_t> next;
    // The queue is sorted only in TakeDue, so the earliest time has to be searched for here.
    for (const Pending& p : pending_) next = std::min(next.value_or(p.due), p.due);
    return next;
  }

  uint32_t baud() const { return baud_; }

  std::vector<SimRequest> requests;
  std::vector<SimRequest> broadcasts;
  RequestReceiver broadcastReceiver;  // hears the frames to 254, which no device answers
  Bytes rawInput;                     // what the PC wrote, for the raw side

 private:
  struct Pending {
    uint64_t due;
    uint64_t sequence;
    Bytes bytes;
  };
  SimEngine& engine_;
  uint32_t powerOnBaud_;
  uint32_t baud_;
  std::vector<Pending> pending_;
  uint64_t nextSequence_ = 0;
  std::vector<std::array<uint8_t, 3>> listEntries_;
};

SimEngine::SimEngine(SimInstallation installation, SimClock clock)
    : clock_(std::move(clock)), medium_(std::make_unique<Medium>(installation, *this)) {
  for (const SimDevice& device : installation.devices) {
    // Slaves and the master keep talking to the medium created above, so it must exist before
    // them.
    slaves_.push_back(std::make_unique<SimSlave>(device, *medium_, clock_()));
    // Only the first main unit gets a master; a later one is just a slave on the line.
    if (device.mainUnit && !master_) {
      master_ = std::make_unique<SimMaster>(device.address, device.serialCode, installation.master, *medium_);
      // A main unit in its boot loader does not master the bus yet; MainUnitMastersAgain can start
      // it later.
      if (!device.startsInBootLoader) master_->Start(clock_());
    }
  }
}

// Defined here because destroying the unique_ptr to Medium needs the complete type, which exists
// only in this file.
SimEngine::~SimEngine() = default;

// The caller must hold mutex_. The address is compared as it is now, and if two slaves share one,
// the first in installation order is returned.
SimSlave* SimEngine::FindSlave(uint8_t address) const {
  for (const auto& slave : slaves_) {
    if (slave->address() == address) return slave.get();
  }
  return nullptr;
}

// Must be called without mutex_ held, as the callers here do. Raising the counter under
// changeMutex_ keeps a waiter from missing the change between its test and its sleep.
void SimEngine::NotifyChanged() {
  {
    std::lock_guard<std::mutex> lock(changeMutex_);
    ++changeCount_;
  }
  changed_.notify_all();
}

void SimEngine::Receive(const Bytes& lineBytes, uint32_t writtenAtBaud) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const uint64_t now = clock_();
    // Work that fell due before these bytes arrived is done first, so the slaves hear them in
    // their current state.
    for (const auto& slave : slaves_) slave->Tick(now);
    // A speed of 0 skips the check. Otherwise a mismatch drops the whole batch, even from the raw
    // input, as a line at another speed would not carry it. The speed is compared once, so a
    // change made while these bytes are heard applies to the next call.
    const bool atLineSpeed = writtenAtBaud == 0 || writtenAtBaud == medium_->baud();
    for (uint8_t byte : atLineSpeed ? lineBytes : Bytes{}) {
      AppendBounded(medium_->rawInput, byte);
      // The master hears each byte before any slave does, so its view of the line is current when
      // a slave reacts.
      if (master_) master_->Hear(byte, now);
      for (const auto& slave : slaves_) slave->Hear(byte, now);
      const RequestReceiver::Result heard = medium_->broadcastReceiver.Push(byte);
      if (heard.frame) {
        SimRequest request;
        request.timeMs = now;
        request.address = heard.frame->address;
        request.payload = heard.frame->payload;
        request.command = request.payload[0];
        AppendBounded(medium_->broadcasts, request);
      }
    }
  }
  NotifyChanged();
}

void SimEngine::Tick() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const uint64_t now = clock_();
    for (const auto& slave : slaves_) slave->Tick(now);
    if (master_) master_->Tick(now);
  }
  // Sent even if nothing happened, so a waiting condition that depends on time alone is tested
  // again.
  NotifyChanged();
}

Bytes SimEngine::TakeOutput() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Only lines due by now leave the queue; later ones stay for a following call.
  return medium_->TakeDue(clock_());
}

// Gives the wait until the earliest of the queued lines, the slaves' timers and the master's
// timer, or nothing when none is pending.
std::optional<uint64_t> SimEngine::MsUntilNextDue() const {
  std::lock_guard<std::mutex> lock(mutex_);
  const uint64_t now = clock_();
  std::optional<uint64_t> next = medium_->NextDue();
  auto consider = [&next](std::optional<uint64_t> due) {
    if (due) next = std::min(next.value_or(*due), *due);
  };
  for (const auto& slave : slaves_) consider(slave->NextDueMs());
  if (master_) consider(master_->NextDueMs());
  if (!next) return std::nullopt;
  // The times are unsigned, so an overdue one must be turned into 0 here; with next 90 and now 100
  // the subtraction would wrap to a huge wait.
  return *next > now ? *next - now : 0;
}

uint32_t SimEngine::LineBaud() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return medium_->baud();
}

void SimEngine::SetOutputNotifier(std::function<void()> notifier) {
  std::lock_guard<std::mutex> lock(mutex_);
  outputNotifier_ = std::move(notifier);
}

std::vector<SimRequest> SimEngine::RequestLog() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return medium_->requests;
}

void SimEngine::ClearRequestLog() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Both logs are emptied together, while the raw input keeps its bytes until TakeRawInput.
  medium_->requests.clear();
  medium_->broadcasts.clear();
}

std::vector<SimRequest> SimEngine::BroadcastLog() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return medium_->broadcasts;
}

// Returns a copy, so the result stays valid after the lock is gone. An unknown device, an unknown
// item and an item without contents all give empty bytes.
Bytes SimEngine::ItemContents(uint8_t device, uint16_t serialCode) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const SimSlave* slave = FindSlave(device);
  const SimItem* item = slave ? slave->store().Find(serialCode) : nullptr;
  return item ? item->contents : Bytes{};
}

bool SimEngine::SetItemContents(uint8_t device, uint16_t serialCode, const Bytes& contents) {
  std::lock_guard<std::mutex> lock(mutex_);
  SimSlave* slave = FindSlave(device);
  return slave && slave->store().SetContents(serialCode, contents);
}

Bytes SimEngine::Memory(uint8_t device, uint8_t space) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const SimSlave* slave = FindSlave(device);
  return slave ? slave->store().Memory(space) : Bytes{};
}

Bytes SimEngine::FlashPage(uint8_t device, uint8_t chip, uint16_t page) const {
  std::lock_guard<std::mutex> lock(mutex_);
  SimSlave* slave = FindSlave(device);
  // A slave may have no flash, in which case the page reads as empty, as for an unknown device.
  return slave && slave->flash() ? slave->flash()->Page(chip, page) : Bytes{};
}

bool SimEngine::SetFlashPage(uint8_t device, uint8_t chip, uint16_t page, const Bytes& contents) {
  std::lock_guard<std::mutex> lock(mutex_);
  SimSlave* slave = FindSlave(device);
  return slave && slave->flash() && slave->flash()->SetPage(chip, page, contents);
}

SimDeviceState SimEngine::DeviceState(uint8_t device) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const SimSlave* slave = FindSlave(device);
  return slave ? slave->State() : SimDeviceState{};
}

SimFaults SimEngine::Faults(uint8_t device) const {
  std::lock_guard<std::mutex> lock(mutex_);
  SimSlave* slave = FindSlave(device);
  return slave ? slave->faults() : SimFaults{};
}

// Goes through ChangeFaults so that replacing the whole set also stops or restarts the master when
// `absent` changes.
void SimEngine::SetFaults(uint8_t device, const SimFaults& faults) {
  ChangeFaults(device, [&faults](SimFaults& current) { current = faults; });
}

// The callback edits the faults in place under mutex_, so a read and a write in it form one step.
// It must not call the engine's locking methods, since the mutex is not recursive.
void SimEngine::ChangeFaults(uint8_t device, const std::function<void(SimFaults&)>& change) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    SimSlave* slave = FindSlave(device);
    if (!slave) return;
    // Remembered before the change so that only a transition acts on the master: setting `absent`
    // twice stops it once, and changing another fault leaves it running.
    const bool wasAbsent = slave->faults().absent;
    change(slave->faults());
    // A main unit that leaves the bus stops mastering it; when it comes back it masters again.
    const bool absent = slave->faults().absent;
    if (master_ && slave->device().mainUnit && absent != wasAbsent) {
      if (absent) {
        master_->Stop();
      } else {
        master_->Start(clock_());
      }
    }
  }
  NotifyChanged();
}

std::vector<SimFirmwareRecord> SimEngine::FirmwareRecords(uint8_t device) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const SimSlave* slave = FindSlave(device);
  return slave ? slave->firmwareRecords() : std::vector<SimFirmwareRecord>{};
}

void SimEngine::SetCompatibility(uint8_t device, std::optional<Bytes> table) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (SimSlave* slave = FindSlave(device)) slave->SetCompatibility(std::move(table));
}

SimClockKnobs SimEngine::ClockKnobs(uint8_t device) const {
  std::lock_guard<std::mutex> lock(mutex_);
  SimSlave* slave = FindSlave(device);
  return slave ? slave->clockKnobs() : SimClockKnobs{};
}

void SimEngine::SetClockKnobs(uint8_t device, const SimClockKnobs& knobs) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (SimSlave* slave = FindSlave(device)) slave->clockKnobs() = knobs;
}

void SimEngine::SetCalibrationKnobs(uint8_t device, uint8_t probe, const SimCalibrationKnobs& knobs) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Replaces the knobs alone: a calibration under way keeps its step and values and goes on with
  // the new settings. A probe not used before is created here.
  if (SimSlave* slave = FindSlave(device)) slave->calibration().knobs(probe) = knobs;
}

SimCalibrationState SimEngine::CalibrationState(uint8_t device, uint8_t probe) const {
  std::lock_guard<std::mutex> lock(mutex_);
  SimSlave* slave = FindSlave(device);
  return slave ? slave->calibration().State(probe) : SimCalibrationState{};
}

void SimEngine::SetPumpCalibrationKnobs(uint8_t device, uint8_t pump, const SimPumpCalibrationKnobs& knobs) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (SimSlave* slave = FindSlave(device)) slave->pumpCalibration().knobs(pump) = knobs;
}

SimPumpCalibrationState SimEngine::PumpCalibrationState(uint8_t device, uint8_t pump) const {
  std::lock_guard<std::mutex> lock(mutex_);
  SimSlave* slave = FindSlave(device);
  return slave ? slave->pumpCalibration().State(pump) : SimPumpCalibrationState{};
}

SimMasterState SimEngine::MasterState() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return master_ ? master_->State() : SimMasterState{};
}

SimMasterSettings SimEngine::MasterSettings() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return master_ ? master_->settings() : SimMasterSettings{};
}

void SimEngine::SetMasterSettings(const SimMasterSettings& settings) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Without a master the settings are dropped, and MasterSettings continues to return defaults.
    if (master_) master_->SetSettings(settings, clock_());
  }
  NotifyChanged();
}

// Queues bytes as if a device had sent them, due at once. They come after lines already queued for
// the same or an earlier millisecond, and before those due later.
void SimEngine::WriteRaw(const Bytes& lineBytes) {
  std::function<void()> notifier;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    medium_->SendLine(lineBytes, clock_());
    // Copied under the lock and called after it is released, so the notifier may itself call
    // TakeOutput or replace the notifier.
    notifier = outputNotifier_;
  }
  if (notifier) notifier();
}

Bytes SimEngine::TakeRawInput() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Reading and emptying happen under one lock, so no byte is returned twice or lost between
  // calls.
  return std::exchange(medium_->rawInput, Bytes{});
}

// Tests the condition with no lock held, so it may use the engine's accessors, and tests it again
// after each NotifyChanged until the deadline.
bool SimEngine::WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    uint64_t seen;
    {
      std::lock_guard<std::mutex> lock(changeMutex_);
      // Read before the condition is tested: if the counter is 7 here and a change raises it to 8
      // during the test, the wait below returns immediately instead of sleeping through it.
      seen = changeCount_;
    }
    if (condition()) return true;
    std::unique_lock<std::mutex> lock(changeMutex_);
    // On timeout the condition gets a last test, so something that became true without a
    // notification still counts.
    if (!changed_.wait_until(lock, deadline, [&] { return changeCount_ != seen; })) return condition();
  }
}

}  // namespace qyl::sim
