/*
 * Streams bytes to and from paged flash by turning a linear position into chip, page and offset
 * and sending one bus command per page or packet. Write collects bytes in pending_,
 * WritePendingBytes sends them to the module's page buffer, and Flush programs that buffer into
 * the page; Read drains readAhead_, which ReadPacket refills. Advance moves the position after
 * bytes are sent or consumed and changes page when one is used up. The handler must be opened
 * before a transfer, and the first error blocks later ones until it is closed and opened again.
 */
#include "datamodule/TExtMemoryHandler.h"

#include <algorithm>
#include <cstring>

#include "connection/TQylMsConnection.h"
#include "data/TMsDevice.h"
#include "data/TQylDataList.h"

namespace {

constexpr uint8_t kMemoryCommand = 16;
constexpr int kHeaderBytes = 5;  // sub-operation, offset (2), chip, count
constexpr int kAnswerRoom = 256;

}  // namespace

TExtMemoryHandler::TExtMemoryHandler(TMsDevice& module) : module_(module) {}

// Needs the module and its bus still alive: without a connection the buffered bytes are dropped,
// not written.
TExtMemoryHandler::~TExtMemoryHandler() { SetOpen(false); }

// Leaves the current page where it is; the next Seek applies the new offset.
void TExtMemoryHandler::SetReservedPages(int pages) {
  if (!isOpen_ && pages >= 0 && pages < ChipNumber * PagesPerChip) reservedPages_ = pages;
}

void TExtMemoryHandler::SetMaxPacketSize(int bytes) {
  if (bytes >= 1 && bytes <= kMaxPacket) maxPacketSize_ = bytes;
}

// The first error wins. If the callback aborts a page program, kAborted is set first and Flush's
// later kProgramFailed changes nothing.
void TExtMemoryHandler::SetError(int code) {
  if (errorCode_ == kNoError) errorCode_ = code;
}

bool TExtMemoryHandler::IsBusConnected() const {
  TQylDataList* list = module_.DataList();
  TQylMsConnection* connection = list ? list->Connection() : nullptr;
  return connection && connection->GetBusConnected();
}

void TExtMemoryHandler::DropBuffers() {
  pendingCount_ = 0;
  readAheadCount_ = 0;
}

void TExtMemoryHandler::SetOpen(bool open) {
  if (!IsBusConnected()) {
    // A failed opening replaces the old error with kBusNotConnected, while a failed closing keeps
    // an error already set.
    if (open) errorCode_ = kNoError;
    SetError(kBusNotConnected);
    isOpen_ = false;
  } else if (open == isOpen_) {
    // Opening an open handler does nothing, so a sticky error is cleared only by closing first.
    return;
  } else if (open) {
    errorCode_ = kNoError;
    isOpen_ = true;
  } else {
    // Must run while isOpen_ is still true, since Flush on a closed handler discards the pending
    // bytes.
    Flush();
    isOpen_ = false;
  }
  pageLoaded_ = false;
  pageDirty_ = false;
  DropBuffers();
}

int TExtMemoryHandler::GetCapacity() const {
  if (PagesPerChip <= 0 || ChipNumber <= 0 || BytesPerPage <= 0) return 0;
  // With the default layout and one reserved page: (2048 × 2 - 1) × 264 - 1 = 1081079.
  return (PagesPerChip * ChipNumber - reservedPages_) * BytesPerPage - 1;
}

int TExtMemoryHandler::GetPosition() const {
  const int page = currentChip_ * PagesPerChip + currentPage_ - reservedPages_;
  // Pending bytes are added because pageOffset_ moves only once they are sent. Bytes read ahead
  // need no correction, as pageOffset_ counts only those already handed out.
  return page * BytesPerPage + pageOffset_ + (isOpen_ ? pendingCount_ : 0);
}

void TExtMemoryHandler::Seek(int address) {
  if (PagesPerChip <= 0 || ChipNumber <= 0 || BytesPerPage <= 0) return;
  if (address < 0 || address > GetCapacity()) {
    SetError(kBeyondCapacity);
    return;
  }
  // Comes before the position changes, because the page is programmed at the current chip and
  // page.
  if (IsBusConnected()) Flush();
  DropBuffers();
  pageLoaded_ = false;
  // Address 600 with one reserved page gives page 600 / 264 + 1 = 3 and offset 600 % 264 = 72.
  const int page = address / BytesPerPage + reservedPages_;
  pageOffset_ = address % BytesPerPage;
  currentChip_ = page / PagesPerChip;
  currentPage_ = page % PagesPerChip;
}

bool TExtMemoryHandler::Read(uint8_t* buffer, int length) {
  if (errorCode_ != kNoError) return false;
  if (!IsBusConnected()) return SetError(kBusNotConnected), false;
  if (!isOpen_) return SetError(kReadWhileClosed), false;
  if (!buffer || length <= 0) return SetError(kBadArgument), false;
  // Bytes still waiting go to the module first, so that the read sees them.
  if (pendingCount_ > 0 && !WritePendingBytes()) return false;
  while (length > 0) {
    if (readAheadCount_ == 0) {
      if (!pageLoaded_ && !LoadPage()) return false;
      // A packet ends at the page end at the latest, so read-ahead bytes belong to the loaded
      // page.
      const int room = BytesPerPage - pageOffset_;
      if (!ReadPacket(maxPacketSize_ < room ? maxPacketSize_ : room)) return false;
    }
    const int taken = std::min(readAheadCount_, length);
    std::memcpy(buffer, readAhead_.data(), static_cast<size_t>(taken));
    // The remaining bytes move to the front within the same array; the ranges can overlap, which
    // memcpy does not allow.
    std::memmove(readAhead_.data(), readAhead_.data() + taken, static_cast<size_t>(readAheadCount_ - taken));
    readAheadCount_ -= taken;
    buffer += taken;
    length -= taken;
    if (!Advance(taken)) return false;
  }
  return true;
}

bool TExtMemoryHandler::Write(const uint8_t* data, int length) {
  if (errorCode_ != kNoError) return false;
  if (!IsBusConnected()) return SetError(kBusNotConnected), false;
  if (!isOpen_) return SetError(kWriteWhileClosed), false;
  if (!data || length <= 0) return SetError(kBadArgument), false;
  readAheadCount_ = 0;  // the write starts where the reads stopped
  while (length > 0) {
    if (!pageLoaded_ && !LoadPage()) return false;
    const int buffered = pendingCount_;
    int count = length;
    bool send = false;
    // Cuts the packet at the page end: at offset 260 with nothing buffered, 10 bytes give count 4,
    // and the other 6 go to the next page after it is loaded.
    if (pageOffset_ + buffered + length >= BytesPerPage) {
      count = BytesPerPage - pageOffset_ - buffered;
      send = true;
    }
    // Checked after the page limit, so it can only shorten the packet. With 132-byte packets, 300
    // bytes from offset 0 go out as 132 and 132, and 36 stay pending.
    if (buffered + count >= maxPacketSize_) {
      count = maxPacketSize_ - buffered;
      send = true;
    }
    std::memcpy(pending_.data() + buffered, data, static_cast<size_t>(count));
    pendingCount_ = buffered + count;
    if (send && !WritePendingBytes()) return false;
    length -= count;
    data += count;
  }
  return true;
}

bool TExtMemoryHandler::Flush() {
  if (errorCode_ != kNoError) return false;
  if (!IsBusConnected()) return SetError(kBusNotConnected), false;
  readAheadCount_ = 0;
  if (!isOpen_) {
    pendingCount_ = 0;
    return true;
  }
  if (!WritePendingBytes()) return false;
  if (pageDirty_) {
    if (!SendMemoryCommand(kProgramPage, 0)) return SetError(kProgramFailed), false;
    // Cleared so that the same page is not programmed again unless more bytes reach the buffer.
    pageDirty_ = false;
  }
  return true;
}

bool TExtMemoryHandler::LoadPage() {
  if (errorCode_ != kNoError) return false;
  if (!IsBusConnected()) return SetError(kBusNotConnected), false;
  if (!SendMemoryCommand(kLoadPage, 0)) return SetError(kLoadFailed), false;
  pageLoaded_ = true;
  return true;
}

bool TExtMemoryHandler::ReadPacket(int count) {
  if (errorCode_ != kNoError) return false;
  if (!IsBusConnected()) return SetError(kBusNotConnected), false;
  if (!isOpen_) return SetError(kReadWhileClosed), false;
  if (count < 1 || count > maxPacketSize_) return SetError(kBadArgument), false;
  readAheadCount_ = 0;
  return SendMemoryCommand(kReadBuffer, count);
}

bool TExtMemoryHandler::WritePendingBytes() {
  if (errorCode_ != kNoError) return false;
  if (!IsBusConnected()) return SetError(kBusNotConnected), false;
  if (!isOpen_) return SetError(kWriteWhileClosed), false;
  if (pendingCount_ < 1) {
    pendingCount_ = 0;
    return true;
  }
  if (!SendMemoryCommand(kWriteBuffer, pendingCount_)) return false;
  pageDirty_ = true;
  const int written = pendingCount_;
  // Emptied before Advance, which may call Flush and so come back here; the nested call then finds
  // nothing to send and the recursion ends.
  pendingCount_ = 0;
  return Advance(written);
}

bool TExtMemoryHandler::Advance(int count) {
  if (errorCode_ != kNoError) return false;
  if (pageOffset_ + count < BytesPerPage) {
    pageOffset_ += count;
    return true;
  }
  // Programs the finished page while currentPage_ still names it; only then may the position move
  // on.
  if (!Flush()) return false;
  pageLoaded_ = false;
  pageOffset_ = 0;
  if (++currentPage_ < PagesPerChip) return true;
  currentPage_ = 0;
  if (++currentChip_ < ChipNumber) return true;
  // Past the last page the position wraps to the first unreserved one, and the error stops further
  // transfers.
  currentChip_ = 0;
  currentPage_ = reservedPages_;
  SetError(kBeyondCapacity);
  return false;
}

bool TExtMemoryHandler::SendMemoryCommand(uint8_t operation, int count) {
  if (errorCode_ != kNoError) return false;
  if (!IsBusConnected()) return SetError(kBusNotConnected), false;
  if (operation > kWriteBuffer) return SetError(kBadOperation), false;
  std::array<uint8_t, kAnswerRoom> request{};
  // Buffer operations address a byte offset, page operations a page number. Either is sent low
  // byte first: 300 becomes 44, 1.
  const int place = operation == kReadBuffer || operation == kWriteBuffer ? pageOffset_ : currentPage_;
  request[0] = operation;
  request[1] = static_cast<uint8_t>(place & 0xFF);
  request[2] = static_cast<uint8_t>(place >> 8 & 0xFF);
  request[3] = static_cast<uint8_t>(currentChip_);
  int length = 4;
  if (operation == kReadBuffer || operation == kWriteBuffer) {
    request[4] = static_cast<uint8_t>(count);
    length = kHeaderBytes;
  }
  if (operation == kWriteBuffer) {
    std::memcpy(request.data() + kHeaderBytes, pending_.data(), static_cast<size_t>(count));
    length += count;
  }
  // The request array and length also take the answer, which is why a read compares length with
  // count and copies from request.
  if (!module_.SendCommand(kMemoryCommand, request.data(), length, kAnswerRoom)) return SetError(kCommandFailed), false;
  switch (operation) {
    case kLoadPage: return DoMemoryAccess(maPageLoaded, 0);
    case kProgramPage: return DoMemoryAccess(maPageProgrammed, 0);
    case kReadBuffer:
      if (length != count) return SetError(kShortAnswer), false;
      std::memcpy(readAhead_.data(), request.data(), static_cast<size_t>(count));
      readAheadCount_ = count;
      return DoMemoryAccess(maBytesRead, count);
    default: return DoMemoryAccess(maBytesWritten, count);
  }
}

// The callback runs after the command was carried out, so an abort stops what follows but does not
// undo that access.
bool TExtMemoryHandler::DoMemoryAccess(TMemoryAccessType kind, int value) {
  bool abort = false;
  if (OnMemoryAccess) OnMemoryAccess(kind, value, abort);
  if (abort) SetError(kAborted);
  return !abort;
}
