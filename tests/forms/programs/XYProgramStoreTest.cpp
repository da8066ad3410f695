// Storing an XY program against the simulator: the rows, curve, time code and window one store
// writes, storing again on its own curve, and every refusal writing nothing.
#include <QCheckBox>
#include <QRadioButton>
#include <QPushButton>
#include <QTimeEdit>
#include <functional>

#include "controls/TNumericEditEx.h"
#include "forms/common/TFormCurvaRif.h"
#include "tests/forms/programs/XYProgramsPageFixture.h"

namespace {

// Drives the page's store action on a simulated installation and compares the lines it writes, in
// order, with the expected ones. The first test inserts a program in slot 1, edits it through the
// widgets as a user would, stores it and then stores it again. The refusal cases each prepare an
// installation, select a slot, make one edit and expect one message and no write. Writes() hands
// out only what came since the last call or trace->Skip(), so the order of those calls matters.
constexpr int kPumpModuleItem = 3;  // after "none" and the two power units

class XYProgramStoreTest : public XYProgramsPageTest {};

TEST_F(XYProgramStoreTest, OneStoreWritesTheProgramsRowsCurveTimeAndWindow) {
  Open();
  Form().ActionProgramMultipleInsert->trigger();
  // The insert has already written its window and its empty program. Skipping them leaves only the
  // store's own lines for the comparisons below.
  trace->Skip();
  // V1: temperature above a curve rising by half a degree a point.
  Choose(*Form().ComboBoxV1, 1);
  Form().CheckCurvaV1->click();
  // Queued before the click on ButtonCurvaV1, because the dialog opens and closes within that
  // click.
  prompt.QueueDialog("FormCurvaRif", [](QDialog& dialog) {
    const QList<TNumericEditEx*>& edits = static_cast<TFormCurvaRif&>(dialog).Edits();
    for (int point = 0; point < edits.size(); ++point) edits[point]->SetDouble(20.0 + point * 0.5);
    qyl::test::Press(dialog, "ButtonOk");
  });
  Form().ButtonCurvaV1->click();
  // V2: the level sensor in its first state for at least 300 s, set back to 255 when left.
  Choose(*Form().ComboBoxV2, Form().ComboBoxV2->findData(5));
  Form().EditIsteresiV2->SetDouble(300);
  // The argument picks the condition, counted from 0, so 1 is V2. Without this call the 300 would
  // not be cut to 255 here.
  page->EditIsteresiV1Exit(1);
  EXPECT_DOUBLE_EQ(Form().EditIsteresiV2->GetDouble(), 255);
  // A1: output 4 of the first unit on; A2: 20 ml of pump C every 1 h 30 m.
  Choose(*Form().ComboBoxA1, 1);
  Choose(*Form().ComboUscitaA1, 3);
  Choose(*Form().ComboLivelloA1, 1);
  Choose(*Form().ComboBoxA2, kPumpModuleItem);
  Choose(*Form().ComboUscitaA2, 2);
  // Typed and not yet left: storing takes it.
  Form().EditDosaturaA2->setText("20");
  // setText() does not emit textEdited, so the signal is sent by hand to make this count as
  // typing.
  emit Form().EditDosaturaA2->textEdited("20");
  Form().TimeIntervalloA2->setTime(QTime(1, 30));
  // Unticking the whole day sets both pickers to 00:00, so the times have to follow it.
  Form().CheckGiornoInteroXY->click();
  Form().TimeInizioXY->setTime(QTime(8, 0));
  Form().TimeFineXY->setTime(QTime(20, 0));
  Form().CheckMaxTempo->click();
  Form().EditMaxTempo->SetDouble(90);
  Choose(*Form().ComboUnitaTempoMax, 1);
  EXPECT_TRUE(Writes().empty()) << "the editor writes nothing before storing";

  Form().ActionProgramMultipleSave->trigger();
  // Window times are stored in steps of 2 s: 8:00 is 28800 s, stored as 14400, and 20:00 is 72000
  // s, stored as 36000. The low byte of 20570 (0x505A) is 90, the maximum time entered.
  std::vector<std::string> expected = {"MainUnit TempoProgrammiComplessi[1]=20570",
                                       "MainUnit TempoValiditaXY[1] InizioXY=14400",
                                       "MainUnit TempoValiditaXY[1] FineXY=36000"};
  for (int point = 0; point < kCurvePoints; ++point)
    expected.push_back("MainUnit CurveRiferimenti[2][" + std::to_string(point) + "]=" + std::to_string(200 + 5 * point));
  // Table rows stay ordered by program, so the new rows push those of slots 2 and 5 down. Fields
  // that keep their value are not named. StatoUscita 131 is 128 + 3, the fourth output switched
  // on; 33023 is 32768 + 255, the limited minimum time; 5400 is 1 h 30 m in seconds.
  for (const char* line :
       {"MainUnit PompeProgrammiComplessi[1] IndiceProgramma=1 IndiceModuloPompe=0 Pompa=2 Millilitri=20 "
        "IntervalloRipetizione=5400",
        "MainUnit UsciteProgrammiComplessi[1] IndiceProgramma=1 StatoUscita=131",
        "MainUnit UsciteProgrammiComplessi[2] IndiceProgramma=2 IndiceCiabatta=0 StatoUscita=0",
        "MainUnit RelazioniProgrammiComplessi[3] IndiceProgramma=1 RiferimentoCurva=2 IsteresiMinTempo=0",
        "MainUnit RelazioniProgrammiComplessi[4] IndiceProgramma=1 IndiceSensore=5 Condizione=0 RiferimentoCurva=1 "
        "IsteresiMinTempo=33023",
        "MainUnit RelazioniProgrammiComplessi[5] IndiceProgramma=2 IndiceSensore=0 Condizione=129 RiferimentoCurva=1 "
        "IsteresiMinTempo=3",
        "MainUnit RelazioniProgrammiComplessi[6] IndiceProgramma=5 IndiceSensore=0 Condizione=129 RiferimentoCurva=9 "
        "IsteresiMinTempo=0"})
    expected.emplace_back(line);
  EXPECT_EQ(Writes(), expected);
  EXPECT_TRUE(prompt.Messages().isEmpty());
  EXPECT_FALSE(page->HasEditorChanges());
  EXPECT_EQ(Form().ComboUnitaTempoMax->currentIndex(), 1) << "shown again as stored";
  EXPECT_DOUBLE_EQ(Form().EditMaxTempo->GetDouble(), 90);

  // Storing again frees the program's own curve first and takes it again: nothing changes.
  Form().ActionProgramMultipleSave->trigger();
  // Row 2 is the first free curve again once it is released. Were it still taken, the curve would
  // move to row 3 and the lines would show changes.
  for (const std::string& line : Writes()) EXPECT_TRUE(line.ends_with("unchanged")) << line;
}

// One refused store: how the installation differs, which slot is edited and how, and the message
// expected.
struct Refusal {
  // Also the case's name in the test suite, so it must be unique and hold only letters, digits and
  // underscores.
  const char* what;
  // Runs before the page is built; left empty, the profile is used as it is.
  std::function<void(qyl::sim::SimInstallation&)> change;
  int slot;
  // Called without a check, so each case must supply one.
  std::function<void(XYProgramStoreTest&)> edit;
  int text;
  int caption;
};

class XYProgramRefusalTest : public XYProgramStoreTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(XYProgramRefusalTest, RefusedStoreWritesNothing) {
  const Refusal& refusal = GetParam();
  Open(refusal.change);
  ShowSlot(refusal.slot);
  refusal.edit(*this);
  Form().ActionProgramMultipleSave->trigger();
  // Stops the test here when there is no message, since back() needs a list that is not empty.
  ASSERT_EQ(prompt.Messages().size(), 1);
  EXPECT_EQ(prompt.Messages().back().text, Text(refusal.text));
  EXPECT_EQ(prompt.Messages().back().caption, Text(refusal.caption));
  EXPECT_TRUE(Writes().empty());
  EXPECT_TRUE(page->HasEditorChanges()) << "the editor stays as it was";
}

INSTANTIATE_TEST_SUITE_P(
    Checks, XYProgramRefusalTest,
    ::testing::Values(
        Refusal{"WindowStartIsItsEnd", {}, 0, [](XYProgramStoreTest& t) { t.Form().TimeFineXY->setTime(QTime(8, 0)); },
                782, 638},
        Refusal{"NoCondition", {}, 0,
                [](XYProgramStoreTest& t) {
                  // Slot 0 fills both conditions, so both must go before the program has none.
                  XYProgramsPageTest::Choose(*t.Form().ComboBoxV1, 0);
                  XYProgramsPageTest::Choose(*t.Form().ComboBoxV2, 0);
                },
                636, 638},
        Refusal{"NoAction", {}, 0,
                [](XYProgramStoreTest& t) {
                  // Slot 0 uses A1 and A2 and leaves A3 empty, so clearing these two leaves no
                  // action.
                  XYProgramsPageTest::Choose(*t.Form().ComboBoxA1, 0);
                  XYProgramsPageTest::Choose(*t.Form().ComboBoxA2, 0);
                },
                637, 638},
        // The dosing table holds one row, program 1's.
        Refusal{"NoRoomInATable",
                [](qyl::sim::SimInstallation& installation) {
                  qyl::sim::SimItem& dosings = XYProgramsPageTest::MainItem(installation, 46);
                  dosings.columns = 1;
                  // Keeps the contents as long as the one row now declared. Slot 2 has no dosing
                  // of its own, so the one it gets below would need a second row.
                  dosings.contents.resize(dosings.elementSize);
                },
                2, [](XYProgramStoreTest& t) { XYProgramsPageTest::Choose(*t.Form().ComboBoxA2, kPumpModuleItem); }, 632, 638},
        // Every curve row is used.
        Refusal{"NoFreeCurve",
                [](qyl::sim::SimInstallation& installation) {
                  qyl::sim::SimItem& curves = XYProgramsPageTest::MainItem(installation, 23);
                  // A curve row is free while its first point holds -32768. Each point takes 2
                  // bytes, so rows 2 and 3 start at bytes 48 and 72, and zeros there make both
                  // count as used.
                  for (int row : {2, 3}) std::fill_n(curves.contents.begin() + row * XYProgramsPageTest::kCurvePoints * 2, 2, 0);
                },
                0, [](XYProgramStoreTest& t) { t.Form().CheckCurvaV1->click(); }, 268, 267}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.what); });

}  // namespace
