// The Ethernet module's external flash as a seekable byte stream. The module reads and writes
// its flash only through a page buffer, reached with bus command 16: load a page into the buffer,
// program the buffer into a page, read or write bytes of the buffer. The handler collects bytes
// into packets within a page, loads each page before it touches it and programs it again only
// when bytes were written to it. Every failure is a sticky error code: after one, every
// operation fails until the handler is opened again.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

class TMsDevice;

enum TMemoryAccessType : uint8_t {
  maPageLoaded = 0,
  maPageProgrammed = 1,
  maBytesRead = 2,
  maBytesWritten = 3,
};

class TExtMemoryHandler {
 public:
  // Error codes.
  enum : int {
    kNoError = 0,
    kBusNotConnected = 1,
    kWriteWhileClosed = 3,
    kBadArgument = 4,
    kBeyondCapacity = 5,
    kProgramFailed = 6,
    kLoadFailed = 7,
    kReadWhileClosed = 11,
    kShortAnswer = 12,
    kCommandFailed = 14,
    kAborted = 15,
    kBadOperation = 18,
  };
  static constexpr int kMaxPacket = 251;  // a write carries 5 header bytes in a 256-byte buffer

  // The module type whose selected instance carries the memory.
  explicit TExtMemoryHandler(TMsDevice& module);
  // Closes the handler, which writes what is still buffered.
  ~TExtMemoryHandler();
  TExtMemoryHandler(const TExtMemoryHandler&) = delete;
  TExtMemoryHandler& operator=(const TExtMemoryHandler&) = delete;

  int ChipNumber = 2;
  int PagesPerChip = 2048;
  int BytesPerPage = 264;
  int ReservedPages() const { return reservedPages_; }
  // Accepted only while closed and below the number of pages.
  void SetReservedPages(int pages);
  int MaxPacketSize() const { return maxPacketSize_; }
  void SetMaxPacketSize(int bytes);  // 1..kMaxPacket
  // After each successful bus access: the kind and, for reads and writes, the byte count. Setting
  // abort stops the transfer with kAborted.
  std::function<void(TMemoryAccessType kind, int value, bool& abort)> OnMemoryAccess;

  // Opening clears the error; closing writes what is buffered and programs a written page.
  void SetOpen(bool open);
  bool Open() const { return isOpen_; }
  int ErrorCode() const { return errorCode_; }
  void SetError(int code);

  // Writes what is buffered, then moves to a linear address.
  void Seek(int address);
  // Last valid linear address; 0 without a layout.
  int GetCapacity() const;
  // The linear address the next byte is read from or written to.
  int GetPosition() const;

  bool Read(uint8_t* buffer, int length);
  bool ReadByte(uint8_t* byte) { return Read(byte, 1); }
  bool Write(const uint8_t* data, int length);
  bool WriteByte(uint8_t byte) { return Write(&byte, 1); }
  // Sends the buffered bytes and programs the page when it was written to.
  bool Flush();

 private:
  enum Operation : uint8_t { kLoadPage = 0, kProgramPage = 1, kReadBuffer = 2, kWriteBuffer = 3 };

  bool LoadPage();
  bool ReadPacket(int count);
  bool WritePendingBytes();
  bool Advance(int count);
  bool SendMemoryCommand(uint8_t operation, int count);
  bool DoMemoryAccess(TMemoryAccessType kind, int value);
  bool IsBusConnected() const;
  void DropBuffers();

  TMsDevice& module_;
  int reservedPages_ = 1;
  int maxPacketSize_ = 132;

  int currentChip_ = 0;
  int currentPage_ = 1;
  int pageOffset_ = 0;
  bool pageLoaded_ = false;
  bool isOpen_ = false;
  bool pageDirty_ = false;
  int errorCode_ = kNoError;
  // Bytes waiting to be written at the position. Bytes a read fetched ahead sit apart from them,
  // from the position on: they are never written back, and a write, a seek or closing drops them.
  std::array<uint8_t, 256> pending_{};
  int pendingCount_ = 0;
  std::array<uint8_t, 256> readAhead_{};
  int readAheadCount_ = 0;
};
