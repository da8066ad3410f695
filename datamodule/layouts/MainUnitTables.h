// The main unit's other tables of records: field numbers.
#pragma once

// NomiDispositivi: the user's name of a device (element 0) or of one of its elements.
namespace DeviceName {
enum Field { kName = 0, kAddress = 1, kElement = 2 };
}

// Agenda: the reminders; MessaggiAgendaStruct: their texts, one row per reminder.
namespace AgendaReminder {
enum Field { kDay = 0, kMinute = 1, kRepeat = 2 };
}
namespace AgendaMessage {
enum Field { kText = 0 };
}

// UsciteShortCut: the outputs the function keys switch (Programma holds the key).
namespace FunctionKeyOutput {
enum Field { kKey = 0, kOutput = 1 };
}

// ShortCutTastiNEW: each function key's mode and time.
namespace FunctionKeyMode {
enum Field { kType = 0, kTime = 1 };
}

// ProgrammiBlackOut: the black-out programs.
namespace BlackOutProgram {
enum Field { kDuration = 0, kWait = 1, kOutput = 2 };
}

// DefinizioneSequenze: the rows of the sequences' steps.
namespace SequenceStep {
enum Field { kSequence = 0, kMode = 1, kDevice = 2, kElement = 3, kValue = 4 };
}
