// The sensor page against the simulator: the tree of a kind, filling every variant without writes,
// the name, unit and alarm controls of both variants.
#include <QComboBox>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>
#include <functional>

#include "tests/forms/devices/SensorPageFixture.h"

namespace {

// Drives the sensor page through its action handlers and controls, then compares what the controls
// show with what the simulator received. A test opens the page on one sensor kind, may switch
// kinds with ActionTemperaturaExecute, acts, and calls Writes(), which hands over the writes made
// since its previous call, so each expected list covers one step. Where a test sets a control and
// then calls its handler, the order matters, because the handler works from what the control
// holds.
TEST_F(SensorPageTest, TreeListsTheKindsSensorsAtValidAddresses) {
  Open(kTemperature);
  ASSERT_EQ(Tree().topLevelItemCount(), 1);  // the second temperature sensor's address is not valid
  EXPECT_EQ(Tree().topLevelItem(0)->data(0, Qt::UserRole).toInt(), 0);
  EXPECT_EQ(host.pageButtons, std::vector<int>{kTemperature});
  EXPECT_EQ(Form().PageControlSensori->currentWidget(), Form().TabSensoreAnalogico);
  EXPECT_EQ(Form().EditNomeSensoreA->text(), "Probes");
  EXPECT_EQ(TabRows(*Form().TabControlProgSensoriA), (std::vector<int>{0, 2, 3}));
  EXPECT_EQ(Form().TabControlProgSensoriA->tabText(1), Text(41) + " 2");
  EXPECT_TRUE(Form().ActionSensorCalibration->isEnabled());
  EXPECT_TRUE(Form().ActionProgDelete->isEnabled());
  EXPECT_EQ(Form().EditRif->GetDouble(), 25.0);

  page->ActionTemperaturaExecute(8);  // no sensor of the kind: the page stays as it was
  EXPECT_EQ(Tree().topLevelItemCount(), 0);
  EXPECT_EQ(Form().EditNomeSensoreA->text(), "Probes");
}

// Filling a control can raise the same change signals as a user's entry, so an unguarded fill
// would send values back to the device. The test shows the nodes and program tabs of each kind and
// allows one write for the whole walk.
TEST_F(SensorPageTest, FillingEveryKindSensorAndProgramWritesOnlyTheFloodTimeLimitsClearing) {
  Open(kTemperature);
  // The level kind comes twice, before density and again after flood, so its page is also filled
  // straight after the flood page, which uses the same tab with fewer controls visible.
  for (int kind : {kTemperature, kPh, kRedox, kConductivity, kLevel, kDensity, kFlood, kLevel}) {
    page->ActionTemperaturaExecute(kind);
    for (int node = 0; node < Tree().topLevelItemCount(); ++node) {
      Tree().setCurrentItem(Tree().topLevelItem(node));
      for (QTabBar* tabs : {Form().TabControlProgSensoriA, Form().TabControlProgSensoriD})
        for (int tab = 0; tab < tabs->count(); ++tab) tabs->setCurrentIndex(tab);
      // The range starts below the first program row and ends at row 15, so the page is also asked
      // to refresh for rows that belong to other sensors or to no program.
      for (int row = -1; row < 16; ++row) page->RefreshSensorPage(row);
    }
  }
  // A flood program holds no maximum time: the one it holds is cleared once, the first time it shows.
  EXPECT_EQ(Writes(), Lines({"MainUnit ProgrammiUscite[5] TempoMaxAttivazione=0"}));
  EXPECT_TRUE(prompt.Messages().isEmpty());
  EXPECT_TRUE(prompt.Dialogs().isEmpty());
  EXPECT_EQ(moduleHost.disconnects, 0);
}

TEST_F(SensorPageTest, ProgramsInCurveModeFillWithoutWritesAndAFloodTimeLimitIsClearedWhenShown) {
  Open(kTemperature);
  // Program 2 is in curve mode, where its reference field holds a curve number instead of a value,
  // so the page hides EditRif and reports curve 0. Its raw differences 3 and 4 are tenths and show
  // as 0.3 and 0.4.
  ShowProgram(*Form().TabControlProgSensoriA, 2);
  EXPECT_TRUE(Form().RadioButtonCurva->isChecked());
  EXPECT_FALSE(Form().EditRif->isVisibleTo(page.get()));
  EXPECT_TRUE(Form().ButtonModificaCurva->isVisibleTo(page.get()));
  EXPECT_EQ(page->ReferenceCurveRow(), 0);
  EXPECT_DOUBLE_EQ(Form().EditDeltaMin->GetDouble(), 0.3);
  EXPECT_DOUBLE_EQ(Form().EditDeltaMax->GetDouble(), 0.4);

  EXPECT_TRUE(Writes().empty());

  page->ActionTemperaturaExecute(kFlood);
  EXPECT_EQ(page->SensorProgramRow(), 5);
  EXPECT_EQ(Form().TimeMaxProg->time(), QTime(0, 0));
  EXPECT_FALSE(Form().TimeMaxProg->isVisibleTo(page.get()));
  EXPECT_EQ(Writes(), Lines({"MainUnit ProgrammiUscite[5] TempoMaxAttivazione=0"})) << "the stored 30 s are cleared";
  // A refresh of the row and a new visit to the kind both fill the page again, and neither may
  // repeat the clearing, since the stored time is already 0.
  page->RefreshSensorPage(5);
  page->ActionTemperaturaExecute(kFlood);
  EXPECT_TRUE(Writes().empty()) << "cleared once";
}

// The output buttons act on the shown program: a sensor without one disables all four, also after
// a sensor with one; with a program, Insert needs an unused row and the others a current line that
// holds one of its links.
TEST_F(SensorPageTest, OutputButtonsAreEnabledOnlyWhereTheyCanAct) {
  Open(kConductivity);
  // The page needs a real size and a shown window before the grid has cell rectangles to click on.
  place->resize(1024, 700);
  place->show();
  const auto outputButtons = [this] {
    const bool level = Form().PageControlSensori->currentWidget() == Form().TabSensoreLivello;
    std::vector<bool> enabled;
    // A braced list has no type of its own, so both branches name the initializer_list type to
    // give the conditional operator a common one. The order must match the enabled vectors below.
    for (QToolButton* button : level ? std::initializer_list<QToolButton*>{Form().ButtonSensorInsertD,
                                                                            Form().ButtonSensorDuplicateD,
                                                                            Form().ButtonSensorModifyD,
                                                                            Form().ButtonSensorDeleteD}
                                     : std::initializer_list<QToolButton*>{Form().ButtonSensorInsertA,
                                                                            Form().ButtonSensorDuplicateA,
                                                                            Form().ButtonSensorModifyA,
                                                                            Form().ButtonSensorDeleteA})
      enabled.push_back(button->isEnabled());
    return enabled;
  };
  TStringGrid& analog = *Form().StringGridUsciteSensoreA;
  // The cases run in order on one page and each starts from the state the case before it left. The
  // density case therefore proves that buttons enabled by the click are disabled again for a
  // sensor without a program.
  const struct {
    const char* state;
    std::function<void()> reach;
    std::vector<bool> enabled;  // insert, duplicate, modify, delete
  } cases[] = {
      {"no program", [] {}, {false, false, false, false}},
      {"a program with a link, no line current", [this] { page->ActionTemperaturaExecute(kTemperature); },
       {true, false, false, false}},
      {"its link's line clicked",
       [&analog] {
         QTest::mouseClick(analog.viewport(), Qt::LeftButton, {}, analog.visualRect(analog.model()->index(1, 1)).center());
       },
       {true, true, true, true}},
      {"no program after a sensor with one", [this] { page->ActionTemperaturaExecute(kDensity); },
       {false, false, false, false}},
      {"a program without links", [this] { page->ActionTemperaturaExecute(kFlood); }, {true, false, false, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    c.reach();
    EXPECT_EQ(outputButtons(), c.enabled);
  }
  EXPECT_EQ(Writes(), Lines({"MainUnit ProgrammiUscite[5] TempoMaxAttivazione=0"})) << "the flood program's time, as it shows";
}

TEST_F(SensorPageTest, LevelPageShowsItsStatesAlarmsAndTimes) {
  Open(kFlood);
  EXPECT_EQ(Form().PageControlSensori->currentWidget(), Form().TabSensoreLivello);
  EXPECT_FALSE(Form().ActionSensorCalibration->isEnabled());
  EXPECT_FALSE(Form().LabelNumeroLiv->isVisibleTo(page.get()));
  EXPECT_TRUE(Form().ComboAlarmD2->isVisibleTo(page.get()));
  EXPECT_FALSE(Form().ComboAlarmD3->isVisibleTo(page.get()));
  EXPECT_EQ(Form().ComboAlarmD2->currentIndex(), 1);
  EXPECT_EQ(Form().LabelAlarmD2->text(), Text(144) + " " + Text(715));

  page->ActionTemperaturaExecute(kLevel);
  for (QWidget* shown : std::initializer_list<QWidget*>{Form().LabelNumeroLiv, Form().PanelUMLiv, Form().NumericMinProg,
                                                        Form().TimeMaxProg, Form().ComboAlarmD3})
    EXPECT_TRUE(shown->isVisibleTo(page.get())) << shown->objectName().toStdString();
  EXPECT_FALSE(Form().ComboAlarmD4->isVisibleTo(page.get()));
  EXPECT_EQ(Form().LabelNumeroLiv->text(), "3");
  // The three choices unpack one alarm value with two bits per state, lowest state first: 0x09 is
  // binary 00 10 01, which gives 1, 2 and 0.
  EXPECT_EQ(Form().ComboAlarmD1->currentIndex(), 1);
  EXPECT_EQ(Form().ComboAlarmD2->currentIndex(), 2);
  EXPECT_EQ(Form().ComboAlarmD3->currentIndex(), 0);
  EXPECT_EQ(TabRows(*Form().TabControlProgSensoriD), std::vector<int>{4});
  EXPECT_TRUE(Form().TabControlProgSensoriD->tabText(0).startsWith("     " + Text(41)));
  EXPECT_EQ(Form().TimeMaxProg->time(), QTime(0, 20));
  EXPECT_EQ(Form().ComboLivello->count(), 3);
  EXPECT_EQ(Form().ComboLivello->currentIndex(), 1);
  EXPECT_EQ(Form().NumericMinProg->GetDouble(), 30);
}

TEST_F(SensorPageTest, AnAlarmTurnedOnStartsFromTheDefaultAndTheSameEntryWritesNothing) {
  Open(kPh);
  EXPECT_FALSE(Form().EditSogliaUp->isVisibleTo(page.get()));
  Form().ComboBoxAllarme->setCurrentIndex(0);
  page->ComboBoxAllarmeChange();
  EXPECT_TRUE(Writes().empty());
  // Turning the alarm on writes its type and both thresholds, so no old threshold comes into
  // force. The raw 700 is in hundredths and shows as 7.0.
  Form().ComboBoxAllarme->setCurrentIndex(2);
  page->ComboBoxAllarmeChange();
  EXPECT_EQ(Writes(), Lines({"MainUnit AllarmeSensore[1] TipoAllarme=2", "MainUnit AllarmeSensore[1] MinAllarme=700",
                             "MainUnit AllarmeSensore[1] MaxAllarme_Livelli=700"}));
  EXPECT_TRUE(Form().EditSogliaUp->isVisibleTo(page.get()));
  EXPECT_EQ(Form().EditSogliaUp->GetDouble(), 7.0);
}

TEST_F(SensorPageTest, ThresholdsAndLevelAlarmsWriteTheirFields) {
  Open(kTemperature);
  double value = 26.5;
  bool abort = false;
  // The arguments are the new value, the one before it and the refusal flag. The temperature field
  // stores tenths, so 26.5 is written as 265.
  page->EditSogliaUpDataChange(Form().EditSogliaUp, value, 28, abort);
  EXPECT_EQ(Writes(), Lines({"MainUnit AllarmeSensore[0] MaxAllarme_Livelli=265"}));
  EXPECT_EQ(Form().EditSogliaDown->MinValue(), module->GetSensorLimit(1));

  page->ActionTemperaturaExecute(kLevel);
  // One handler serves the level alarm boxes and tells them apart by the sender. Choice 2 for
  // state 3 sits in bits 4 and 5, so 2 * 16 = 32 is added to the stored 9, giving 41.
  Form().ComboAlarmD3->setCurrentIndex(2);
  page->ComboAlarmD1Change(Form().ComboAlarmD3);
  EXPECT_EQ(Writes(), Lines({"MainUnit AllarmeSensore[5] TipoAllarme=41"}));  // 0x09 with state 3 on with sound
}

TEST_F(SensorPageTest, AUnitChangeReshowsValuesAndLeavesTheDevicesValues) {
  Open(kTemperature);
  Form().ComboBoxUM->setCurrentIndex(1);
  page->ComboBoxUMChange();
  EXPECT_EQ(Writes(), Lines({"MainUnit UnitaMisuraSensore[0]=1"}));
  EXPECT_EQ(Form().EditRif->GetDouble(), 77.0);
  EXPECT_EQ(Form().EditSogliaUp->GetDouble(), 82.4);
  // A difference is scaled without the offset of 32: 0.5 degrees Celsius becomes 0.5 * 1.8 = 0.9,
  // while the reference 25 becomes 25 * 1.8 + 32 = 77. The comparison allows for the control's
  // rounding.
  EXPECT_NEAR(Form().EditDeltaMin->GetDouble(), 0.9, Form().EditDeltaMin->GetPrecision());  // 5 raw tenths of a degree
  EXPECT_EQ(Form().ComboBoxUM->currentIndex(), 1);
  EXPECT_EQ(Form().TabControlProgSensoriA->currentIndex(), 0);

  page->ActionTemperaturaExecute(kDensity);
  EXPECT_EQ(Form().ComboBoxUM->count(), 4);
  EXPECT_EQ(Form().ComboBoxUM->currentIndex(), 1);
  page->ActionTemperaturaExecute(kConductivity);
  // The unit panel is hidden for conductivity, yet the box behind it is still filled with that
  // kind's unit.
  EXPECT_FALSE(Form().PanelUM->isVisibleTo(page.get()));
  EXPECT_EQ(Form().ComboBoxUM->currentText(), Text(142));
}

TEST_F(SensorPageTest, RenamingWritesTheNameAndRelabelsTheNode) {
  Open(kPh);
  Form().EditNomeSensoreA->setText("Reef pH");
  page->EditNomeSensoreAKeyPress(Form().EditNomeSensoreA);
  EXPECT_EQ(module->GetElementName(3, 1), "Reef pH");
  EXPECT_TRUE(Tree().topLevelItem(0)->text(0).endsWith("Reef pH"));
  EXPECT_EQ(Form().EditNomeSensoreA->maxLength(), 13);
}

}  // namespace
