// One device on the in-process line: frames, scrambling, echo, data requests and faults.
#include <gtest/gtest.h>

#include "bus/QylBusWire.h"
#include "tests/sim/SimTestSupport.h"

namespace qyl::sim {
namespace {

using Status = AnswerDecoder::Status;
using test::Decode;

// The device of the protocol's test vectors: address 5, serial 0x1234, item 0x21 = 07 08.
SimInstallation VectorInstallation(bool bigEndian = false, bool wideIndex = false, bool echo = false) {
  SimDevice device = test::PlainDevice(5, 0x1234);
  device.bigEndian = bigEndian;
  device.wideIndex = wideIndex;
  device.echo = echo;
  device.items.push_back(MakeItem(0x21, ItemKind::kScalar, 1, 1, 2, {0x07, 0x08}));
  // With 300 elements an index needs two bytes: 300 is 0x012C and travels as 2C 01. Two elements
  // are given values here.
  device.items.push_back(MakeItem(0x30, ItemKind::kVector, 300, 1, 2, {1, 2, 3, 4}));
  // Three columns by two rows, stored row by row, so row 1 is 4 5 6 and its column 2 holds 6.
  device.items.push_back(MakeItem(0x31, ItemKind::kMatrix, 3, 2, 1, {1, 2, 3, 4, 5, 6}));
  SimItem readOnly = MakeItem(0x32, ItemKind::kScalar, 1, 1, 1, {9});
  readOnly.readOnly = true;
  device.items.push_back(readOnly);
  // An index above 0xFF can be named by a 16-bit request alone, so the item is added just for
  // devices that take those.
  if (wideIndex) device.items.push_back(MakeItem(0x0105, ItemKind::kScalar, 1, 1, 1, {0x77}));
  // Sixteen bytes, so a read of two at offset 14 just fits and a read of three does not.
  device.memorySpaces[1] = Bytes(16, 0xAA);
  device.identifiers[3] = {0x51, 0x52};
  SimInstallation installation;
  installation.devices.push_back(device);
  return installation;
}

// A request to device 5 and the answer it must get.
struct RequestCase {
  // Printed when the case fails, since the loops over these tables share one line of code.
  const char* what;
  Bytes payload;
  uint8_t code;
  // Empty for a refused request, as a refusal carries no data.
  Bytes data;
};

TEST(SimWire, MatchesTheProtocolVectors) {
  // The length byte is the payload size plus 2, here 4. The last byte brings the sum of all bytes
  // after the start byte to zero: 05 + 04 + 10 + 21 is 3A, and 3A + C6 is 100.
  EXPECT_EQ(EncodeRequest(5, {0x10, 0x21}), (Bytes{0xF0, 0x05, 0x04, 0x10, 0x21, 0xC6}));
  // With a key the address stays readable, so a device can tell whom the frame is for, and
  // everything from the length byte on is scrambled.
  EXPECT_EQ(EncodeRequest(5, {0x10, 0x21}, 0x8C), (Bytes{0xF0, 0x05, 0xE3, 0xF7, 0x08, 0xA5}));
  // Three payload bytes would make a frame of seven bytes. It takes nine because two scrambled
  // bytes fall on values that may not stand bare in a frame, and each becomes an escape byte and a
  // second byte.
  EXPECT_EQ(EncodeRequest(5, {0x18, 0x21, 0x19}, 0x8C), (Bytes{0xF0, 0x05, 0xE4, 0xEF, 0x00, 0x08, 0xEF, 0x01, 0x83}));
  const EncodedAnswer ack = EncodeAnswer(100, {}, 0x8C);
  EXPECT_EQ(ack.line, (Bytes{0xEA, 0x43, 0x70}));
  // Both sides work out the next key from the current one and the answer's checksum, so a side
  // that misses an answer falls out of step.
  EXPECT_EQ(qyl::wire::AdvanceSessionKey(0x8C, ack.checksum), 0xEF);
  EXPECT_EQ(EncodeRequest(250, {5, 0x3C}), (Bytes{0xF0, 0xFA, 0x04, 0x05, 0x3C, 0xC1}));
  // The byte 3C is the one the session request above carries. Together with the serial number it
  // gives the key 8C that the scrambled vectors use.
  EXPECT_EQ(qyl::wire::DeriveSessionKey(0x3C, 0x1234), 0x8C);
}

TEST(SimDevice, AnswersThePollOfTheProtocolVector) {
  // All three options are on, which shows in the flag bytes A2 00. The serial number 0x1234 comes
  // back as 34 12, low byte first, although the device is big-endian.
  test::Line line(VectorInstallation(true, true, true));
  EXPECT_EQ(line.Send({0xF0, 0xFB, 0x03, 0x05, 0xFD}), (Bytes{0x07, 0x64, 0xA2, 0x00, 0x34, 0x12, 0xAD}));
  // Identify with the right serial code answers without it; with another, nothing.
  EXPECT_EQ(Decode(line.Send(EncodeRequest(251, {5, 0x34, 0x12}))).data(), (Bytes{0xA2, 0x00}));
  EXPECT_TRUE(line.Send(EncodeRequest(251, {5, 0x35, 0x12})).empty());
}

TEST(SimDevice, ScramblesTheReadOfTheProtocolVectorAndAdvancesItsKey) {
  test::Line line(VectorInstallation());
  // The answer that opens the session is itself unscrambled: length 3, code 0x64 (100) and
  // checksum 99. The device's key is 8C from here on.
  EXPECT_EQ(line.Send({0xF0, 0xFA, 0x04, 0x05, 0x3C, 0xC1}), (Bytes{0x03, 0x64, 0x99}));
  EXPECT_EQ(line.engine().DeviceState(5).sessionKey, 0x8C);
  // Length, code, the two data bytes and the checksum, all scrambled with 8C. Once this answer is
  // out the key moves on to DE, so sending the same request bytes again would not work.
  EXPECT_EQ(line.Send({0xF0, 0x05, 0xE3, 0xF7, 0x08, 0xA5}), (Bytes{0xE4, 0x43, 0xE6, 0xDF, 0x5F}));
  EXPECT_EQ(line.engine().DeviceState(5).sessionKey, 0xDE);
  // The log keeps the bytes each answer took on the line.
  const std::vector<SimRequest> log = line.engine().RequestLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].answerLineBytes, 3u);
  EXPECT_EQ(log[1].answerLineBytes, 5u);
}

TEST(SimDevice, DropsMalformedFramesAndRestartsOnAStartByte) {
  test::Line line(VectorInstallation());
  struct Case {
    const char* what;
    Bytes line;
  };
  // Each frame breaks one rule. In the first, FB + 02 + 05 + FE is 200, so its checksum is right
  // and the length alone condemns it. The second follows an escape byte with 02, and the third is
  // the valid poll with its checksum one too high.
  const Case cases[] = {
      {"length below 3", {0xF0, 0xFB, 0x02, 0x05, 0xFE}},
      {"bad escape", {0xF0, 0xFB, 0x03, 0xEF, 0x02, 0xFD}},
      {"bad checksum", {0xF0, 0xFB, 0x03, 0x05, 0xFE}},
  };
  uint32_t dropped = 0;
  for (const Case& c : cases) {
    EXPECT_TRUE(line.Send(c.line).empty()) << c.what;
    // The count goes up by one for each frame, which shows that a bad frame is dropped once and
    // leaves nothing behind to spoil the next.
    EXPECT_EQ(line.engine().DeviceState(5).droppedFrames, ++dropped) << c.what;
  }
  // A frame cut short by a start byte is dropped and the new poll is answered.
  EXPECT_EQ(Decode(line.Send({0xF0, 0xFB, 0x03, 0xF0, 0xFB, 0x03, 0x05, 0xFD})).status(), Status::kComplete);
  // Dropped frames never reach the request log, so the single entry is the poll that was answered.
  EXPECT_EQ(line.engine().RequestLog().size(), 1u);
}

// An escape byte after an escape byte restarts the escape, in requests and answers alike.
TEST(SimDevice, AnEscapeByteAfterAnEscapeByteRestartsTheEscape) {
  test::Line line(VectorInstallation());
  line.OpenSession(5, 0x1234);  // key 0x8C of the protocol's write vector
  // F0 05 E4 EF 00 08 EF 01 83 with each escape started twice.
  EXPECT_EQ(Decode(line.Send({0xF0, 0x05, 0xE4, 0xEF, 0xEF, 0x00, 0x08, 0xEF, 0xEF, 0x01, 0x83}), 0x8C).status(),
            Status::kComplete);
  EXPECT_EQ(line.engine().DeviceState(5).droppedFrames, 0u);
  ASSERT_EQ(line.engine().RequestLog().size(), 2u);
  // The log holds the payload after unescaping and unscrambling, so the doubled escapes leave no
  // trace. The status is checked above rather than the code because one data byte does not fill
  // the two-byte item 0x21.
  EXPECT_EQ(line.engine().RequestLog()[1].payload, (Bytes{0x18, 0x21, 0x19}));

  Bytes answer = EncodeAnswer(qyl::wire::kAnswerAccepted, {0xEF}).line;  // 04 64 EF 00 A9
  // Index 2 is the escape byte behind the length and the code. The line becomes 04 64 EF EF 00 A9
  // and must still decode to the single byte EF.
  answer.insert(answer.begin() + 2, qyl::wire::kEscapeByte);
  EXPECT_EQ(Decode(answer).data(), Bytes{0xEF});
}

TEST(SimDevice, EchoesFramesToItsOwnAddressOnly) {
  test::Line line(VectorInstallation(false, false, true));
  // Sent to the session address 250 and not to address 5, so the device answers it without echoing
  // it, even with its echo on.
  const Bytes session = EncodeRequest(250, {5, 0x3C});
  EXPECT_EQ(line.Send(session), (Bytes{0x03, 0x64, 0x99}));  // not echoed
  const Bytes read = EncodeRequest(5, {0x10, 0x21}, 0x8C);
  const Bytes out = line.Send(read);
  // The echo leaves out the start byte, so the comparison begins at the address.
  const Bytes echoed(read.begin() + 1, read.end());
  // An answer must follow the echo, and the slices below need at least that many bytes.
  ASSERT_GT(out.size(), echoed.size());
  EXPECT_EQ(Bytes(out.begin(), out.begin() + static_cast<long>(echoed.size())), echoed);
  EXPECT_EQ(Decode(Bytes(out.begin() + static_cast<long>(echoed.size()), out.end()), 0x8C).data(), (Bytes{7, 8}));
}

TEST(SimDevice, BroadcastsAreLoggedOnceAndAnsweredByNobody) {
  SimInstallation installation = VectorInstallation();
  // A second device on the line shows that one broadcast gives one log entry, not one for each
  // listener.
  installation.devices.push_back(test::PlainDevice(6, 0x5678));
  test::Line line(installation);
  EXPECT_TRUE(line.Send(EncodeRequest(254, {0x18, 0x21, 1, 2})).empty());
  ASSERT_EQ(line.engine().BroadcastLog().size(), 1u);
  EXPECT_EQ(line.engine().BroadcastLog()[0].payload, (Bytes{0x18, 0x21, 1, 2}));
  EXPECT_TRUE(line.engine().RequestLog().empty());
}

TEST(SimDevice, KeepsAClockThatABroadcastSets) {
  // The device is big-endian, yet the clock's numbers keep their low byte first: 3600 is 0x0E10
  // and day 9000 is 0x2328.
  test::Line line(VectorInstallation(true));
  // Set: 3600 s of day 9000 (Thursday 22 August 2024), least significant bytes first.
  EXPECT_TRUE(line.Send(EncodeRequest(254, {0x00, 128, 151, 0x10, 0x0E, 0x00, 3, 0x28, 0x23})).empty());
  // Two and a half seconds count as two whole ones, so the clock reads 3602, which is 12 0E 00.
  line.Advance(2500);
  uint8_t key = line.OpenSession(5, 0x1234);
  // The leading byte tells which fields follow: 01 for the seconds, 02 for the single byte 3 and
  // 04 for the day. 07 announces all three.
  EXPECT_EQ(line.Request(5, {0x00, 128, 0}, key).data(), (Bytes{0x07, 0x12, 0x0E, 0x00, 3, 0x28, 0x23}));
  // 86400 is 0x015180. Seconds of a day end at 86399, so the value is refused as out of range
  // (215), while an operation the device does not know gets 34.
  EXPECT_EQ(line.Request(5, {0x00, 128, 135, 0x80, 0x51, 0x01, 0, 0, 0}, key).code(), 215);  // second 86400
  EXPECT_EQ(line.Request(5, {0x00, 128, 7}, key).code(), 34);
}

TEST(SimDevice, ClockKnobsChooseTheAnswerFieldsAndReportOneBlackOut) {
  test::Line line(VectorInstallation());
  EXPECT_TRUE(line.Send(EncodeRequest(254, {0x00, 128, 151, 0x10, 0x0E, 0x00, 3, 0x28, 0x23})).empty());
  uint8_t key = line.OpenSession(5, 0x1234);
  // The mask 06 drops the seconds. The black-out adds 08 to the first answer, giving 0E, and is
  // gone from the second, which starts with 06.
  line.engine().SetClockKnobs(5, {0x06, true});
  EXPECT_EQ(line.Request(5, {0x00, 128, 0}, key).data(), (Bytes{0x0E, 3, 0x28, 0x23}));
  EXPECT_EQ(line.Request(5, {0x00, 128, 0}, key).data(), (Bytes{0x06, 3, 0x28, 0x23}));
  line.engine().SetClockKnobs(5, {0x04, false});
  EXPECT_EQ(line.Request(5, {0x00, 128, 0}, key).data(), (Bytes{0x04, 0x28, 0x23}));
  EXPECT_FALSE(line.engine().ClockKnobs(5).blackOutNext);
}

// A probe's calibration as the module leads it: start, steps (one refused once), finish, reset;
// signed counts and references travel as raw bytes.
TEST(SimDevice, SensorModuleLeadsAProbeCalibration) {
  test::Line line(VectorInstallation());
  uint8_t key = line.OpenSession(5, 0x1234);
  // Probe 2 gets two reference points. The second step is turned down once with code 9, and the
  // finish and the reset get codes of their own, so each answer can be told apart by its first
  // byte.
  line.engine().SetCalibrationKnobs(5, 2, {.steps = 2, .references = {-200, 700}, .refuseStep = 2,
                                           .refuseCode = 9, .finishCode = 2, .resetCode = 7});
  struct Step {
    // Probe, operation and a signed 16-bit value, low byte first.
    Bytes request;
    // A result byte, then the next reference, low byte first, and a zero. For a start that is
    // accepted the result byte is the number of steps.
    Bytes answer;
    bool calibrating;  // afterwards
  };
  // The steps share the probe's state, so their order matters. FF38 is -200 and FF3A is -198; 02BC
  // is 700 and 02BE is 702. The refused step repeats its reference, and the same value sent again
  // is then taken.
  const Step steps[] = {
      {{2, 1, 0, 0}, {1, 0, 0, 0}, false},              // no step before a start
      {{2, 0, 0, 0}, {2, 0x38, 0xFF, 0}, true},         // two steps, the first at -200
      {{2, 1, 0x3A, 0xFF}, {0, 0xBC, 0x02, 0}, true},   // -198 taken, then 700
      {{2, 1, 0xBE, 0x02}, {9, 0xBC, 0x02, 0}, true},   // refused once
      {{2, 1, 0xBE, 0x02}, {0, 0, 0, 0}, true},
      {{2, 2, 0, 0}, {2, 0, 0, 0}, false},
  };
  for (const Step& step : steps) {
    Bytes payload{0x00, 131};
    payload.insert(payload.end(), step.request.begin(), step.request.end());
    EXPECT_EQ(line.Request(5, payload, key).data(), step.answer) << int{step.request[1]};
    EXPECT_EQ(line.engine().CalibrationState(5, 2).calibrating, step.calibrating) << int{step.request[1]};
  }
  // The refused 702 left nothing behind, so the value is stored once.
  EXPECT_EQ(line.engine().CalibrationState(5, 2).values, (std::vector<int16_t>{-198, 702}));

  // A negative step count makes the start fail: -1 goes out as FF and probe 0 does not enter
  // calibration. Knobs and state belong to one probe, so probe 2 keeps its reset code 7.
  line.engine().SetCalibrationKnobs(5, 0, {.steps = -1});
  EXPECT_EQ(line.Request(5, {0x00, 131, 0, 0, 0, 0}, key).data(), (Bytes{0xFF, 0, 0, 0}));
  EXPECT_FALSE(line.engine().CalibrationState(5, 0).calibrating);
  EXPECT_EQ(line.Request(5, {0x00, 131, 2, 4, 0, 0}, key).data(), (Bytes{7, 0, 0, 0}));
  EXPECT_EQ(line.engine().CalibrationState(5, 2).resets, 1);
  EXPECT_EQ(line.Request(5, {0x00, 131, 2, 3, 0, 0}, key).code(), 34);  // no such operation
  EXPECT_EQ(line.Request(5, {0x00, 131, 2, 0}, key).code(), 34);        // too short
}

TEST(SimDevice, EthernetModuleTakesTheTestMailAndReportsTheScriptedStatusesReadByRead) {
  SimDevice device = test::PlainDevice(5, 0x1234);
  device.model = kEthernetModuleModel;
  // The item holds 0, and the scripted statuses take the place of that value when it is read.
  SimItem status = MakeItem(12, ItemKind::kScalar, 1, 1, 1, {0});
  status.name = "TestMailStatus";
  status.readOnly = true;
  device.items.push_back(status);
  // A second item to read between the mail and its status, which shows that reading something else
  // does not use up a scripted status.
  device.items.push_back(MakeItem(0, ItemKind::kScalar, 1, 1, 1, {6}));
  SimInstallation installation;
  installation.devices.push_back(device);
  test::Line line(installation);
  uint8_t key = line.OpenSession(5, 0x1234);
  line.engine().ChangeFaults(5, [](SimFaults& f) { f.ethernet.testMailStatuses = {1, 2}; });
  // The order of the rows is part of the test: each read of item 12 moves one status on, 1 and
  // then 2, and the last is repeated once the script has run out.
  const RequestCase cases[] = {
      {"test mail", {0x00, 137}, 100, {}},
      {"test mail with data", {0x00, 137, 1}, 34, {}},
      {"another item takes no status", {0x10, 0}, 100, {6}},
      {"first status", {0x10, 12}, 100, {1}},
      {"second status", {0x10, 12}, 100, {2}},
      {"the last one stays", {0x10, 12}, 100, {2}},
  };
  for (const RequestCase& c : cases) {
    const AnswerDecoder answer = line.Request(5, c.payload, key);
    EXPECT_EQ(answer.code(), c.code) << c.what;
    EXPECT_EQ(answer.data(), c.data) << c.what;
  }
}

TEST(SimDevice, OnlyAMainUnitWithATableAnswersTheCompatibilityRequest) {
  SimInstallation installation = VectorInstallation();
  // Device 5 is a main unit without a table and device 6 has a table without being a main unit, so
  // each lacks one of the two conditions and both are refused.
  installation.devices[0].mainUnit = true;
  installation.master.silent = true;
  installation.devices.push_back(test::PlainDevice(6, 0x5678));
  installation.devices.back().compatibility = Bytes{0, 0x81};
  test::Line line(installation);
  uint8_t key = line.OpenSession(5, 0x1234);
  EXPECT_EQ(line.Request(5, {0x00, 3, 254, 1}, key).code(), 34);  // no table
  // The table can be set while a session is open. It comes back byte for byte, and the same
  // request with 2 as its last byte is still refused.
  line.engine().SetCompatibility(5, Bytes{3, 0x82, 1, 0x01, 9});
  const AnswerDecoder answer = line.Request(5, {0x00, 3, 254, 1}, key);
  EXPECT_EQ(answer.code(), 100);
  EXPECT_EQ(answer.data(), (Bytes{3, 0x82, 1, 0x01, 9}));
  EXPECT_EQ(line.Request(5, {0x00, 3, 254, 2}, key).code(), 34);
  uint8_t slaveKey = line.OpenSession(6, 0x5678);
  EXPECT_EQ(line.Request(6, {0x00, 3, 254, 1}, slaveKey).code(), 34);  // not a main unit
}

TEST(SimDevice, MovesFlashPagesThroughThePageBuffer) {
  SimInstallation installation = VectorInstallation();
  // Two chips of four pages with eight bytes each, where an erased byte reads FF.
  installation.devices[0].flash = SimFlashLayout{2, 4, 8, 0xFF};
  test::Line line(installation);
  uint8_t key = line.OpenSession(5, 0x1234);
  struct Step {
    Bytes payload;  // system command 16
    uint8_t code;
    Bytes answer;
  };
  // Command 16 moves data in two stages: 3 writes the buffer and 1 programs a page from it, 0
  // loads a page into it and 2 reads it. Loading the erased page 0 wipes A1 A2 from the buffer, so
  // finding them again after loading page 3 proves that they came from the flash. Reading three
  // bytes at offset 6 would need nine.
  const Step steps[] = {
      {{0, 16, 3, 2, 0, 1, 2, 0xA1, 0xA2}, 100, {}},  // write 2 bytes at offset 2 of chip 1's buffer
      {{0, 16, 1, 3, 0, 1}, 100, {}},                 // program page 3 of chip 1
      {{0, 16, 0, 0, 0, 1}, 100, {}},                 // load the erased page 0 of chip 1
      {{0, 16, 2, 0, 0, 1, 4}, 100, {0xFF, 0xFF, 0xFF, 0xFF}},
      {{0, 16, 0, 3, 0, 1}, 100, {}},
      {{0, 16, 2, 1, 0, 1, 3}, 100, {0xFF, 0xA1, 0xA2}},
      {{0, 16, 2, 6, 0, 1, 3}, 215, {}},  // past the end of the buffer
      {{0, 16, 0, 4, 0, 1}, 215, {}},     // no page 4
      {{0, 16, 0, 0, 0, 2}, 215, {}},     // no chip 2
      {{0, 16, 7, 0, 0, 0}, 34, {}},
  };
  for (const Step& step : steps) {
    const AnswerDecoder answer = line.Request(5, step.payload, key);
    EXPECT_EQ(answer.code(), step.code) << int{step.payload[2]};
    EXPECT_EQ(answer.data(), step.answer) << int{step.payload[2]};
  }
  EXPECT_EQ(line.engine().FlashPage(5, 1, 3), (Bytes{0xFF, 0xFF, 0xA1, 0xA2, 0xFF, 0xFF, 0xFF, 0xFF}));
  // A page is replaced as a whole: eight bytes are taken and seven are refused.
  EXPECT_TRUE(line.engine().SetFlashPage(5, 0, 0, Bytes(8, 1)));
  EXPECT_FALSE(line.engine().SetFlashPage(5, 0, 0, Bytes(7, 1)));
}

TEST(SimDevice, ServesItemsByKind) {
  test::Line line(VectorInstallation());
  uint8_t key = line.OpenSession(5, 0x1234);
  // Code 34 means that the device does not know the request or its target, and 215 that it knows
  // the target but cannot do this with it. Valid elements of item 0x30 run from 0 to 299, so 2C 01
  // (300) is past the end. A block count of 0 asks for everything to the end, here 600 bytes,
  // which is too long for one answer.
  const RequestCase cases[] = {
      {"scalar", {0x10, 0x21}, 100, {7, 8}},
      {"scalar with sub", {0x10, 0x21, 0xFF}, 100, {7, 8}},
      {"vector element", {0x10, 0x30, 1, 0}, 100, {3, 4}},
      {"vector block", {0x12, 0x30, 0, 0, 2}, 100, {1, 2, 3, 4}},
      {"vector block to the end is too long", {0x12, 0x30, 0, 0, 0}, 215, {}},
      {"vector element past the end", {0x10, 0x30, 0x2C, 0x01}, 215, {}},
      {"matrix element", {0x10, 0x31, 1, 2}, 100, {6}},
      {"matrix row", {0x12, 0x31, 1}, 100, {4, 5, 6}},
      {"unknown item", {0x10, 0x44}, 34, {}},
      {"write to a read-only item", {0x18, 0x32, 1}, 215, {}},
      {"unknown command", {0x77}, 34, {}},
      {"read by identifier", {0x02, 3}, 100, {0x51, 0x52}},
      {"unknown identifier", {0x02, 4}, 34, {}},
      {"memory read", {0x14, 1, 2, 14, 0, 0, 0}, 100, {0xAA, 0xAA}},
      {"unknown memory space", {0x14, 2, 2, 14, 0, 0, 0}, 34, {}},
      {"memory read past the end", {0x14, 1, 3, 14, 0, 0, 0}, 215, {}},
      {"detect vector", {0x00, 4, 0xFF, 0x30}, 100, {0x10, 2, 0x2C, 0x01}},
      {"detect missing item", {0x00, 4, 0xFF, 0x44}, 100, {0, 0}},
      {"unknown system command", {0x00, 99}, 34, {}},
      {"buffer length not reported", {0x00, 9, 0}, 34, {}},
      {"enter boot loader without its guard", {0x00, 2, 0}, 34, {}},
      {"store changes", {0x00, 15, 0x5C}, 100, {0}},
      {"sensor history", {0x00, 129, 5}, 100, {}},  // the device is a sensor module
      {"sensor history without its byte", {0x00, 129}, 34, {}},
      {"SMS status on a sensor module", {0x00, 136, 16, 1}, 34, {}},
  };
  for (const RequestCase& c : cases) {
    const AnswerDecoder answer = line.Request(5, c.payload, key);
    // Stops the test at the first request without a whole answer. The session key depends on the
    // answers, so the rows after it would fail for that reason alone.
    ASSERT_EQ(answer.status(), Status::kComplete) << c.what;
    EXPECT_EQ(answer.code(), c.code) << c.what;
    EXPECT_EQ(answer.data(), c.data) << c.what;
  }
}

TEST(SimDevice, WritesLandInTheItemsAndMemory) {
  // Even on a big-endian device the item keeps the data bytes in the order they were sent, and
  // element indexes travel low byte first.
  test::Line line(VectorInstallation(true));
  uint8_t key = line.OpenSession(5, 0x1234);
  EXPECT_EQ(line.Request(5, {0x18, 0x21, 0x12, 0x34}, key).code(), 100);
  EXPECT_EQ(line.Request(5, {0x18, 0x30, 2, 0, 0xAB, 0xCD}, key).code(), 100);
  // A write with count 0 takes its length from the data: four bytes fill elements 3 and 4.
  EXPECT_EQ(line.Request(5, {0x1A, 0x30, 3, 0, 0, 1, 2, 3, 4}, key).code(), 100);
  EXPECT_EQ(line.Request(5, {0x1A, 0x31, 0, 7, 8, 9}, key).code(), 100);
  EXPECT_EQ(line.Request(5, {0x1C, 1, 2, 0, 0, 0, 0, 5, 6}, key).code(), 100);
  // One byte for a two-byte scalar is refused as a whole, so the contents checked next are still
  // 12 34 from the first write.
  EXPECT_EQ(line.Request(5, {0x18, 0x21, 0x12}, key).code(), 215);  // data of the wrong size

  EXPECT_EQ(line.engine().ItemContents(5, 0x21), (Bytes{0x12, 0x34}));
  const Bytes vector = line.engine().ItemContents(5, 0x30);
  // Elements 0 and 1 keep their first values, element 2 has the single write and elements 3 and 4
  // have the block.
  EXPECT_EQ(Bytes(vector.begin(), vector.begin() + 10), (Bytes{1, 2, 3, 4, 0xAB, 0xCD, 1, 2, 3, 4}));
  EXPECT_EQ(line.engine().ItemContents(5, 0x31), (Bytes{7, 8, 9, 4, 5, 6}));
  EXPECT_EQ(line.engine().Memory(5, 1)[1], 6);
}

// A power unit (model 257) reads back in StatoUsciteC (item 5) what StatoUscite (item 1) was last
// given, element or block; another model keeps the two apart.
TEST(SimDevice, APowerUnitReportsTheOutputStatesLastWritten) {
  // Runs the same writes on both models, so a difference in item 5 can come from the model number
  // alone.
  for (const uint16_t model : {257, 258}) {
    SimDevice device = test::PlainDevice(5, 0x1234);
    device.model = model;
    device.items.push_back(MakeItem(1, ItemKind::kVector, 4, 1, 1, {}));
    SimItem reported = MakeItem(5, ItemKind::kVector, 4, 1, 1, {});
    reported.readOnly = true;
    device.items.push_back(reported);
    SimInstallation installation;
    installation.devices.push_back(device);
    test::Line line(installation);
    uint8_t key = line.OpenSession(5, 0x1234);
    // The block fills all four outputs, then the single write changes the last from 00 to FA. Item
    // 5 must follow both kinds of write.
    EXPECT_EQ(line.Request(5, {0x1A, 1, 0, 0, 0, 0x81, 0x28, 0x01, 0x00}, key).code(), 100);
    EXPECT_EQ(line.Request(5, {0x18, 1, 3, 0, 0xFA}, key).code(), 100);
    // The device may change the item itself, but a request from the line may not.
    EXPECT_EQ(line.Request(5, {0x18, 5, 0, 0, 0x11}, key).code(), 215) << "the read-back stays read-only";
    EXPECT_EQ(line.engine().ItemContents(5, 1), (Bytes{0x81, 0x28, 0x01, 0xFA}));
    EXPECT_EQ(line.engine().ItemContents(5, 5), model == 257 ? (Bytes{0x81, 0x28, 0x01, 0xFA}) : (Bytes{0, 0, 0, 0}))
        << model;
  }
}

// An SMS module (model 260) answers a new battery, command 131 with four bytes, with the result
// byte the test sets.
TEST(SimDevice, AnSmsModuleAnswersANewBatteryWithTheResultTheTestSets) {
  SimDevice device = test::PlainDevice(5, 0x1234);
  device.model = 260;
  SimInstallation installation;
  installation.devices.push_back(device);
  test::Line line(installation);
  uint8_t key = line.OpenSession(5, 0x1234);
  // On a sensor module the number 131 leads a probe's calibration, so the device's model decides
  // what the command means.
  const Bytes newBattery{0x00, 131, 0, 1, 100, 0};
  AnswerDecoder answer = line.Request(5, newBattery, key);
  EXPECT_EQ(answer.code(), 100);
  EXPECT_EQ(answer.data(), Bytes{0});
  // The result is a data byte inside an accepted answer: the code stays 100 while the byte goes
  // from 0 to 3.
  line.engine().ChangeFaults(5, [](SimFaults& faults) { faults.smsBatteryResult = 3; });
  answer = line.Request(5, newBattery, key);
  EXPECT_EQ(answer.code(), 100);
  EXPECT_EQ(answer.data(), Bytes{3});
  EXPECT_EQ(line.Request(5, {0x00, 131, 0, 1, 100}, key).code(), 34) << "three bytes";
}

TEST(SimDevice, TakesTheLongestRequestAndRefusesMoreThanADataBlock) {
  test::Line line(VectorInstallation());
  uint8_t key = line.OpenSession(5, 0x1234);
  // A block write of 124 elements, 248 bytes: the length byte is 255, the frame 257 bytes.
  Bytes block{0x1A, 0x30, 0, 0, 124};
  // The values run from 0 to 247 without repeating, so a byte lost or moved on the way shows in
  // the comparison.
  for (int i = 0; i < 248; ++i) block.push_back(static_cast<uint8_t>(i));
  // Five header bytes and 248 data bytes make 253, the largest payload whose length byte, payload
  // plus 2, still fits in one byte.
  ASSERT_EQ(block.size(), qyl::wire::kMaxRequestPayload);
  EXPECT_EQ(line.Request(5, block, key).code(), 100);
  const Bytes vector = line.engine().ItemContents(5, 0x30);
  EXPECT_EQ(Bytes(vector.begin(), vector.begin() + 248), Bytes(block.begin() + 5, block.end()));
  EXPECT_EQ(line.engine().RequestLog().back().payload, block);
  // As long a frame with 249 data bytes is understood and refused.
  Bytes write{0x18, 0x30, 0, 0};
  // Four header bytes leave 249 for data. The frame is valid, so the device answers it with a
  // refusal instead of dropping it.
  write.resize(qyl::wire::kMaxRequestPayload, 0x55);
  EXPECT_EQ(line.Request(5, write, key).code(), 215);
  // One byte more would need a length of 256, so the encoder gives back an empty frame.
  EXPECT_TRUE(EncodeRequest(5, Bytes(qyl::wire::kMaxRequestPayload + 1, 0)).empty());
}

TEST(SimDevice, TakesSixteenBitIndexesOnlyWhenTheNarrowReadingFailsToFit) {
  test::Line line(VectorInstallation(false, true));
  uint8_t key = line.OpenSession(5, 0x1234);
  // Read narrowly this is item 5 with sub-index 1. There is no item 5, so the two bytes are taken
  // as 0x0105.
  EXPECT_EQ(line.Request(5, {0x10, 0x05, 0x01}, key).data(), (Bytes{0x77}));  // item 0x105
  // The narrow reading fits an existing item and wins, and 0xFF21 is never looked for.
  EXPECT_EQ(line.Request(5, {0x10, 0x21, 0xFF}, key).data(), (Bytes{7, 8}));  // item 0x21, sub
  EXPECT_EQ(line.Request(5, {0x00, 4, 0xFF, 0x05, 0x01}, key).data(), (Bytes{0x00, 1}));

  // The same bytes sent to a device without 16-bit indexes have just the narrow reading, and that
  // item is unknown.
  test::Line narrow(VectorInstallation());
  key = narrow.OpenSession(5, 0x1234);
  EXPECT_EQ(narrow.Request(5, {0x10, 0x05, 0x01}, key).code(), 34);
}

}  // namespace
}  // namespace qyl::sim
