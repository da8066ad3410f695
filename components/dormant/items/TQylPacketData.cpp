/*
 * Keeps one value current from packets that a refresher polls. SetDataRefresher applies the
 * remembered active_ state to a new refresher, and SetActive registers the item on first use, then
 * resumes or suspends it. Values arrive through UpdateData; Reload reads a packet itself and hands
 * it over in the same layout. Calls to the refresher name the entry by registeredKey_, which
 * therefore has to change together with the registration.
 */
#include "dormant/items/TQylPacketData.h"

#include <cstring>
#include <mutex>

#include "dormant/items/Rounding.h"

namespace {
constexpr int kMinTimeInterval = 20;
}

TQylPacketData::TQylPacketData(QObject* owner) : TQylSerialData(dkPacket, owner) { ResetData(); }

TQylPacketData::TQylPacketData(QObject* owner, int serialCode) : TQylPacketData(owner) {
  TQylSerialData::SetSerialCode(serialCode);
}

TQylPacketData::~TQylPacketData() { Unregister(); }

void TQylPacketData::ResetData() {
  // The registration goes first, while the refresher and the key it was made under are still at
  // hand.
  Unregister();
  SetDataRefresher(nullptr);
  ecuValue_ = 0;
  TQylSerialData::SetSerialCode(0);
  SetPacketBit();
  timeInterval_ = 1000;
  offset_ = 0;
  active_ = false;
  ReadOnly = true;
}

// ---- registration ----

void TQylPacketData::Unregister() {
  if (registered_ && refresher_) refresher_->RemoveRefresh(this, registeredKey_, -1);
  registered_ = false;
}

void TQylPacketData::SetActive(bool on) {
  // Remembered even without a refresher, for SetDataRefresher to apply later.
  active_ = on;
  if (!refresher_) return;
  // An inactive item is registered too and then suspended below, so later switches need no new
  // registration.
  if (!registered_) {
    registeredKey_ = DataId();
    refresher_->AddRefresh(this, timeInterval_, registeredKey_, -1);
    registered_ = true;
  }
  if (on)
    refresher_->ResumeRefresh(this, registeredKey_, -1);
  else
    refresher_->SuspendRefresh(this, registeredKey_, -1);
}

void TQylPacketData::SetDataRefresher(TDataRefresher* refresher) {
  if (refresher_ == refresher) return;
  Unregister();
  // Without this, the end of the old refresher would later clear the flags while the item is
  // registered with the new one.
  if (refresher_) disconnect(refresher_, nullptr, this, nullptr);
  refresher_ = refresher;
  if (!refresher) return;
  connect(refresher, &QObject::destroyed, this, [this] {
    active_ = false;
    registered_ = false;
  });
  SetActive(active_);
}

void TQylPacketData::SetTimeInterval(int ms) {
  if (ms < kMinTimeInterval) return;
  timeInterval_ = ms;
  if (registered_ && refresher_) refresher_->AddRefresh(this, timeInterval_, registeredKey_, -1);
}

void TQylPacketData::SetSerialCode(int code) {
  if (code < 0) return;
  if (!registered_ || !refresher_) {
    TQylSerialData::SetSerialCode(code);
    return;
  }
  // The order matters: leave under the old key, change the code, then join under the new key.
  refresher_->RemoveRefresh(this, registeredKey_, -1);
  TQylSerialData::SetSerialCode(code);
  registeredKey_ = DataId();
  refresher_->AddRefresh(this, timeInterval_, registeredKey_, -1);
  if (!active_) refresher_->SuspendRefresh(this, registeredKey_, -1);
}

void TQylPacketData::SetOffset(int offset) {
  // A two-byte value can start at kPacketRoom - 2 at the latest.
  if (offset >= 0 && offset + DataLength() <= kPacketRoom) offset_ = offset;
}

// ---- values ----

int TQylPacketData::GetInt() { return RoundToInt(GetDouble()); }

double TQylPacketData::GetDouble() { return ConvertToUser(ecuValue_); }

void TQylPacketData::InitData(double user) {
  // The null pointer skips the device reread and merge that a partial mask would otherwise bring.
  ecuValue_ = ConvertToEcu(user, nullptr);
  NotifyDataChanged();
}

TSerInterface* TQylPacketData::ConnectedLibrary() const {
  if (!refresher_ || !refresher_->Connection() || !refresher_->Connection()->LoadDll()) return nullptr;
  return refresher_->Connection()->Object();
}

bool TQylPacketData::Reload() {
  loaded_ = false;
  TSerInterface* library = ConnectedLibrary();
  if (!library) return false;
  TQylConnection* connection = refresher_->Connection();
  // One word for the length, then room for the packet rounded up to whole words: 5 bytes would
  // take 2.
  int32_t buffer[1 + (kPacketRoom + 3) / 4] = {};
  bool read = false;
  int flags = 0;
  {
    std::lock_guard<ConnectionLock> guard(connection->Lock);
    if (library->IsConnected() == 0) return false;
    // Goes in as the room and comes back as the delivered byte count; a count outside the room
    // fails the read before UpdateData can use it.
    int32_t length = kPacketRoom;
    read = library->ReadPacket(DataId(), reinterpret_cast<uint8_t*>(buffer + 1), &length) &&
           length >= 0 && length <= kPacketRoom;
    buffer[0] = length;
    flags = library->GetLastError();
  }
  // Handlers run after the lock is released, with the error flags already fetched under it.
  if (read)
    UpdateData(buffer);
  else
    DoError(false);
  if (flags != 0) DoComError(flags);
  loaded_ = read;
  return read;
}

void TQylPacketData::UpdateData(const void* raw) {
  int32_t length = 0;
  // Copying the length puts no alignment demand on raw. At offset 3, a two-byte value needs a
  // length of at least 5; with less, the old value stays and no event is raised.
  std::memcpy(&length, raw, sizeof length);
  if (offset_ + DataLength() > length) return;  // the delivery lacks the value's bytes
  DoBeforeGetData();
  const uint8_t* bytes = static_cast<const uint8_t*>(raw) + sizeof length + offset_;
  int value = bytes[0];
  if (DataLength() == 2) value |= bytes[1] << 8;
  ecuValue_ = SignExtended(value);
  DoGetData();
}
