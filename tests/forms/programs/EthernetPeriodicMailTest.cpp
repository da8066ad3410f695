// The periodic status mail sheet against the simulated Ethernet module: what the schedule shows,
// what storing writes, and the subject stored in the module's flash before the schedule is checked.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTimeEdit>

#include "data/TMsBaseData.h"
#include "datamodule/ItemCatalogue.h"
#include "forms/common/TColor.h"
#include "forms/programs/EditorMarks.h"
#include "forms/programs/TEthernetPeriodicMailSheet.h"
#include "tests/forms/programs/EthernetSheetsFixture.h"
#include "ui_TEthernetPeriodicMailSheet.h"

namespace {

using qyl::forms::clYellow;
using qyl::programs::CaptionColour;
using qyl::programs::FaceColour;

constexpr int kOctober2019 = 7213;  // 1 October 2019 in days since 1 January 2000

// Packs three 16-bit fields, each low byte first, into the six bytes the module holds. A day
// counts from 1 January 2000, and one unit of halfSeconds is worth two seconds: 27900 gives 55800
// s, which is 15:30. Day 7213 (0x1C2D) therefore becomes 2D 1C and 27900 (0x6CFC) becomes FC 6C.
qyl::sim::Bytes Schedule(uint16_t day, uint16_t halfSeconds, uint16_t mode) {
  return {static_cast<uint8_t>(day), static_cast<uint8_t>(day >> 8), static_cast<uint8_t>(halfSeconds),
          static_cast<uint8_t>(halfSeconds >> 8), static_cast<uint8_t>(mode), static_cast<uint8_t>(mode >> 8)};
}

class PeriodicMailTest : public EthernetSheetTest<TEthernetPeriodicMailSheet> {
 protected:
  void SetUp() override { Open(); }
  // The module holds the schedule, the data module has read it and the sheet shows it.
  void Show(uint16_t day, uint16_t halfSeconds, uint16_t mode) {
    // The order matters: the module's bytes change first, the data module reads them back, and
    // only then does the sheet fill from what was read. A failed assertion here leaves this helper
    // only, not the calling test.
    ASSERT_TRUE(engine->SetItemContents(kEthernet, EthernetItem(installation, "PeriodicMailData").serialCode,
                                        Schedule(day, halfSeconds, mode)));
    ASSERT_TRUE(FindItem(*module->ModuloEthernet, "PeriodicMailData")->LoadCurrentDeviceData());
    trace->Skip();
    sheet->FillSheet();
  }
  // Ticks from Monday to Sunday, in the same order as bits 0 to 6 of the mode.
  std::vector<bool> Days() {
    std::vector<bool> days;
    for (QCheckBox* box : {Form().CheckLun, Form().CheckMar, Form().CheckMer, Form().CheckGio, Form().CheckVen,
                           Form().CheckSab, Form().CheckDom})
      days.push_back(box->isChecked());
    return days;
  }
};

TEST_F(PeriodicMailTest, FillingShowsTheScheduleAndWritesNothing) {
  struct Case {
    uint16_t day, halfSeconds, mode;
    bool enabled;
    int item;
    bool dayPanel;
    QDate date;
    QTime time;
  };
  // Bit 15 of the mode tells the two kinds apart. Clear, the low bits are weekdays: 0x0015 has
  // bits 0, 2 and 4, so Monday, Wednesday and Friday. Set, the rest is an interval in hours:
  // 0x8018 is 24 hours, list entry 1, while 0x8005 is 5 hours and selects nothing (-1). Mode 0
  // means disabled, with entry 1 preselected.
  const Case cases[] = {
      {kOctober2019, 27900, 0x0015, true, 4, true, QDate(2019, 10, 1), QTime(15, 30)},
      {0, 43200, 0x8018, true, 1, false, QDate(2000, 1, 1), QTime(12, 0)},
      {1, 30, 0x8005, true, -1, false, QDate(2000, 1, 2), QTime(0, 1)},
      {2, 0, 0, false, 1, false, QDate(2000, 1, 3), QTime(0, 0)},
  };
  // One open sheet serves all cases, so each filling must also undo what the previous one left,
  // such as the empty selection before the last case.
  for (const Case& c : cases) {
    Show(c.day, c.halfSeconds, c.mode);
    EXPECT_EQ(Form().CheckAbilitaMail->isChecked(), c.enabled) << c.mode;
    // isHidden reads the widget's own state; isVisible would also depend on its parents being on
    // screen.
    EXPECT_EQ(Form().PanelMailPeriodica->isHidden(), !c.enabled) << c.mode;
    EXPECT_EQ(Form().ComboMailPeriodica->currentIndex(), c.item) << c.mode;
    EXPECT_EQ(Form().PanelGiorniMail->isHidden(), !c.dayPanel) << c.mode;
    EXPECT_EQ(Form().DateMailPeriodica->date(), c.date) << c.mode;
    EXPECT_EQ(Form().TimeMailPeriodica->time(), c.time) << c.mode;
    EXPECT_NE(FaceColour(*Form().DateMailPeriodica), clYellow);
  }
  // Filled again because the last case of the table left the mail disabled with no weekdays.
  Show(kOctober2019, 27900, 0x0015);
  EXPECT_EQ(Days(), (std::vector<bool>{true, false, true, false, true, false, false}));
  EXPECT_EQ(Form().TimeMailPeriodica->text(), "15.30");
  EXPECT_TRUE(Writes().empty());
}

TEST_F(PeriodicMailTest, StoringUnchangedWritesTheScheduleAsItWas) {
  // 5 hours is no choice of the list: it stays, and "every 0 hours" never reaches the module.
  for (uint16_t mode : {uint16_t{0x0015}, uint16_t{0x8005}, uint16_t{0x82D0}}) {
    Show(kOctober2019, 27900, mode);
    // ItemWrites counts from the connection, so only the difference belongs to this storing.
    const long writes = ItemWrites("PeriodicMailData");
    Form().ActionMemorizzaMailPeriodica->trigger();
    EXPECT_EQ(ItemWrites("PeriodicMailData") - writes, 1) << mode;
    EXPECT_EQ(Contents("PeriodicMailData"), Schedule(kOctober2019, 27900, mode)) << mode;
  }
}

TEST_F(PeriodicMailTest, EditsTurnYellowAndStoringWritesTheStructureOnce) {
  Show(0, 0, 0x8018);
  const long writes = ItemWrites("PeriodicMailData");
  Form().DateMailPeriodica->setDate(QDate(2020, 2, 3));
  // The 40 seconds are there to be dropped: the expected 27900 units are 15:30:00, where 15:30:40
  // would be 27920.
  Form().TimeMailPeriodica->setTime(QTime(15, 30, 40));
  Form().ComboMailPeriodica->setCurrentIndex(3);
  // setCurrentIndex alone does not emit activated, which Qt reserves for a choice by the user, so
  // the test emits it itself.
  emit Form().ComboMailPeriodica->activated(3);
  EXPECT_EQ(FaceColour(*Form().DateMailPeriodica), clYellow);
  EXPECT_EQ(FaceColour(*Form().TimeMailPeriodica), clYellow);
  EXPECT_EQ(FaceColour(*Form().ComboMailPeriodica), clYellow);
  EXPECT_TRUE(Form().PanelGiorniMail->isHidden());
  Form().ActionMemorizzaMailPeriodica->trigger();
  // Comes to 7338: 7305 days up to 1 January 2020 and 33 more.
  const auto day = static_cast<uint16_t>(QDate(2000, 1, 1).daysTo(QDate(2020, 2, 3)));
  EXPECT_EQ(ItemWrites("PeriodicMailData") - writes, 1);
  // List entry 3 is stored as 0x82D0, bit 15 plus 0x2D0 = 720 hours, or 30 days.
  EXPECT_EQ(Contents("PeriodicMailData"), Schedule(day, 27900, 0x82D0));
  EXPECT_NE(FaceColour(*Form().ComboMailPeriodica), clYellow);
  // The weekday choice shows the day boxes; a day box marks the enable box, not itself.
  Form().ComboMailPeriodica->setCurrentIndex(4);
  emit Form().ComboMailPeriodica->activated(4);
  EXPECT_FALSE(Form().PanelGiorniMail->isHidden());
  Form().CheckSab->click();
  EXPECT_EQ(CaptionColour(*Form().CheckAbilitaMail), clYellow);
  EXPECT_NE(CaptionColour(*Form().CheckSab), clYellow);
}

TEST_F(PeriodicMailTest, UntickedStoresOnlyRepeatModeZero) {
  Show(kOctober2019, 27900, 0x0015);
  Form().CheckAbilitaMail->click();
  EXPECT_TRUE(Form().PanelMailPeriodica->isHidden());
  EXPECT_EQ(CaptionColour(*Form().CheckAbilitaMail), clYellow);
  // Reads and discards the writes so far, so that the comparison below holds just those of the
  // storing.
  Writes();
  Form().ActionMemorizzaMailPeriodica->trigger();
  EXPECT_EQ(Writes(), Lines({"EthernetModule PeriodicMailData RepeatMode=0"}));
  // Date and time survive switching off, so the module keeps them beside a zero mode.
  EXPECT_EQ(Contents("PeriodicMailData"), Schedule(kOctober2019, 27900, 0));
  EXPECT_NE(CaptionColour(*Form().CheckAbilitaMail), clYellow);
}

TEST_F(PeriodicMailTest, NoWeekdayIsRefusedAfterTheSubjectIsStored) {
  Show(kOctober2019, 27900, 0x0015);
  // Mode 0x0015 ticked exactly these three, so clicking them leaves no day chosen while the mail
  // stays enabled.
  for (QCheckBox* box : {Form().CheckLun, Form().CheckMer, Form().CheckVen}) box->click();
  Form().EditOggettoPeriodica->setText("Tank\r\nBcc: x@example.com");
  const long writes = ItemWrites("PeriodicMailData");
  Form().ActionMemorizzaMailPeriodica->trigger();
  ASSERT_EQ(prompt.Messages().size(), 1);
  EXPECT_EQ(prompt.Messages()[0].icon, qyl::PromptIcon::Error);
  EXPECT_EQ(prompt.Messages()[0].text, Text(442));
  EXPECT_EQ(prompt.Messages()[0].caption, Text(669));
  EXPECT_EQ(ItemWrites("PeriodicMailData"), writes);
  // The subject is already in the module although the schedule was refused. Its line break is gone
  // both there and in the edit field, and the rest of the text is kept.
  EXPECT_EQ(module->ReadMailText(8), "TankBcc: x@example.com");
  EXPECT_EQ(Form().EditOggettoPeriodica->text(), "TankBcc: x@example.com");
  // The mark remains because the schedule has not been stored.
  EXPECT_EQ(CaptionColour(*Form().CheckAbilitaMail), clYellow);
}

}  // namespace
