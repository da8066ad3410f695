// The light-dimmer page against the two light dimmers of the device-pages installation: the tree,
// filling every sheet without writes, the socket, the manual levels, the moons, the noon and the
// demonstration sent to every dimmer at once.
#include <QCheckBox>
#include <QComboBox>
#include <QTabBar>
#include <QTimeEdit>
#include <QToolButton>
#include <QTreeWidget>

#include "connection/TQylMsConnection.h"
#include "forms/devices/TLightDimmerPage.h"
#include "tests/forms/support/LayoutFaults.h"
#include "tests/forms/support/PageFixture.h"
#include "ui_TLightDimmerPage.h"

namespace {

// Runs the light-dimmer page against two simulated dimmers and checks both sides: what the sheets
// show and what the devices hold. Open() polls the dimmers, builds the page and clears the trace;
// Choose() then selects a dimmer, light or moon node, and the test presses a control. Ordinary
// changes are read from Writes(), broadcasts from the simulator's broadcast log, and resulting
// levels straight from the device's items. The page judges states by the module's last polled
// data, so a test that alters the simulator calls Poll() before it looks at the page.
constexpr uint8_t kDimmer1 = 6;
constexpr uint8_t kDimmer2 = 7;
// Item numbers as the simulator knows them. The two Stato items hold a level byte and a flag byte
// for each channel, read by Flags(); the two Manuale items hold one level byte for each channel,
// read by Levels(). In the flags 1 is manual, 2 a program and 4 the demonstration. A manual level
// of 255 means that the programs rule.
constexpr uint16_t kStatoLuce = 0;
constexpr uint16_t kLuceManuale = 2;
constexpr uint16_t kStatoLuna = 6;
constexpr uint16_t kLunaManuale = 7;

class LightDimmerPageTest : public qyl::test::PageFixture {
 protected:
  // Connected with the dimmers and power units polled once; the page opened on its top dimmer.
  void Open() {
    Start();
    // Both dimmers must be polled before the page opens, because the tree lists moons from live
    // data and leaves them out for a dimmer that has none.
    for (int dimmer : {0, 1}) {
      module->SelectLightDimmer(dimmer);
      module->PollSelectedLightDimmer();
    }
    SetPowerUnitsLive(true);
    host.members.FTextProgramTab = Text(41);
    page = std::make_unique<TLightDimmerPage>(host, *module, place.get());
    QObject::connect(page.get(), &TLightDimmerPage::DemonstrationNoteShown,
                     [this](bool shown) { notes.push_back(shown); });
    // The combo gets its two entries before the page opens, so that entry 0, disabled, and entry
    // 1, enabled, exist when a moon is shown.
    Form().ComboAbilitaLuna->addItems({Text(718), Text(719)});
    page->ActionDimmerLuceExecute();
    // Drops whatever was traced while connecting and opening, so a test sees its own writes alone.
    trace->Skip();
  }
  void TearDown() override {
    // The page refers to the host and the module, so it has to go before the fixture takes them
    // down.
    page.reset();
    PageFixture::TearDown();
  }

  void SetPowerUnitsLive(bool live) {
    for (TPowerUnitLive& unit : module->PowerUnitLive) unit.OutputStates.assign(unit.OutputStates.size(), live ? 0 : 1);
  }
  // Both dimmers read again, as the refresh tick does.
  void Poll() {
    // Polling works on the selected dimmer, so the selection is saved and put back. The dimmer is
    // restored before its light; otherwise the page would go on with a different channel than the
    // one its tree shows.
    const int dimmer = module->SelectedLightDimmer;
    const int light = module->SelectedLight;
    for (int row : {0, 1}) {
      module->SelectLightDimmer(row);
      module->PollSelectedLightDimmer();
    }
    module->SelectLightDimmer(dimmer);
    module->SelectLight(light);
  }

  Ui::TLightDimmerPage& Form() { return page->Form(); }
  QTreeWidget& Tree() { return *Form().TreeViewDimmerLuce; }
  QTreeWidgetItem* Node(int dimmer, int child = -1) {
    QTreeWidgetItem* top = Tree().topLevelItem(dimmer);
    return child < 0 ? top : top->child(child);
  }
  void Choose(int dimmer, int child = -1) { Tree().setCurrentItem(Node(dimmer, child)); }
  bool Shown(const QWidget* control) { return control->isVisibleTo(page.get()); }
  std::vector<int> Levels(uint8_t device, uint16_t item) {
    const qyl::sim::Bytes bytes = engine->ItemContents(device, item);
    return {bytes.begin(), bytes.end()};
  }
  std::vector<int> Flags(uint8_t device, uint16_t item) {
    const qyl::sim::Bytes bytes = engine->ItemContents(device, item);
    std::vector<int> flags;
    // Starts at the second byte and takes every other one: {40, 1, 60, 4} gives {1, 4}.
    for (size_t i = 1; i < bytes.size(); i += 2) flags.push_back(bytes[i]);
    return flags;
  }
  std::vector<std::string> Lines(std::initializer_list<const char*> lines) { return {lines.begin(), lines.end()}; }
  // The broadcast payloads since the last call, once the simulator has taken `expected` of them
  // (nobody answers a broadcast, so the program does not wait for it).
  std::vector<qyl::sim::Bytes> Broadcasts(size_t expected = 0) {
    // With nothing expected the condition holds at once, so a bare call just marks earlier
    // broadcasts as seen. With 3 seen and 1 expected it waits for the fourth. The outcome of the
    // wait is not checked: after ten seconds the list comes back short, and the caller's
    // comparison fails. Surplus broadcasts are returned too and fail it as well.
    engine->WaitUntil([&] { return engine->BroadcastLog().size() >= broadcastsSeen + expected; }, std::chrono::seconds(10));
    const std::vector<qyl::sim::SimRequest> log = engine->BroadcastLog();
    std::vector<qyl::sim::Bytes> payloads;
    for (size_t i = broadcastsSeen; i < log.size(); ++i) payloads.push_back(log[i].payload);
    broadcastsSeen = log.size();
    return payloads;
  }

  std::unique_ptr<TLightDimmerPage> page;
  std::vector<bool> notes;
  // Index of the first entry in the simulator's broadcast log that Broadcasts() has not handed
  // out; the log itself is not cleared.
  size_t broadcastsSeen = 0;
};

TEST_F(LightDimmerPageTest, TreeListsEveryDimmerWithItsLightsAndMoons) {
  Open();
  ASSERT_EQ(Tree().topLevelItemCount(), 2);
  EXPECT_EQ(Node(0)->text(0), module->MakeLightDimmerLabel("Sunrise", 0));
  EXPECT_EQ(host.pageButtons, std::vector<int>{1013});
  EXPECT_EQ(Form().PageControlDimmerLuce->currentWidget(), Form().TabDispositiviDimmerLuce);
  EXPECT_EQ(Form().EditNomeDimmerLuce->text(), "Sunrise");
  const QString moon = Text(847);
  // Light B's name equals its letter and is shown once, whereas the unnamed C and D keep the
  // separator. Moons are numbered from 1 because this dimmer has two.
  const QStringList first{"A - White", "B", "C - ", "D - ", moon + "1", moon + "2"};
  ASSERT_EQ(Node(0)->childCount(), first.size());
  for (int i = 0; i < first.size(); ++i) EXPECT_EQ(Node(0, i)->text(0), first[i]);
  // The second moon carries 0xF1 as node data rather than its child position 5, which keeps moons
  // apart from lights.
  EXPECT_EQ(Node(0, 5)->data(0, Qt::UserRole).toInt(), 0xF1);
  ASSERT_EQ(Node(1)->childCount(), 3);
  EXPECT_EQ(Node(1, 1)->text(0), "B - Blue");
  EXPECT_EQ(Node(1, 2)->text(0), moon) << "a single moon has no number";

  // Flags of -1 stand for a dimmer that has not been read. Opening the page again rebuilds the
  // tree, and the second dimmer drops from three children to its two lights.
  module->LightDimmerLive[1].Flags.assign(module->LightDimmerLive[1].Flags.size(), -1);
  page->ActionDimmerLuceExecute();
  EXPECT_EQ(Node(1)->childCount(), 2) << "a dimmer without live data lists no moons";
  EXPECT_TRUE(Writes().empty());
}

TEST_F(LightDimmerPageTest, FillingEveryNodeAndSheetWritesNothing) {
  Open();
  for (int dimmer = 0; dimmer < Tree().topLevelItemCount(); ++dimmer) {
    Choose(dimmer);
    for (int child = 0; child < Node(dimmer)->childCount(); ++child) {
      Choose(dimmer, child);
      // A moon has a sheet of its own, without the program and settings tabs walked through below.
      if (Form().PageControlDimmerLuce->currentWidget() != Form().TabLuce) continue;
      Form().PageControlLuce->setCurrentWidget(Form().TabProgrammiLuce);
      for (int tab = 0; tab < Form().TabProgLuce->count(); ++tab) Form().TabProgLuce->setCurrentIndex(tab);
      Form().PageControlLuce->setCurrentWidget(Form().TabImpostazioniLuce);
    }
  }
  // Light A has a stored socket on a unit that is no longer live. Showing it again must not clear
  // or replace that assignment.
  SetPowerUnitsLive(false);
  Choose(0, 0);
  EXPECT_TRUE(Writes().empty());
  EXPECT_TRUE(prompt.Messages().isEmpty());
}

TEST_F(LightDimmerPageTest, LightSheetShowsTheStoredSocketAndManualLevel) {
  Open();
  struct Case {
    int light;
    bool socket;
    int unit;
    int output;
    bool manual;
    int level;
  };
  // The -1 entries are fillers, not compared when there is no socket. Light C is manual at 0,
  // which is a real level: its edit shows 0, while a light under its programs has an empty, hidden
  // edit.
  for (const Case& c : {Case{0, true, 1, 3, true, 40}, Case{1, false, -1, -1, false, 0}, Case{2, true, 0, 1, true, 0},
                        Case{3, false, -1, -1, false, 0}}) {
    Choose(0, c.light);
    SCOPED_TRACE(c.light);
    EXPECT_EQ(Form().PageControlDimmerLuce->currentWidget(), Form().TabLuce);
    EXPECT_EQ(Form().CheckBoxPresaLuce->isChecked(), c.socket);
    EXPECT_EQ(Shown(Form().PanelUPLuce), c.socket);
    if (c.socket) {
      // The unit is read from the entry's data instead of its position, since the list offers just
      // the units that are live.
      EXPECT_EQ(Form().ComboUP->currentData().toInt(), c.unit);
      EXPECT_EQ(Form().ComboUscita->currentIndex(), c.output);
    }
    EXPECT_EQ(Shown(Form().EditManualeLuce), c.manual);
    EXPECT_EQ(Form().EditManualeLuce->text().isEmpty(), !c.manual);
    if (c.manual) {
      EXPECT_EQ(Form().EditManualeLuce->GetInt(), c.level);
    }
    EXPECT_EQ(Form().ActionDimmerLuceManual->isChecked(), c.manual);
    EXPECT_EQ(Form().ActionDimmerLuceManual->text(), Text(c.manual ? 119 : 120));
    EXPECT_EQ(Form().ActionDimmerLuceDemo->text(), Text(835));
  }
  EXPECT_TRUE(Writes().empty());
}

// A light's sheet shown on a wide window: its fields keep to their content, and the socket's unit
// and output, listed anew for each light, show their whole entries.
TEST_F(LightDimmerPageTest, LightSheetShowsItsFieldsWholeWithoutStretching) {
  Open();
  place->resize(1600, 1000);
  place->show();
  for (int light : {1, 0, 2}) {  // without a socket, then two lights with different ones
    SCOPED_TRACE(light);
    Choose(0, light);
    // Layout requests are posted events; without delivering them the measurements below would use
    // the geometry from before the switch.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(qyl::test::LayoutFaults(*place), QStringList());
    EXPECT_EQ(qyl::test::StretchedFields(*place), QStringList());
  }
  EXPECT_TRUE(Writes().empty());
}

TEST_F(LightDimmerPageTest, SocketTickedUntickedAndWithoutPowerUnit) {
  Open();
  Choose(0, 1);
  Form().CheckBoxPresaLuce->click();
  EXPECT_TRUE(Form().CheckBoxPresaLuce->isChecked());
  EXPECT_EQ(Writes(), Lines({"MainUnit PresaLuce[0][1] PresaCiabatta=0", "MainUnit PresaLuce[0][1] IndiceCiabatta=0"}))
      << "output A of the first unit, the unit that marks it assigned last";

  Form().ComboUP->setCurrentIndex(1);
  // QComboBox emits activated() for a user's choice but not for setCurrentIndex(), so the test
  // emits it to play the user.
  emit Form().ComboUP->activated(1);
  EXPECT_EQ(Writes(), Lines({"MainUnit PresaLuce[0][1] unchanged", "MainUnit PresaLuce[0][1] IndiceCiabatta=1"}));

  Form().CheckBoxPresaLuce->click();
  EXPECT_FALSE(Form().CheckBoxPresaLuce->isChecked());
  EXPECT_FALSE(Shown(Form().PanelUPLuce));
  // Unticking goes the other way round: the unit is set to 255 first, so the socket is already
  // unassigned when its output is cleared. No moment exists in which a unit is assigned without a
  // valid output.
  EXPECT_EQ(Writes(), Lines({"MainUnit PresaLuce[0][1] IndiceCiabatta=255", "MainUnit PresaLuce[0][1] PresaCiabatta=255"}));

  SetPowerUnitsLive(false);
  // The click ticks the box, and the page takes the tick back because there is no unit to assign.
  Form().CheckBoxPresaLuce->click();
  EXPECT_FALSE(Form().CheckBoxPresaLuce->isChecked()) << "no power unit to offer";
  EXPECT_TRUE(Writes().empty());
}

TEST_F(LightDimmerPageTest, ManualToggleGoesByWhatIsShownAndEnterWritesTheLevel) {
  Open();
  Choose(0, 3);  // under a program
  Form().ActionDimmerLuceManual->trigger();
  EXPECT_TRUE(Shown(Form().EditManualeLuce));
  EXPECT_EQ(Form().ActionDimmerLuceManual->text(), Text(119));
  Form().EditManualeLuce->SetInt(55);
  page->EditManualeLuceKeyDown(Qt::Key_Return);
  // Switching to manual stores level 0 at once, and Enter then stores the 55 typed into the edit
  // that appeared.
  EXPECT_EQ(Writes(), Lines({"LightDimmer1 LuceManuale[3]=0", "LightDimmer1 LuceManuale[3]=55"}));
  Poll();
  EXPECT_EQ(Flags(kDimmer1, kStatoLuce)[3], 1) << "the dimmer reports the manual level";

  Choose(0, 2);  // manual at 0
  Form().ActionDimmerLuceManual->trigger();
  EXPECT_FALSE(Shown(Form().EditManualeLuce));
  EXPECT_EQ(Form().ActionDimmerLuceManual->text(), Text(120));
  page->EditManualeLuceKeyDown(Qt::Key_Return);
  // Returning the light to its programs writes 255. The Enter that follows adds no line, because
  // the hidden edit no longer stands for a level.
  EXPECT_EQ(Writes(), Lines({"LightDimmer1 LuceManuale[2]=255"})) << "Enter writes nothing under the programs";
}

TEST_F(LightDimmerPageTest, EachMoonNodeEditsItsOwnMoon) {
  Open();
  // Child 5 follows four lights and the first moon, so it is the moon with index 1, the index
  // expected in each write below.
  Choose(0, 5);  // moon 2: manual 30, disabled
  EXPECT_EQ(Form().PageControlDimmerLuce->currentWidget(), Form().TabLuna);
  EXPECT_EQ(page->SelectedMoon(), 1);
  EXPECT_TRUE(Shown(Form().EditManualeLuna));
  EXPECT_EQ(Form().EditManualeLuna->GetInt(), 30);
  EXPECT_EQ(Form().ComboAbilitaLuna->currentIndex(), 0);
  EXPECT_EQ(Form().DateTimePickerLunaMezzogiorno->time(), QTime(13, 30));
  EXPECT_TRUE(Writes().empty());

  // Picking the entry shown changes nothing, picking the other one stores it.
  for (int picked : {0, 1, 1}) {
    Form().ComboAbilitaLuna->setCurrentIndex(picked);
    emit Form().ComboAbilitaLuna->activated(picked);
    EXPECT_EQ(Form().ComboAbilitaLuna->currentIndex(), picked);
  }
  Form().EditManualeLuna->SetInt(80);
  page->EditManualeLunaKeyDown(Qt::Key_Enter);
  Form().ActionDimmerLunaManual->trigger();
  EXPECT_EQ(Writes(), Lines({"LightDimmer1 LunaAbilita[1]=1", "LightDimmer1 LunaManuale[1]=80",
                             "LightDimmer1 LunaManuale[1]=255"}));

  Choose(0, 4);  // moon 1 under its program, enabled
  EXPECT_FALSE(Shown(Form().EditManualeLuna));
  EXPECT_EQ(Form().ComboAbilitaLuna->currentIndex(), 1);
  Form().ActionDimmerLunaEnable->trigger();
  EXPECT_EQ(Writes(), Lines({"LightDimmer1 LunaAbilita[0]=0"}));
}

TEST_F(LightDimmerPageTest, NoonPickerShowsWithinTheDayAndWritesWhatTheUserSets) {
  Open();
  Choose(1, 2);  // stored 25:00
  // The stored 25:00 wraps to 1:00 for the picker. Setting the picker while filling must not store
  // the wrapped value, hence the check for no writes.
  EXPECT_EQ(Form().DateTimePickerLunaMezzogiorno->time(), QTime(1, 0));
  EXPECT_TRUE(Writes().empty());
  Form().DateTimePickerLunaMezzogiorno->setTime(QTime(6, 15));
  // The noon is stored in steps of two seconds: 6:15 is 22500 seconds, which gives 11250.
  EXPECT_EQ(Writes(), Lines({"LightDimmer2 LunaOffset=11250"}));
}

TEST_F(LightDimmerPageTest, DemonstrationStartsAndStopsOnEveryDimmer) {
  Open();
  Choose(0, 1);
  // Marks earlier broadcasts as seen, so that the next call returns just the one sent by the
  // button.
  Broadcasts();
  Form().ActionDimmerLuceDemo->trigger();
  // The fifth byte tells the start, 1, from the stop, 0; the rest of the payload is the same in
  // both.
  EXPECT_EQ(Broadcasts(1), (std::vector<qyl::sim::Bytes>{{0x00, 139, 0xFF, 0xFF, 0x01, 0xFF, 0xFF}}));
  // The connection has to leave broadcast mode after sending, since later requests are meant for
  // one device and need its answer.
  EXPECT_FALSE(module->QylMsConnection->GetBroadCastMode());
  // Starting the demonstration hands every light and moon back from manual, so each channel of
  // both dimmers reads 255. The levels replaced are kept by the page for the stop.
  for (auto [device, item, count] : {std::tuple{kDimmer1, kLuceManuale, 4}, std::tuple{kDimmer1, kLunaManuale, 2},
                                     std::tuple{kDimmer2, kLuceManuale, 2}, std::tuple{kDimmer2, kLunaManuale, 1}})
    EXPECT_EQ(Levels(device, item), std::vector<int>(count, 255)) << int(device) << " " << item;
  EXPECT_EQ(Flags(kDimmer2, kStatoLuna), std::vector<int>{2 | 4});
  EXPECT_EQ(notes, std::vector<bool>{true});
  EXPECT_FALSE(Form().ActionDimmerLuceManual->isEnabled());
  EXPECT_EQ(Form().ActionDimmerLuceDemo->text(), Text(834));
  // The start works through both dimmers but leaves the module on the dimmer and light chosen
  // before.
  EXPECT_EQ(module->SelectedLightDimmer, 0);
  EXPECT_EQ(module->SelectedLight, 1);

  Poll();
  Form().ActionDimmerLuceDemo->trigger();
  EXPECT_EQ(Broadcasts(1), (std::vector<qyl::sim::Bytes>{{0x00, 139, 0xFF, 0xFF, 0x00, 0xFF, 0xFF}}));
  // The stop brings back the levels saved at the start. Light C returns to 0, its manual level,
  // and not to 255, which would have put it under its programs.
  EXPECT_EQ(Levels(kDimmer1, kLuceManuale), (std::vector<int>{40, 255, 0, 255}));
  EXPECT_EQ(Levels(kDimmer1, kLunaManuale), (std::vector<int>{255, 30}));
  EXPECT_EQ(Levels(kDimmer2, kLuceManuale), (std::vector<int>{70, 255}));
  EXPECT_EQ(Levels(kDimmer2, kLunaManuale), (std::vector<int>{255}));
  EXPECT_EQ(Flags(kDimmer1, kStatoLuce), (std::vector<int>{1, 2, 1, 2}));
  EXPECT_EQ(notes, (std::vector<bool>{true, false}));
  EXPECT_TRUE(Form().ActionDimmerLuceManual->isEnabled());
  // The saved levels are dropped once restored, so they cannot be applied again by a later stop.
  EXPECT_TRUE(page->DemoSavedLevels().empty());
}

// A second press before any refresh tick stops what the first started, and the button reads and
// stands as what its next press does.
TEST_F(LightDimmerPageTest, APressRightAfterTheStartStopsTheDemonstration) {
  Open();
  Broadcasts();
  Form().ActionDimmerLuceDemo->trigger();
  EXPECT_EQ(Broadcasts(1), (std::vector<qyl::sim::Bytes>{{0x00, 139, 0xFF, 0xFF, 0x01, 0xFF, 0xFF}}));
  EXPECT_TRUE(Form().ActionDimmerLuceDemo->isChecked());
  Form().ActionDimmerLuceDemo->trigger();
  EXPECT_EQ(Broadcasts(1), (std::vector<qyl::sim::Bytes>{{0x00, 139, 0xFF, 0xFF, 0x00, 0xFF, 0xFF}}));
  // No poll lies between the two presses, so the page has to go by what it started itself and not
  // by flags read before the start.
  EXPECT_EQ(Form().ActionDimmerLuceDemo->text(), Text(835));
  EXPECT_FALSE(Form().ActionDimmerLuceDemo->isChecked());
  EXPECT_EQ(Flags(kDimmer1, kStatoLuce), (std::vector<int>{1, 2, 1, 2}));
}

TEST_F(LightDimmerPageTest, StoppingADemonstrationStartedElsewhereHandsEveryChannelToItsPrograms) {
  Open();
  // Changes the simulator directly, as if the demonstration had been started from somewhere else.
  // The pairs are level and flags: A and C are manual with the demonstration, B has the
  // demonstration alone, and D a program with it.
  ASSERT_TRUE(engine->SetItemContents(kDimmer1, kStatoLuce, {40, 1 | 4, 60, 4, 0, 1 | 4, 0, 2 | 4}));
  Poll();
  Choose(0, 0);
  // Light A's flags are 1 | 4. The manual bit takes precedence, so the button offers a start
  // although the demonstration bit is set too.
  EXPECT_EQ(Form().ActionDimmerLuceDemo->text(), Text(835)) << "a manual level comes first";
  Choose(0, 1);
  EXPECT_TRUE(Form().ActionDimmerLuceDemo->isChecked());
  EXPECT_EQ(Form().ActionDimmerLuceDemo->text(), Text(834));
  Broadcasts();
  Form().ActionDimmerLuceDemo->trigger();
  EXPECT_EQ(Broadcasts(1), (std::vector<qyl::sim::Bytes>{{0x00, 139, 0xFF, 0xFF, 0x00, 0xFF, 0xFF}}));
  for (uint8_t device : {kDimmer1, kDimmer2}) {
    for (uint16_t item : {kLuceManuale, kLunaManuale}) {
      const std::vector<int> levels = Levels(device, item);
      // This page saved no levels because it did not start the demonstration, so every channel is
      // set to 255, light A's former 40 included.
      EXPECT_EQ(levels, std::vector<int>(levels.size(), 255)) << int(device) << " " << item;
    }
  }
}

// Each button reads what pressing it does: the demonstration button starts the demonstration unless
// the current light reports it running, also as the page first opens on a light that reports
// nothing in force and on such a light after another one reported the demonstration; the manual
// button of a light that reports nothing shows the programs in force, as its sheet does.
TEST_F(LightDimmerPageTest, ButtonsReadWhatTheyDoAlsoForALightThatReportsNothing) {
  Open();
  // Light A reports nothing in force, B the demonstration, C a manual level.
  ASSERT_TRUE(engine->SetItemContents(kDimmer1, kStatoLuce, {0, 0, 60, 4, 0, 1, 0, 2}));
  Poll();
  // The new page is built before the old one is destroyed by the assignment. It is made after the
  // poll, so its first display already meets a light that reports nothing.
  page = std::make_unique<TLightDimmerPage>(host, *module, place.get());
  page->ActionDimmerLuceExecute();
  // The order matters: light A is visited again after B and C, which would reveal a caption or a
  // checked state left over from the light shown before.
  const struct {
    int light;  // -1: the dimmer's sheet, on light A
    bool demoRunning;
    bool manual;
  } steps[] = {{-1, false, false}, {0, false, false}, {1, true, false}, {2, false, true}, {0, false, false}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.light);
    Choose(0, step.light);
    EXPECT_EQ(Form().ActionDimmerLuceDemo->text(), Text(step.demoRunning ? 834 : 835));
    EXPECT_EQ(Form().ActionDimmerLuceDemo->isChecked(), step.demoRunning);
    if (step.light < 0) continue;  // the dimmer's sheet has no manual button
    EXPECT_EQ(Form().ActionDimmerLuceManual->text(), Text(step.manual ? 119 : 120));
    EXPECT_EQ(Form().ActionDimmerLuceManual->isChecked(), step.manual);
  }
  EXPECT_TRUE(Writes().empty());
}

TEST_F(LightDimmerPageTest, ProgramTabsListProgramsOfTwoToSixPoints) {
  Open();
  Choose(0, 0);
  Form().PageControlLuce->setCurrentWidget(Form().TabProgrammiLuce);
  QTabBar& tabs = *Form().TabProgLuce;
  ASSERT_EQ(tabs.count(), 2);
  // Tab data holds the program's row, so the first tab stands for row 1 and not for row 0.
  EXPECT_EQ(tabs.tabData(0).toInt(), 1);
  EXPECT_EQ(tabs.tabData(1).toInt(), 2);
  EXPECT_EQ(tabs.tabText(1), Text(41) + " 2");
  // Selecting a tab refills the sheet; the count and index checks show that this neither rebuilds
  // the bar nor throws the selection back to the first tab.
  tabs.setCurrentIndex(1);
  EXPECT_EQ(tabs.currentIndex(), 1);
  EXPECT_EQ(tabs.count(), 2);

  Choose(0, 1);
  Form().PageControlLuce->setCurrentWidget(Form().TabProgrammiLuce);
  EXPECT_EQ(tabs.count(), 0);
  // A light without programs hides the bar instead of showing it empty.
  EXPECT_FALSE(Shown(&tabs));
  EXPECT_TRUE(Writes().empty());
}

// Inserting, modifying and deleting a light's program have no action: their buttons stay
// disabled, on a light with programs as on one without.
TEST_F(LightDimmerPageTest, ProgramButtonsWithoutAnActionStayDisabled) {
  Open();
  // The tab count is asserted first, so that each of the two situations is known to be present
  // when the buttons are checked.
  for (const int light : {0, 1}) {  // two programs, none
    Choose(0, light);
    Form().PageControlLuce->setCurrentWidget(Form().TabProgrammiLuce);
    ASSERT_EQ(Form().TabProgLuce->count(), light == 0 ? 2 : 0);
    for (QToolButton* button : {Form().ButtonInserisciProgrLuce, Form().ButtonDuplicaLuce, Form().ButtonEliminaProgLuce}) {
      SCOPED_TRACE(testing::Message() << "light " << light << ", " << button->objectName().toStdString());
      EXPECT_FALSE(button->isEnabled());
    }
  }
}

}  // namespace
