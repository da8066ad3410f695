/*
 * Runs the bus master's handshake as a state machine driven by the caller's clock and by received
 * bytes. Tick sends the broadcast when it is due, Hear feeds the decoder, and each accepted answer
 * makes OnAnswer send the next request until the grant. Every request goes through Send, which
 * sets phase, deadline, echo count and decoder together. A time-out, an undecodable answer or a
 * refusal leads to GiveUp and a new attempt from the broadcast.
 */
#include "sim/SimMaster.h"

#include "bus/QylBusWire.h"

namespace qyl::sim {
namespace {

// True for the phases with a request outstanding, the only ones in which deadline_ counts and
// bytes are heard.
bool Awaiting(MasterPhase phase) { return phase != MasterPhase::kSlave && phase != MasterPhase::kWaiting; }

}  // namespace

SimMaster::SimMaster(uint8_t ownAddress, uint16_t ownSerialCode, const SimMasterSettings& settings,
                     SimMasterHost& host)
    : ownAddress_(ownAddress), ownSerialCode_(ownSerialCode), settings_(settings), host_(host) {}

void SimMaster::SetSettings(const SimMasterSettings& settings, uint64_t now) {
  const bool wasSilent = settings_.silent;
  settings_ = settings;
  if (settings_.silent) {
    Stop();
  } else if (wasSilent && !state_.granted) {
    Start(now);
  }
}

void SimMaster::Start(uint64_t now) {
  state_.granted = false;
  if (settings_.silent) {
    state_.phase = MasterPhase::kSlave;
    return;
  }
  state_.phase = MasterPhase::kWaiting;
  // Due at once, so the next Tick broadcasts without waiting for a period.
  nextBroadcastAt_ = now;
}

// Leaves granted as it was; only Start clears it.
void SimMaster::Stop() { state_.phase = MasterPhase::kSlave; }

void SimMaster::Send(const Bytes& payload, uint8_t address, bool scrambled, MasterPhase next,
                     uint64_t now) {
  // Uses guestKey_ as it stands, so callers must update the key before sending.
  const std::optional<uint8_t> key = scrambled ? std::optional<uint8_t>(guestKey_) : std::nullopt;
  const Bytes line = EncodeRequest(address, payload, key);
  host_.SendLine(line, now);
  state_.phase = next;
  deadline_ = now + settings_.answerTimeoutMs;
  scrambledAnswer_ = scrambled;
  // The guest's echo of a scrambled request is dropped by count: an 8-byte line skips 7 bytes.
  echoToSkip_ = scrambled && settings_.expectGuestEcho ? line.size() - 1 : 0;
  // A fresh decoder discards any half-received answer and takes the same key as the request.
  decoder_ = AnswerDecoder(key);
}

void SimMaster::Tick(uint64_t now) {
  if (state_.phase == MasterPhase::kWaiting && now >= nextBroadcastAt_) {
    ++state_.broadcasts;
    const uint16_t serial = settings_.guestSerialCode;
    Send({qyl::wire::kIdentifyAddress, settings_.guestAddress, LowByte(serial), HighByte(serial)},
         qyl::wire::kIdentifyAddress, false, MasterPhase::kAwaitEnumeration, now);
  } else if (Awaiting(state_.phase) && now >= deadline_) {
    GiveUp(now);
  }
}

// Gives a point on the same clock as now, not a remaining time; empty while the unit is a slave.
std::optional<uint64_t> SimMaster::NextDueMs() const {
  if (state_.phase == MasterPhase::kWaiting) return nextBroadcastAt_;
  if (Awaiting(state_.phase)) return deadline_;
  return std::nullopt;
}

void SimMaster::Hear(uint8_t lineByte, uint64_t now) {
  if (!Awaiting(state_.phase)) return;
  if (echoToSkip_ > 0) {
    --echoToSkip_;
    return;
  }
  switch (decoder_.Push(lineByte)) {
    case AnswerDecoder::Status::kNeedMore: return;
    case AnswerDecoder::Status::kComplete: OnAnswer(decoder_, now); return;
    default: GiveUp(now); return;
  }
}

void SimMaster::OnAnswer(const AnswerDecoder& answer, uint64_t now) {
  // Advances before the code is looked at, and before any Send below, which encodes with the new
  // key and overwrites scrambledAnswer_.
  if (scrambledAnswer_) guestKey_ = qyl::wire::AdvanceSessionKey(guestKey_, answer.checksum());
  if (answer.code() != qyl::wire::kAnswerAccepted) {
    GiveUp(now);
    return;
  }
  const uint8_t guest = settings_.guestAddress;
  const uint16_t serial = settings_.guestSerialCode;
  switch (state_.phase) {
    case MasterPhase::kAwaitEnumeration:
      Send({guest, LowByte(serial), HighByte(serial)}, qyl::wire::kIdentifyAddress, false,
           MasterPhase::kAwaitPresence, now);
      return;
    case MasterPhase::kAwaitPresence: {
      // Only the low 8 bits remain: now 1000 and 2 broadcasts give 31002, which becomes 26.
      const auto nonce = static_cast<uint8_t>(now * 31 + state_.broadcasts);
      // Held apart from guestKey_ until the guest accepts the session.
      pendingKey_ = qyl::wire::DeriveSessionKey(nonce, serial);
      Send({guest, nonce}, qyl::wire::kSessionAddress, false, MasterPhase::kAwaitSession, now);
      return;
    }
    case MasterPhase::kAwaitSession:
      guestKey_ = pendingKey_;
      Send({qyl::wire::kCmdSystem, qyl::wire::kSysDeviceInfo}, guest, true, MasterPhase::kAwaitIdentity, now);
      return;
    case MasterPhase::kAwaitIdentity:
      state_.guestIdentity = answer.data();
      // The identity is recorded even if the grant is withheld; the handshake then repeats after
      // each period.
      if (settings_.neverGrants) {
        GiveUp(now);
        return;
      }
      Send({qyl::wire::kCmdSystem, qyl::wire::kSysBusGrant, ownAddress_, LowByte(ownSerialCode_), HighByte(ownSerialCode_)},
           guest, true, MasterPhase::kAwaitGrant, now);
      return;
    case MasterPhase::kAwaitGrant:
      // Ends the mastering: Tick and Hear do nothing in this phase until Start runs again.
      state_.phase = MasterPhase::kSlave;
      state_.granted = true;
      ++state_.grants;
      return;
    default:
      return;
  }
}

// The guest did not go through: offer the address again after the broadcast period.
void SimMaster::GiveUp(uint64_t now) {
  state_.phase = MasterPhase::kWaiting;
  // The period counts from the failure, not from the last broadcast: giving up at 2000 with a
  // period of 500 means 2500.
  nextBroadcastAt_ = now + settings_.broadcastPeriodMs;
}

}  // namespace qyl::sim
