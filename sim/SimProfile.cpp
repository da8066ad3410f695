/*
 * Turns the text of an installation profile into a SimInstallation. ParseProfile splits each line
 * into words and passes them to the parser for the master or for the device opened last, so a
 * device's settings follow its `device` line. Order matters within a device too, because items are
 * encoded as they are read and a log looks up its ring. A fault at any depth is thrown as a
 * ProfileError, which ParseProfile turns into the result's error text. One DeclaredBytes counts
 * across all devices, and rules that span devices are checked after the last line.
 */
#include "sim/SimProfile.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

#include "bus/QylBusWire.h"

namespace qyl::sim {
namespace {

// A malformed line; the parser turns it into "line N: message".
struct ProfileError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Words of a line; a double-quoted word keeps its spaces (and loses its quotes, marked quoted).
struct Word {
  std::string text;
  // Kept because the quotes are gone from the text: Number refuses a quoted word, and a text field
  // demands one.
  bool quoted = false;
};

// A # or a quote has its meaning only at the start of a word: `a#b` is one word, while `a #b` is
// the word `a` and a comment. A closing quote ends its word even without a space after it, so
// `"a"b` gives two words.
std::vector<Word> SplitWords(const std::string& line) {
  std::vector<Word> words;
  size_t i = 0;
  while (i < line.size()) {
    if (std::isspace(static_cast<unsigned char>(line[i]))) {
      ++i;
    } else if (line[i] == '#') {
      break;
    } else if (line[i] == '"') {
      const size_t end = line.find('"', i + 1);
      if (end == std::string::npos) throw ProfileError("unterminated text");
      // Two quotes in a row give an empty quoted word, which is how an empty text field is
      // written.
      words.push_back({line.substr(i + 1, end - i - 1), true});
      i = end + 1;
    } else {
      size_t end = i;
      while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end]))) ++end;
      words.push_back({line.substr(i, end - i), false});
      i = end;
    }
  }
  return words;
}

// Reads a whole word as a number from low to high, both included. Callers choose limits that fit
// the type they cast to, so their casts lose nothing.
long long Number(const Word& word, long long low, long long high) {
  if (word.quoted) throw ProfileError("number expected, not text");
  size_t used = 0;
  long long value = 0;
  try {
    // Base 0 takes the base from the prefix: 0x10 is 16, 010 is 8 and 10 is ten.
    value = std::stoll(word.text, &used, 0);
  } catch (const std::exception&) {
    // Covers both a word that is no number and one too large for long long; ParseProfile catches
    // ProfileError alone, so the library's own exceptions must not get past here.
    throw ProfileError("bad number '" + word.text + "'");
  }
  // stoll stops at the first character it cannot use, so without this check `12a` would pass as
  // 12.
  if (used != word.text.size()) throw ProfileError("bad number '" + word.text + "'");
  if (value < low || value > high) {
    throw ProfileError("'" + word.text + "' is outside " + std::to_string(low) + ".." + std::to_string(high));
  }
  return value;
}

uint8_t Byte(const Word& word) { return static_cast<uint8_t>(Number(word, 0, 255)); }

// What a profile may declare of item contents, memory spaces and flash, every device
// together: the simulator holds all of it in memory.
constexpr uint64_t kMaxDeclaredBytes = uint64_t{64} << 20;

// The bytes declared so far. A declaration past the limit is refused before anything is held.
class DeclaredBytes {
 public:
  // `replaced`: what an earlier declaration of the same thing held, given back.
  void Declare(uint64_t bytes, uint64_t replaced = 0) {
    // `replaced` must already be part of total_, or the unsigned subtraction wraps. Reaching the
    // limit exactly is allowed: four memory spaces of 16 MiB fill it, and one more byte is
    // refused.
    const uint64_t total = total_ - replaced + bytes;
    if (total > kMaxDeclaredBytes) {
      throw ProfileError("items, memory and flash of the profile exceed " + std::to_string(kMaxDeclaredBytes >> 20) +
                         " MiB");
    }
    // Stored after the check, so a refused declaration leaves the count as it was.
    total_ = total;
  }

 private:
  uint64_t total_ = 0;
};

// The flash a layout declares: its pages and each chip's page buffer.
uint64_t FlashBytes(const SimFlashLayout& flash) {
  // The product is formed in 64 bits because the largest layout the parser admits, 8 chips of 8192
  // pages of 65535 bytes, comes to 4295426040 bytes with its buffers, more than 32 bits hold. The
  // limit check would otherwise see a small wrapped number.
  return uint64_t{flash.chips} * (flash.pagesPerChip + 1u) * flash.pageSize;
}

bool YesNo(const Word& word) {
  if (word.text == "yes" || word.text == "on") return true;
  if (word.text == "no" || word.text == "off") return false;
  throw ProfileError("yes or no expected, not '" + word.text + "'");
}

// One field of an element: its width, how its values are written and its name.
struct FieldFormat {
  // In bytes.
  uint8_t width = 1;
  bool isSigned = false;
  bool text = false;
  std::string name;
};

// Field widths such as "2,2s,22t": s = signed, t = text; a name may follow a colon ("2:Durata").
std::vector<FieldFormat> FieldFormats(const std::string& list) {
  std::vector<FieldFormat> fields;
  std::stringstream stream(list);
  std::string part;
  // An empty part between two commas reaches Number as an empty word and is refused; a comma at
  // the very end adds no field.
  while (std::getline(stream, part, ',')) {
    FieldFormat field;
    // The name is cut off before the suffix is looked at, so that the last letter of `2:Test` is
    // not taken for the text mark.
    if (const size_t colon = part.find(':'); colon != std::string::npos) {
      field.name = part.substr(colon + 1);
      part.erase(colon);
    }
    if (!part.empty() && (part.back() == 's' || part.back() == 't')) {
      field.isSigned = part.back() == 's';
      field.text = part.back() == 't';
      part.pop_back();
    }
    field.width = static_cast<uint8_t>(Number({part, false}, 1, 255));
    // Numbers travel as 64-bit values, while text may use the full 255 bytes.
    if (!field.text && field.width > 8) throw ProfileError("a number field holds at most 8 bytes");
    fields.push_back(field);
  }
  if (fields.empty()) throw ProfileError("field widths expected");
  return fields;
}

// Appends exactly field.width bytes, which is what lets ParseItem lay values end to end without
// tracking offsets.
void AppendValue(Bytes& out, const Word& word, const FieldFormat& field, bool bigEndian) {
  if (field.text) {
    if (!word.quoted || word.text.size() > field.width) {
      throw ProfileError("text of at most " + std::to_string(field.width) + " characters expected");
    }
    Bytes text(word.text.begin(), word.text.end());
    // Shorter text is padded with zero bytes; text of the full width has no terminator.
    text.resize(field.width, 0);
    out.insert(out.end(), text.begin(), text.end());
    return;
  }
  const unsigned bits = field.width * 8u;
  // A signed field also accepts the unsigned form of its bits: two bytes take -32768..65535, so -2
  // and 0xFFFE both store FF FE in big-endian order. The test against 63 keeps the shift within
  // what a signed 64-bit value can hold.
  const long long high = bits >= 63 ? INT64_MAX : (1LL << bits) - 1;
  const long long low = field.isSigned ? -(1LL << (bits >= 63 ? 62 : bits - 1)) : 0;
  // The cast keeps the two's complement bits of a negative value, and the loop takes the low bytes
  // from them.
  const auto value = static_cast<unsigned long long>(Number(word, low, high));
  for (unsigned i = 0; i < field.width; ++i) {
    const unsigned shift = 8 * (bigEndian ? field.width - 1 - i : i);
    out.push_back(static_cast<uint8_t>(value >> shift));
  }
}

// item CODE NAME SHAPE ELEMENT [signed] [read-only] [fill BYTE] [= VALUE ...]
SimItem ParseItem(const std::vector<Word>& w, const SimDevice& device, DeclaredBytes& declared) {
  // Guarantees that the words up to the shape exist; the branches below check for the counts that
  // their shape needs.
  if (w.size() < 5) throw ProfileError("item: code, name, shape and element expected");
  SimItem item;
  item.serialCode = static_cast<uint16_t>(Number(w[1], 0, 0xFFFF));
  // Judged when the item is read, so wide-index has to stand before the first item that needs it.
  if (item.serialCode > 0xFF && !device.wideIndex) throw ProfileError("item code above 255 needs wide-index");
  item.name = w[2].text;
  size_t i = 3;
  const std::string& shape = w[i++].text;
  if (shape == "scalar") {
    item.kind = ItemKind::kScalar;
  } else if (shape == "vector" && i < w.size()) {
    item.kind = ItemKind::kVector;
    item.columns = static_cast<uint16_t>(Number(w[i++], 1, 0xFFFF));
  } else if (shape == "matrix" && i + 1 < w.size()) {
    item.kind = ItemKind::kMatrix;
    item.rows = Byte(w[i++]);
    item.columns = Byte(w[i++]);
    if (item.rows == 0 || item.columns == 0) throw ProfileError("a matrix has at least one row and column");
  } else {
    // Also reached by a known shape with too few words after it.
    throw ProfileError("shape scalar, vector N or matrix ROWS COLUMNS expected");
  }

  std::vector<FieldFormat> fields;
  uint8_t fill = 0;
  // Stops at the "=" or at the end of the line. The value loop further down starts with ++i, which
  // steps over the "=" and does nothing when there is none.
  for (; i < w.size() && w[i].text != "="; ++i) {
    const std::string& word = w[i].text;
    if (word == "size" && i + 1 < w.size()) {
      item.elementSize = static_cast<uint8_t>(Number(w[++i], 1, 4));
    } else if (word == "fields" && i + 1 < w.size()) {
      fields = FieldFormats(w[++i].text);
    } else if (word == "signed") {
      item.isSigned = true;
    } else if (word == "read-only") {
      item.readOnly = true;
    } else if (word == "fill" && i + 1 < w.size()) {
      fill = Byte(w[++i]);
    } else {
      throw ProfileError("unknown item word '" + word + "'");
    }
  }
  if (fields.empty()) {
    // Built after the option loop, so `signed` and `size` count in whichever order they were
    // written. fieldWidths stays empty here, which marks the element as a plain number;
    // SimProbeLog::PutElement relies on that.
    fields.push_back({item.elementSize, item.isSigned, false, {}});
  } else {
    unsigned total = 0;
    for (const FieldFormat& field : fields) {
      // The widths and labels run in parallel, one entry of each per field.
      item.fieldWidths.push_back(field.width);
      item.fieldLabels.push_back({field.name, field.isSigned, field.text});
      total += field.width;
    }
    if (total > 255) throw ProfileError("an element holds at most 255 bytes");
    // The sum of the fields replaces a size given on the same line. The check above keeps it
    // within the one byte it is stored in.
    item.elementSize = static_cast<uint8_t>(total);
  }
  // Counted before the contents are sized, so an item beyond the limit costs no memory.
  declared.Declare(item.byteCount());

  Bytes values;
  size_t field = 0;
  // The fields repeat for each element: with `fields 2,2s` in big-endian order, the values 1 -1 2
  // -2 give the two elements 00 01 FF FF and 00 02 FF FE.
  for (++i; i < w.size(); ++i, field = (field + 1) % fields.size()) {
    AppendValue(values, w[i], fields[field], device.bigEndian);
  }
  // The index returns to 0 after each complete element, so anything else means that the last one
  // lacks fields.
  if (field != 0) throw ProfileError("values end inside an element");
  // Has to come before the resize below, which would cut surplus values off without a word.
  if (values.size() > item.byteCount()) throw ProfileError("more values than elements");
  item.contents = values;
  // Elements without a value get the fill byte in each of their bytes.
  item.contents.resize(item.byteCount(), fill);
  return item;
}

// log PROBE every SECONDS [last INDEX [missing N]] [wave LOW HIGH PERIOD], after the probe's ring.
SimProbeLogSettings ParseProbeLog(const std::vector<Word>& w, const SimDevice& device) {
  if (w.size() < 4 || w[2].text != "every") throw ProfileError("log PROBE every SECONDS expected");
  SimProbeLogSettings log;
  log.probe = static_cast<uint8_t>(Number(w[1], 0, 1));
  // The lower limit matters to SimProbeLog, which divides by the interval; the upper one is a day,
  // or 86400000 ms, which fits 32 bits.
  log.intervalSeconds = static_cast<uint32_t>(Number(w[3], 1, 86400));
  const std::string ring = log.probe == 0 ? "Misura1" : "Misura2";
  const auto item = std::find_if(device.items.begin(), device.items.end(),
                                 [&ring](const SimItem& candidate) { return candidate.name == ring; });
  // The ring has to be there already because its element count bounds the indexes that follow.
  if (item == device.items.end()) throw ProfileError("log: the item " + ring + " must come first");
  for (const SimProbeLogSettings& other : device.probeLogs)
    if (other.probe == log.probe) throw ProfileError("log: probe logged twice");
  // For a ring of 100 elements, `last` takes 0..99 and `missing` 0..100, the latter leaving the
  // whole ring without readings.
  const long long lastSlot = static_cast<long long>(item->elementCount()) - 1;
  for (size_t i = 4; i < w.size(); ++i) {
    const std::string& word = w[i].text;
    if (word == "last" && i + 1 < w.size()) {
      log.lastIndex = static_cast<uint16_t>(Number(w[++i], 0, lastSlot));
    } else if (word == "missing" && i + 1 < w.size() && log.lastIndex) {
      // Accepted only once `last` has been read, since Prefill gives no slot a reading without a
      // last index.
      log.missing = static_cast<uint16_t>(Number(w[++i], 0, lastSlot + 1));
    } else if (word == "wave" && i + 3 < w.size()) {
      SimWave wave;
      // The two ends are not compared; a low above the high turns the wave upside down.
      wave.low = static_cast<int32_t>(Number(w[++i], INT32_MIN, INT32_MAX));
      wave.high = static_cast<int32_t>(Number(w[++i], INT32_MIN, INT32_MAX));
      // At least 1, as SimProbeLog::WaveValue takes the time modulo the period.
      wave.periodSeconds = static_cast<uint32_t>(Number(w[++i], 1, UINT32_MAX));
      log.wave = wave;
    } else {
      throw ProfileError("log: unknown word '" + word + "'");
    }
  }
  return log;
}

// Applies one line to the device opened last. A simple setting given again replaces the earlier
// one, as do a memory space, a flash layout and an identifier, while a second item of the same
// code or a second log of the same probe is refused.
void ParseDeviceLine(const std::vector<Word>& w, SimDevice& d, DeclaredBytes& declared) {
  const std::string& key = w[0].text;
  // The count leaves out the key itself, so need(2) demands three words and need(0) a key standing
  // alone.
  const auto need = [&w, &key](size_t count) {
    if (w.size() != count + 1) throw ProfileError(key + ": " + std::to_string(count) + " value(s) expected");
  };
  if (key == "item") {
    SimItem item = ParseItem(w, d, declared);
    for (const SimItem& other : d.items) {
      // The store finds items by this code, so it must be unique within the device. Names may
      // repeat, but a lookup by name then stops at the first.
      if (other.serialCode == item.serialCode) throw ProfileError("item code used twice");
    }
    d.items.push_back(std::move(item));
  } else if (key == "log") {
    d.probeLogs.push_back(ParseProbeLog(w, d));
  } else if (key == "address") {
    need(1);
    d.address = static_cast<uint8_t>(Number(w[1], 0, qyl::wire::kMaxDeviceAddress));
  } else if (key == "client") {
    need(1);
    d.client = Byte(w[1]);
  } else if (key == "model") {
    need(1);
    d.model = static_cast<uint16_t>(Number(w[1], 1, 0xFFFF));
  } else if (key == "version" || key == "boot-version") {
    need(2);
    (key == "version" ? d.versionLo : d.bootVersionLo) = Byte(w[1]);
    (key == "version" ? d.versionHi : d.bootVersionHi) = Byte(w[2]);
  } else if (key == "hardware") {
    need(1);
    d.hardwareCode = Byte(w[1]);
  } else if (key == "serial") {
    need(1);
    d.serialCode = static_cast<uint16_t>(Number(w[1], 0, 0xFFFF));
  } else if (key == "byte-order") {
    need(1);
    if (w[1].text != "big" && w[1].text != "little") throw ProfileError("byte-order big or little expected");
    // Item values are turned into bytes as they are read, so a later change would leave earlier
    // items in the other order.
    if (!d.items.empty()) throw ProfileError("byte-order must come before the items");
    d.bigEndian = w[1].text == "big";
  } else if (key == "wide-index") {
    need(1);
    d.wideIndex = YesNo(w[1]);
  } else if (key == "echo") {
    need(1);
    d.echo = YesNo(w[1]);
  } else if (key == "report-echo") {
    need(1);
    d.reportsEcho = YesNo(w[1]);
  } else if (key == "buffer-length") {
    need(1);
    d.bufferLength = static_cast<uint16_t>(Number(w[1], 0, 0xFFFF));
  } else if (key == "boot-loader") {
    need(0);
    d.startsInBootLoader = true;
  } else if (key == "main-unit") {
    need(0);
    d.mainUnit = true;
  } else if (key == "memory") {
    // memory SPACE SIZE [FILL] [= BYTE ...]: the bytes after "=" start the space.
    size_t end = 1;
    while (end < w.size() && w[end].text != "=") ++end;
    // `end` is the number of words before the "=": 3 without a fill byte, 4 with one. `memory 1 16
    // 255 = 1 2` gives 16 bytes starting with 1 and 2, the other 14 being 255.
    if (end != 3 && end != 4) throw ProfileError("memory SPACE SIZE [FILL] [= BYTE ...] expected");
    const uint8_t number = Byte(w[1]);
    const auto size = static_cast<size_t>(Number(w[2], 1, 1 << 24));
    const auto earlier = d.memorySpaces.find(number);
    // A space declared again gives back its earlier size, so only the difference counts. This
    // comes before the allocation below.
    declared.Declare(size, earlier == d.memorySpaces.end() ? 0 : earlier->second.size());
    Bytes space(size, end == 4 ? Byte(w[3]) : 0);
    // Written as a sum because w.size() - end - 1 would wrap when there is no "=" and end equals
    // w.size().
    if (w.size() > end + 1 + space.size()) throw ProfileError("more bytes than the memory holds");
    for (size_t i = end + 1; i < w.size(); ++i) space[i - end - 1] = Byte(w[i]);
    d.memorySpaces[number] = std::move(space);
  } else if (key == "flash") {
    if (w.size() != 4 && w.size() != 5) throw ProfileError("flash CHIPS PAGES PAGE-SIZE [FILL] expected");
    SimFlashLayout flash;
    flash.chips = static_cast<uint8_t>(Number(w[1], 1, 8));
    flash.pagesPerChip = static_cast<uint16_t>(Number(w[2], 1, 8192));
    flash.pageSize = static_cast<uint16_t>(Number(w[3], 1, 65535));
    if (w.size() == 5) flash.fill = Byte(w[4]);
    // Must run before the assignment below, as it reads the size of the earlier layout from
    // d.flash.
    declared.Declare(FlashBytes(flash), FlashBytes(d.flash));
    d.flash = flash;
  } else if (key == "compatibility") {
    Bytes table;
    for (size_t i = 1; i < w.size(); ++i) table.push_back(Byte(w[i]));
    // The key without bytes is allowed and sets an empty table.
    if (table.size() > qyl::wire::kMaxDataBlock) throw ProfileError("a compatibility table fits one answer");
    d.compatibility = std::move(table);
  } else if (key == "identifier") {
    if (w.size() < 3 || w[2].text != "=") throw ProfileError("identifier ID = BYTE ... expected");
    Bytes bytes;
    for (size_t i = 3; i < w.size(); ++i) bytes.push_back(Byte(w[i]));
    // Nothing after the "=" stores an empty identifier, which still has an entry in the map.
    d.identifiers[Byte(w[1])] = bytes;
  } else {
    throw ProfileError("unknown word '" + key + "'");
  }
}

// Master lines may stand anywhere, even between the lines of a device, and do not end that device.
void ParseMasterLine(const std::vector<Word>& w, SimMasterSettings& m) {
  if (w.size() < 2) throw ProfileError("master: a setting expected");
  const std::string& key = w[1].text;
  // A flag takes no value; with a further word it falls through to the error at the end.
  const bool flag = w.size() == 2;
  if (flag && key == "silent") {
    m.silent = true;
  } else if (flag && key == "never-grants") {
    m.neverGrants = true;
  } else if (flag && key == "expect-guest-echo") {
    m.expectGuestEcho = true;
  } else if (flag && key == "list-without-entries") {
    m.listWithoutEntries = true;
  } else if (flag && key == "rejoin-after-store") {
    m.rejoinAfterStore = true;
  } else if (w.size() == 3 && key == "guest-address") {
    m.guestAddress = static_cast<uint8_t>(Number(w[2], 0, qyl::wire::kMaxDeviceAddress));
  } else if (w.size() == 3 && key == "guest-serial") {
    m.guestSerialCode = static_cast<uint16_t>(Number(w[2], 0, 0xFFFF));
  } else if (w.size() == 3 && key == "broadcast-period") {
    m.broadcastPeriodMs = static_cast<uint32_t>(Number(w[2], 1, 600000));
  } else if (w.size() == 3 && key == "answer-timeout") {
    m.answerTimeoutMs = static_cast<uint32_t>(Number(w[2], 1, 600000));
  } else if (w.size() == 3 && key == "list-page") {
    m.listPageSize = static_cast<uint8_t>(Number(w[2], 1, 83));
  } else {
    throw ProfileError("unknown master setting '" + key + "'");
  }
}

// Runs after the last line because an address, a main unit or the guest address may be set late in
// the text.
void CheckInstallation(const SimInstallation& installation) {
  std::set<uint8_t> addresses;
  int mainUnits = 0;
  for (const SimDevice& device : installation.devices) {
    // insert reports false for an address already present. Devices without an `address` line share
    // the default, so two of them collide here as well.
    if (!addresses.insert(device.address).second) {
      throw ProfileError("device " + device.name + ": address " + std::to_string(device.address) + " used twice");
    }
    if (device.mainUnit) ++mainUnits;
  }
  if (mainUnits > 1) throw ProfileError("more than one main unit");
  // The guest address may equal a device's address as long as no device is the main unit.
  if (addresses.count(installation.master.guestAddress) && mainUnits == 1) {
    throw ProfileError("the guest address is a device's address");
  }
}

}  // namespace

// Stops at the first fault and reports that one alone. Text without any device is accepted and
// gives an installation without devices.
ProfileResult ParseProfile(const std::string& text) {
  ProfileResult result;
  std::istringstream stream(text);
  std::string line;
  int number = 0;
  DeclaredBytes declared;
  try {
    while (std::getline(stream, line)) {
      // Counted before blank and comment lines are skipped, so the number matches what an editor
      // shows.
      ++number;
      const std::vector<Word> words = SplitWords(line);
      if (words.empty()) continue;
      const std::string& key = words[0].text;
      if (key == "device") {
        if (words.size() != 2) throw ProfileError("device NAME expected");
        // Opens a device; the lines that follow reach it through back() until the next `device`
        // line.
        result.installation.devices.push_back({});
        result.installation.devices.back().name = words[1].text;
      } else if (key == "master") {
        ParseMasterLine(words, result.installation.master);
      } else if (key == "line") {
        if (words.size() != 2) throw ProfileError("line BAUD expected");
        result.installation.baud = static_cast<uint32_t>(Number(words[1], 110, 131000));
      } else if (result.installation.devices.empty()) {
        throw ProfileError("'" + key + "' outside a device");
      } else {
        ParseDeviceLine(words, result.installation.devices.back(), declared);
      }
    }
    // Zero marks the errors that belong to no single line, and the handler then leaves out the
    // "line N: " prefix.
    number = 0;
    CheckInstallation(result.installation);
  } catch (const ProfileError& error) {
    result.error = number > 0 ? "line " + std::to_string(number) + ": " + error.what() : error.what();
    // Drops the devices read so far, so that a caller does not get half an installation.
    result.installation = {};
    return result;
  }
  result.ok = true;
  return result;
}

ProfileResult LoadProfileFile(const std::string& path) {
  // Binary mode passes line ends through unchanged; a carriage return before the line feed counts
  // as white space in SplitWords.
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    ProfileResult result;
    // This error carries no line number, unlike the faults found in the text.
    result.error = "cannot open the profile";
    return result;
  }
  std::ostringstream text;
  text << file.rdbuf();
  return ParseProfile(text.str());
}

}  // namespace qyl::sim
