// One device on the line: what it hears, echoes and sends, its session key, faults and restarts.
#include "sim/SimSlave.h"

#include <algorithm>
#include <utility>

#include "bus/QylBusWire.h"
#include "sim/SimCommands.h"
#include "sim/SimLightDimmer.h"

namespace qyl::sim {
namespace {

// A power unit reports in its read-back states what was last written to its output states.
constexpr uint16_t kPowerUnitModel = 257;
constexpr uint16_t kOutputStatesItem = 1;
constexpr uint16_t kReportedStatesItem = 5;

// Refuses uses this to limit item refusals to writes, because reads can name the same item.
bool IsWrite(uint8_t command) {
  return command == qyl::wire::kCmdWriteData || command == qyl::wire::kCmdWriteBlock;
}

bool IsDataCommand(uint8_t command) {
  return command == qyl::wire::kCmdReadData || command == qyl::wire::kCmdReadBlock || IsWrite(command);
}

// The device's own address is left out because its frames are scrambled; the receiver gets it
// separately.
std::bitset<256> PlainAddresses() {
  std::bitset<256> addresses;
  addresses.set(qyl::wire::kSessionAddress);
  addresses.set(qyl::wire::kIdentifyAddress);
  addresses.set(qyl::wire::kBroadcastAddress);
  return addresses;
}

// Takes one from a fault counter; true when it applied.
bool Consume(int& counter) {
  // A counter at zero or below never applies and is left as it is.
  if (counter <= 0) return false;
  --counter;
  return true;
}

}  // namespace

// The probe log is built from device_, store_ and clock_, so the class must keep declaring those
// members before it.
SimSlave::SimSlave(const SimDevice& device, SimSlaveHost& host, uint64_t now)
    : device_(device), host_(host), store_(device), clock_(now),
      probeLog_(device_, store_, now, clock_.SecondsSince2000(now)), receiver_(PlainAddresses()) {
  receiver_.SetOwnAddress(device_.address);
  if (device_.model == kPowerUnitModel) store_.MirrorWrites(kOutputStatesItem, kReportedStatesItem);
  if (device_.flash.chips > 0 && device_.flash.pagesPerChip > 0 && device_.flash.pageSize > 0) {
    flash_.emplace(device_.flash);
  }
  inBootLoader_ = device_.startsInBootLoader;
  PowerOn();
}

// Forgets the session, any open transfer and a half-received frame. It runs both when a restart
// begins and when it ends, and leaves the boot-loader flag, faults, counters and records alone.
void SimSlave::PowerOn() {
  key_ = 0;
  sessionOpen_ = false;
  echo_ = device_.echo;
  transferOpen_ = false;
  receiver_.SetKey(key_);
  receiver_.Reset();
}

SimDeviceState SimSlave::State() const {
  SimDeviceState state;
  state.address = device_.address;
  // Until a pending restart finishes, this still describes the mode the device is leaving.
  state.model = inBootLoader_ ? 0 : device_.model;
  state.versionLo = inBootLoader_ ? device_.bootVersionLo : device_.versionLo;
  state.versionHi = inBootLoader_ ? device_.bootVersionHi : device_.versionHi;
  state.sessionKey = key_;
  state.sessionOpen = sessionOpen_;
  state.echo = echo_;
  state.inBootLoader = inBootLoader_;
  state.restarting = restartAt_.has_value();
  state.requests = requests_;
  state.droppedFrames = droppedFrames_;
  return state;
}

void SimSlave::Hear(uint8_t lineByte, uint64_t now) {
  FinishDueRestart(now);  // a device whose restart time has passed hears, ticked over or not
  // Bytes that arrive while the device is deaf never reach the receiver, so they are neither
  // echoed nor counted as dropped.
  if (faults_.absent || restartAt_ || now < answeringUntil_ || (inBootLoader_ && faults_.boot.silent)) return;
  const RequestReceiver::Result result = receiver_.Push(lineByte);
  if (result.dropped) ++droppedFrames_;
  // The echo goes out before the frame is handled, so the echo of the last byte precedes the
  // answer on the line.
  if (result.ownFrameByte) Echo(lineByte, result.ownFrameStart, now);
  if (result.frame) OnFrame(*result.frame, now);
}

// Echoes a line byte of a frame to the own address as it comes in, the address byte first.
void SimSlave::Echo(uint8_t lineByte, bool frameStart, uint64_t now) {
  if (!echo_) return;
  if (frameStart) {
    // Each fault is used up once per frame, at its address byte, and the choice holds for the rest
    // of the frame. A missing echo takes precedence and leaves the wrong-echo counter untouched.
    echoFrameMissing_ = Consume(faults_.missingEchoFrames);
    echoFrameWrong_ = !echoFrameMissing_ && Consume(faults_.wrongEchoFrames);
  }
  if (echoFrameMissing_) return;
  // Only the address byte is inverted, for example 0x0A to 0xF5; the remaining bytes are echoed
  // correctly.
  const bool wrong = echoFrameWrong_ && frameStart;
  host_.SendLine({static_cast<uint8_t>(wrong ? lineByte ^ 0xFF : lineByte)}, now);
}

// Broadcasts are answered by nobody; the clock setting is the one every device takes from them.
void SimSlave::OnBroadcast(const RequestFrame& frame, uint64_t now) {
  const Bytes& p = frame.payload;
  // Data starting with 0 is ignored here, and the clock's reply is discarded because a broadcast
  // gets none.
  if (!inBootLoader_ && p.size() > 2 && p[0] == qyl::wire::kCmdSystem && p[1] == kSysClock && p[2] != 0) {
    clock_.Command(Bytes(p.begin() + 2, p.end()), now);
  }
  if (!inBootLoader_ && device_.model == kLightDimmerModel) OnLightDimmerBroadcast(device_, store_, p);
}

void SimSlave::OnFrame(const RequestFrame& frame, uint64_t now) {
  if (frame.address == qyl::wire::kBroadcastAddress) {
    OnBroadcast(frame, now);
    return;
  }
  const Bytes& p = frame.payload;
  // Session openings, polls and identify requests name the device in their first byte.
  const bool toMe = frame.address == device_.address || (!p.empty() && p[0] == device_.address);
  if (!toMe) return;

  SimRequest request;
  request.timeMs = now;
  request.device = device_.address;
  request.address = frame.address;
  request.command = p.empty() ? 0 : p[0];
  if (frame.address == device_.address && p.size() >= 2 && p[0] == qyl::wire::kCmdSystem) request.subCode = p[1];
  request.payload = p;
  // Must run before Refuses, which compares the item number filled in here.
  if (frame.address == device_.address && !inBootLoader_ && IsDataCommand(request.command))
    store_.Locate(request.command, Bytes(p.begin() + 1, p.end()), request);
  // Counted before the loss test, so loseFromRequest 3 answers requests 1 and 2 and is silent from
  // the third on.
  ++requests_;

  const bool lost = Consume(faults_.loseAnswers) ||
                    (faults_.loseFromRequest > 0 && requests_ >= static_cast<uint32_t>(faults_.loseFromRequest));
  // A lost request is logged but not carried out, and the session key stays where it was.
  if (lost) {
    host_.Log(request);
    return;
  }
  // The raw bytes bypass Send, so the key does not advance and the request is not carried out. The
  // logged code is the second raw byte.
  if (Consume(faults_.rawAnswers)) {
    host_.SendLine(faults_.rawAnswer, now);
    request.answerCode = faults_.rawAnswer.size() > 1 ? faults_.rawAnswer[1] : kNoAnswer;
    request.answerLineBytes = faults_.rawAnswer.size();
    host_.Log(request);
    return;
  }

  std::optional<SimReply> reply;
  // Busy and refusal codes skip Answer but still go through Send, so a scrambled exchange advances
  // the key although nothing was done.
  if (Consume(faults_.busyAnswers)) {
    reply = SimReply{qyl::wire::kAnswerBusy, {}};
  } else if (Consume(faults_.codeAnswers) || Refuses(request)) {
    reply = SimReply{faults_.answerCode, {}};
  } else {
    reply = Answer(frame, now);
  }
  if (!reply || reply->unanswered) {  // a request of the right address that asks nothing of this device
    host_.Log(request);
    return;
  }
  request.answerCode = reply->code;
  // The answer must go out before CarryOut: a restart clears the key that scrambles it, and a baud
  // change alters the line it travels on.
  request.answerLineBytes = Send(*reply, frame.address == device_.address, now);
  if (device_.model == kLightDimmerModel) FollowManualWrite(device_, store_, request);
  host_.Log(request);
  CarryOut(now);
}

// The skip counters let the first matching requests through: with refuseSkip 2, two pass and the
// third is refused. A matching system sub-code decides at once, before the write rules are looked
// at.
bool SimSlave::Refuses(const SimRequest& request) {
  if (faults_.refuseSubCode >= 0 && request.command == qyl::wire::kCmdSystem && request.subCode == faults_.refuseSubCode)
    return !Consume(faults_.refuseSkip);
  const bool itemWrite = IsWrite(request.command) && faults_.refuseWriteItem >= 0 && request.item == faults_.refuseWriteItem;
  const bool memoryWrite = request.command == qyl::wire::kCmdWriteMemory && faults_.refuseWriteSpace >= 0 &&
                           request.payload.size() > 1 && request.payload[1] == faults_.refuseWriteSpace;
  return (itemWrite || memoryWrite) && !Consume(faults_.refuseWriteSkip);
}

// What the request asked for beyond its answer, now that the answer is on its way.
void SimSlave::CarryOut(uint64_t now) {
  // Both pending actions are cleared as they are taken, so a later request cannot repeat them.
  const Afterwards afterwards = std::exchange(afterwards_, Afterwards::kNothing);
  if (const auto baud = std::exchange(newBaud_, std::nullopt)) host_.SetLineBaud(*baud);
  switch (afterwards) {
    case Afterwards::kNothing: break;
    case Afterwards::kEnterBootLoader: Restart(true, now); break;
    case Afterwards::kLeaveBootLoader: Restart(false, now); break;
    case Afterwards::kReset: Restart(inBootLoader_, now); break;
    case Afterwards::kMasterAgain: host_.MainUnitMastersAgain(now); break;
  }
}

// A scrambled answer is encoded with the current key, and its checksum then yields the key for the
// next request. Plain answers leave the key alone.
size_t SimSlave::Send(const SimReply& reply, bool scrambled, uint64_t now) {
  const std::optional<uint8_t> key = scrambled ? std::optional<uint8_t>(key_) : std::nullopt;
  EncodedAnswer answer = EncodeAnswer(reply.code, reply.data, key);
  if (scrambled) {
    key_ = qyl::wire::AdvanceSessionKey(key_, answer.checksum);
    receiver_.SetKey(key_);
    // The device has already moved to the next key here, while nothing reaches the line; the PC is
    // left with the old one.
    if (Consume(faults_.lostAfterAdvance)) return 0;
  }
  // Encoded again with the key from before the advance, as key_ has already moved on.
  if (Consume(faults_.badChecksumAnswers)) answer = EncodeAnswer(reply.code, reply.data, key, 1);
  if (Consume(faults_.badEscapeAnswers)) {
    answer.line.insert(answer.line.begin() + 1, {qyl::wire::kEscapeByte, 0x02});
  }
  // With now 1000 and lateMs 300 the answer is due at 1300, and the device hears nothing before
  // then.
  const uint64_t due = Consume(faults_.lateAnswers) ? now + faults_.lateMs : now;
  answeringUntil_ = std::max(answeringUntil_, due);
  host_.SendLine(answer.line, due);
  return answer.line.size();
}

// The session ends at once, but the mode changes only when FinishDueRestart finds the time
// reached.
void SimSlave::Restart(bool intoBootLoader, uint64_t now) {
  restartAt_ = now + faults_.boot.restartMs;
  restartIntoBootLoader_ = intoBootLoader;
  PowerOn();
}

void SimSlave::Tick(uint64_t now) {
  FinishDueRestart(now);
  probeLog_.Tick(now, clock_.SecondsSince2000(now));
}

void SimSlave::FinishDueRestart(uint64_t now) {
  if (!restartAt_ || now < *restartAt_) return;
  restartAt_.reset();
  // Worked out before inBootLoader_ is overwritten; the firmware effects below apply only on the
  // way from boot loader to application.
  const bool leftBootLoader = inBootLoader_ && !restartIntoBootLoader_;
  inBootLoader_ = restartIntoBootLoader_;
  if (leftBootLoader) {
    if (faults_.boot.versionLoAfter) device_.versionLo = *faults_.boot.versionLoAfter;
    if (faults_.boot.versionHiAfter) device_.versionHi = *faults_.boot.versionHiAfter;
    // Resetting the items comes before the Ethernet transfer step, which also works on the store
    // and could otherwise have its changes undone.
    if (faults_.boot.itemsBackToProfile) store_.ResetItems(device_);
    if (faults_.boot.goneAfterTransfer) faults_.absent = true;
    ApplyEthernetTransfer(device_, store_, faults_.ethernet);
  }
  PowerOn();
  // A baud rate set by command does not survive a restart.
  host_.SetLineBaud(host_.PowerOnBaud());
  if (device_.mainUnit && !inBootLoader_) host_.MainUnitMastersAgain(now);
}

std::optional<uint64_t> SimSlave::NextDueMs() const {
  const std::optional<uint64_t> logged = probeLog_.NextDueMs();
  // With only one time set, that one is returned; with neither, the result is empty.
  if (!restartAt_ || !logged) return restartAt_ ? restartAt_ : logged;
  return std::min(*restartAt_, *logged);
}

}  // namespace qyl::sim
