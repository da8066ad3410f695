// The Ethernet module's tables and mail texts: field numbers.
#pragma once

// UtcTimeOffsetTable: the time zone's offset and the time it starts at.
namespace UtcOffset {
enum Field { kOffset = 0, kStartingTime = 1 };
}

// PeriodicMailData: the periodic mail's day, time of day and repetition.
namespace PeriodicMailData {
enum Field { kDay = 0, kHalfSeconds = 1, kRepeatMode = 2 };
}

// The mail texts in the module's external memory, by number.
namespace MailText {
enum Field {
  kSender = 0, kRecipients = 1, kStartSubject = 2, kEndSubject = 3, kStartText = 4, kEndText = 5, kUserName = 6,
  kPassword = 7, kPeriodicSubject = 8
};
}
