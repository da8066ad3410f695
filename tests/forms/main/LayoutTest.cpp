// Every page and dialog as a user opens it, in each language, against the default installation,
// every page in each state its switches put it in, and against installations with devices the
// default one lacks: nothing visible is cut at the window's least size or at a dialog's opening
// size, single-line fields keep to their content on a wide window, no button or tab is blank, and
// message boxes have room for their whole title.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusTipEvent>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "datamodule/TDeviceMappingModel.h"
#include "datamodule/dialogs/TFormCaricaDati.h"
#include "datamodule/dialogs/TFormCaricaMapping.h"
#include "datamodule/dialogs/TFormConnetti.h"
#include "forms/devices/TFormBlackOut.h"
#include "forms/devices/TFormCalibraPompa.h"
#include "forms/devices/TFormCalibraSensore.h"
#include "forms/common/TFormCurvaRif.h"
#include "forms/devices/TFormProgPompa.h"
#include "forms/devices/TFormSensoreA.h"
#include "forms/main/PageTable.h"
#include "forms/main/ScreenScale.h"
#include "forms/main/StatusIcons.h"
#include "forms/common/TImageList.h"
#include "forms/main/TFormRangeAsse.h"
#include "forms/programs/TFormAgenda.h"
#include "forms/programs/TFormFaseSequenza.h"
#include "forms/programs/TFormFasiNonValide.h"
#include "update/TFormAggiorna.h"
#include "update/TFormProgLingue.h"
#include "update/TFormSelezionaLingua.h"
#include "update/TFormSelezioneFirmware.h"
#include "update/UpdateTexts.h"
#include "prompt/MessageBoxPrompt.h"
#include "tests/forms/main/SimWindowFixture.h"
#include "tests/forms/support/LayoutFaults.h"
#include "tests/forms/support/SwitchStates.h"

namespace {

QString Lines(const QStringList& faults) { return faults.join(QLatin1Char('\n')); }

// The installation of sim/profiles the simulator serves, and the program's language.
struct Installation {
  const char* profile;
  int language;  // 0 English, 1 Italian
};

void PrintTo(const Installation& installation, std::ostream* out) {
  *out << installation.profile << (installation.language == 0 ? " in English" : " in Italian");
}

class LayoutTest : public SimWindowTest, public ::testing::WithParamInterface<Installation> {
 public:
  using SimWindowTest::Find;
  using SimWindowTest::module;
  using SimWindowTest::window;

 protected:
  const char* ProfileName() const override { return GetParam().profile; }
  int Language() const { return GetParam().language; }

  void SetUp() override {
    SimWindowTest::SetUp();
    if (Language() != 0) Find<QAction>(qPrintable(QStringLiteral("MenuLingua%1").arg(Language())))->trigger();
    window->show();
  }

  // Lets the layouts that a change asks for run, each after the one inside it.
  void Settle() {
    for (int round = 0; round < 4; ++round) {
      QCoreApplication::sendPostedEvents();
      QCoreApplication::processEvents();
    }
  }

  // The sheets a walk through the pages shows: those a user reaches by the tabs and tree nodes, or
  // also every sheet of a tab control whose code picks them, filled or not (the layout of a sheet
  // does not wait for its contents).
  enum class Sheets { UserReaches, AlsoPickedByCode };

  // Calls `check` with each sheet of the page under `page` shown in turn, named after `where`: the
  // page as it opens and with each node of its trees chosen, in each of these the `sheets` of every
  // tab control, and on each sheet every state its switches put it in.
  void ForEachSheet(QWidget& page, const QString& where, Sheets sheets, const std::function<void(const QString&)>& check) {
    const auto inEveryState = [&](const QString& at) {
      Settle();
      check(at);
      qyl::test::ForEachSwitchState(page, [&](const QString& state) {
        Settle();
        check(at + QLatin1Char('/') + state);
      });
    };
    const auto withEveryTab = [&](const QString& at) {
      inEveryState(at);
      for (QTabWidget* tabs : page.findChildren<QTabWidget*>()) {
        const bool byCode = !tabs->tabBar()->isVisible();
        if (!tabs->isVisible() || tabs->count() < 2 || (byCode && sheets == Sheets::UserReaches)) continue;
        const int current = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
          if (i == current || !(byCode || tabs->isTabVisible(i))) continue;
          tabs->setCurrentIndex(i);
          inEveryState(at + QLatin1Char('/') + tabs->tabText(i));
        }
        tabs->setCurrentIndex(current);
      }
    };
    withEveryTab(where);
    for (QTreeWidget* tree : page.findChildren<QTreeWidget*>()) {
      if (!tree->isVisible()) continue;
      QTreeWidgetItem* opened = tree->currentItem();
      for (QTreeWidgetItemIterator node(tree); *node; ++node) {
        tree->setCurrentItem(*node);
        withEveryTab(where + QLatin1Char('/') + (*node)->text(0));
      }
      tree->setCurrentItem(opened);
    }
  }

  // Opens every dialog of the table as a user does and gives what `check` finds in each of its
  // states; a dialog that does not open is a fault.
  QStringList DialogFaults(const std::function<QStringList(const QDialog&)>& check);

  // Opens every page the connected window offers and gives what `check` finds with each of its
  // `sheets` shown, each fault after the sheet's name. The XY programs page shows its fields for a
  // program, which the user inserts first: the default installation has none.
  QStringList PageFaults(Sheets sheets, const std::function<QStringList(QWidget& sheet)>& check) {
    Find<QAction>("ActionProgrammiXY")->trigger();
    Find<QAction>("ActionProgramMultipleInsert")->trigger();
    QStringList faults;
    for (const TPageRow& row : PageTable()) {
      QAction* action = Find<QAction>(row.action);
      if (!action->isEnabled()) continue;
      action->trigger();
      QWidget& sheet = *Find<QWidget>(row.sheet);
      ForEachSheet(sheet, QString::fromLatin1(row.action), sheets, [&](const QString& where) {
        for (const QString& fault : check(sheet)) faults.append(where + QStringLiteral(": ") + fault);
      });
    }
    return faults;
  }

  void ExpectEveryPageFitsTheWindowAtItsLeastSize() {
    Connect();
    window->resize(window->minimumSize());
    const QStringList faults = PageFaults(Sheets::AlsoPickedByCode, [&](QWidget&) {
      QStringList found = qyl::test::LayoutFaults(*window);
      if (Form().ScrollBox2->horizontalScrollBar()->isVisible()) found.append(QStringLiteral("the page scrolls sideways"));
      return found;
    });
    EXPECT_TRUE(faults.isEmpty()) << window->width() << "x" << window->height() << "\n" << Lines(faults).toStdString();
  }

  void ExpectSingleLineFieldsKeepToTheirContentOnAWideWindow() {
    Connect();
    window->resize(1600, 1000);
    const QStringList faults =
        PageFaults(Sheets::AlsoPickedByCode, [](QWidget& sheet) { return qyl::test::StretchedFields(sheet); });
    EXPECT_TRUE(faults.isEmpty()) << Lines(faults).toStdString();
  }
};

TEST_P(LayoutTest, EveryPageFitsTheWindowAtItsLeastSize) { ExpectEveryPageFitsTheWindowAtItsLeastSize(); }

TEST_P(LayoutTest, SingleLineFieldsKeepToTheirContentOnAWideWindow) {
  ExpectSingleLineFieldsKeepToTheirContentOnAWideWindow();
}

// The page checks on installations whose devices put the pages in states the default one does not:
// every sensor kind, light and pump dimmers at a manual level, XY programs with validity windows,
// curves and actions of each kind.
class InstallationLayoutTest : public LayoutTest {};

TEST_P(InstallationLayoutTest, EveryPageFitsTheWindowAtItsLeastSize) { ExpectEveryPageFitsTheWindowAtItsLeastSize(); }

TEST_P(InstallationLayoutTest, SingleLineFieldsKeepToTheirContentOnAWideWindow) {
  ExpectSingleLineFieldsKeepToTheirContentOnAWideWindow();
}

// The language changed while the window shows, every sheet shown before in the other language:
// the new texts show whole on a wide window, the fields sized to their content taking them too.
TEST_P(LayoutTest, TextsShowWholeAfterTheLanguageChangesOnAWideWindow) {
  Connect();
  window->resize(1600, 1000);
  PageFaults(Sheets::AlsoPickedByCode, [](QWidget&) { return QStringList(); });  // each sheet shown once
  Find<QAction>(qPrintable(QStringLiteral("MenuLingua%1").arg(1 - Language())))->trigger();
  const QStringList faults = PageFaults(Sheets::AlsoPickedByCode, [&](QWidget&) { return qyl::test::LayoutFaults(*window); });
  EXPECT_TRUE(faults.isEmpty()) << Lines(faults).toStdString();
}

// The status bar of a window on a large screen (panels scaled by 1.8) made 1024 pixels wide,
// every status icon shown: each panel on the bar, the texts and the icons whole.
TEST_P(LayoutTest, TheStatusPanelsFitANarrowWindowOfALargeScreen) {
  Connect();
  TStatusBar& bar = *Form().StatusBar;
  const TScreenScale large = ScreenScale({1920, 1080});
  const int designed[] = {380, 120, 55, 90, 70};
  for (size_t i = 0; i < std::size(designed); ++i) bar.Panels()[i].Width = large.Scale(designed[i]);
  window->resize(1024, 700);
  window->RefreshStatus(0xFFF, false);
  Settle();
  ASSERT_EQ(window->width(), 1024);
  const int icons = int(StatusIcons(0xFFF).size()) * StatusIconStep(window->SmallImages().Width());
  EXPECT_LE(bar.PanelRect(4).right(), bar.width());
  EXPECT_GE(bar.PanelRect(4).width(), icons);
  for (int panel = 1; panel <= 3; ++panel) {
    const QString text = bar.Panels()[panel].Text;
    EXPECT_GE(bar.PanelRect(panel).width(), bar.fontMetrics().horizontalAdvance(text)) << text.toStdString();
  }
  EXPECT_LE(bar.minimumSizeHint().width(), window->minimumWidth());
}

// The hint of the button the user pressed does not outlive the connection it ended or began.
TEST_P(LayoutTest, TheStatusHintClearsOnDisconnectAndConnect) {
  Connect();
  TStatusBar& bar = *Form().StatusBar;
  const auto hover = [&](const char* button) {
    auto* widget = Find<QWidget>(button);
    QStatusTipEvent tip(widget->statusTip());
    QCoreApplication::sendEvent(widget, &tip);
    ASSERT_FALSE(bar.currentMessage().isEmpty()) << button;
  };
  hover("ToolButtonDisconnetti");
  Find<QAction>("ActionDisconnetti")->trigger();
  ASSERT_FALSE(module->IsConnected());
  EXPECT_EQ(bar.currentMessage(), QString());
  hover("ToolButtonConnetti");
  Connect();
  EXPECT_EQ(bar.currentMessage(), QString());
}

// The windows the program shows while it works: the wait box with its longest text, the load and
// save progress, and the update progress in every mode at every step.
TEST_P(LayoutTest, TheProgressWindowsShowTheirTextsWhole) {
  QStringList faults;
  const auto check = [&](const QWidget& shown, const QString& where) {
    Settle();
    for (const QString& fault : qyl::test::LayoutFaults(shown)) faults.append(where + QStringLiteral(": ") + fault);
  };
  window->ShowWaitBox(qyl::Text(txSystemConnection), qyl::Text(txSearchingBootLoaders));
  check(*window->findChild<TFormConnetti*>(), QStringLiteral("wait box"));
  window->CloseWaitBox();

  TFormCaricaDati load(window.get());
  for (uint8_t mode : {1, 2}) {
    load.SetLoadMode(mode);
    for (uint8_t step = 1; step <= 6; ++step) {
      load.SetLoadStep(step);
      check(load, QStringLiteral("load form, mode %1 step %2").arg(mode).arg(step));
    }
  }
  for (uint8_t mode : {0, 1, 2, 3, 5}) {
    TFormAggiorna progress(window.get());
    progress.SetUpdateMode(mode);
    progress.FProgressTotal = 3;
    progress.show();
    for (uint8_t step = usLoading; step <= usSelecting; ++step) {
      progress.SetUpdateStep(step);
      progress.ShowLanguageCounter(3);
      progress.ShowDeviceNumber(12);
      check(progress, QStringLiteral("update form, mode %1 step %2").arg(mode).arg(step));
    }
  }
  EXPECT_TRUE(faults.isEmpty()) << Lines(faults).toStdString();
}

// A dialog, how the user opens it (`page`, an action, shows its page first) and, where the dialog
// changes what it shows, how a user goes through each of its states (`states` calls `check` in
// each).
using Check = std::function<void()>;
struct DialogRow {
  const char* dialog;
  const char* page;
  std::function<void(LayoutTest&)> open;
  std::function<void(QDialog&, const Check&)> states = [](QDialog&, const Check& check) { check(); };
};

// The dialogs a page or menu opens through an action of the window.
std::function<void(LayoutTest&)> Trigger(const char* action) {
  return [action](LayoutTest& test) { test.Find<QAction>(action)->trigger(); };
}

// A dialog its page builds for a row of its table, run as the window runs modal dialogs.
template <typename Make>
std::function<void(LayoutTest&)> Run(Make make) {
  return [make](LayoutTest& test) {
    auto dialog = make(test);
    qyl::Prompt().RunDialog(*dialog);
  };
}

// Each item of a combo box chosen in turn, as the user does.
std::function<void(QDialog&, const Check&)> EachItemOf(const char* combo) {
  return [combo](QDialog& dialog, const Check& check) {
    auto* box = dialog.findChild<QComboBox*>(combo);
    for (int i = 0; i < box->count(); ++i) {
      box->setCurrentIndex(i);
      emit box->activated(i);
      check();
    }
  };
}

// A check box's two states.
std::function<void(QDialog&, const Check&)> BothStatesOf(const char* name) {
  return [name](QDialog& dialog, const Check& check) {
    auto* box = dialog.findChild<QCheckBox*>(name);
    for (int i = 0; i < 2; ++i) {
      box->click();
      check();
    }
  };
}

TNauriDataModule& Module(LayoutTest& test) { return *test.module; }
QWidget* Page(LayoutTest& test, const char* sheet) { return test.Find<QWidget>(sheet); }

const DialogRow kDialogs[] = {
    {"FormAbout", nullptr, Trigger("MenuAbout")},
    {"FormImpostaSeriale", nullptr, Trigger("ActionSettingPort"), BothStatesOf("CheckAutoDetect")},
    {"FormImpostaInternet", nullptr, Trigger("ActionSettingInternet")},
    {"FormInfoSistema", nullptr, Trigger("ActionInfoSistema")},
    {"FormProgTimer", "ActionPotenza", Trigger("ActionTimerInsert")},
    {"FormEffettoOnda", "ActionPotenza", Trigger("ActionOndaInsert")},
    {"FormMarea", "ActionPotenza", Trigger("ActionMareaInsert")},
    {"FormBlackOut", "ActionPotenza", Run([](LayoutTest& test) {
       auto dialog = std::make_unique<TFormBlackOut>(Module(test), Page(test, "TabPowerUnit"));
       dialog->ShowProgram(90, 30);
       return dialog;
     })},
    {"FormSensoreA", "ActionTemperatura", Run([](LayoutTest& test) {
       return std::make_unique<TFormSensoreA>(Module(test), 0, 0, Page(test, "TabSensori"));
     })},
    {"FormCurvaRif", "ActionTemperatura", Run([](LayoutTest& test) {
       return std::make_unique<TFormCurvaRif>(Module(test), 0, nullptr, Page(test, "TabSensori"));
     })},
    {"FormSceltaCal", "ActionTemperatura", Trigger("ActionSensorCalibration")},
    {"FormCalibraSensore", "ActionTemperatura", Run([](LayoutTest& test) {
       auto dialog = std::make_unique<TFormCalibraSensore>(Module(test), Page(test, "TabSensori"));
       dialog->ShowReference(700);
       dialog->ShowStep(1, 2);
       return dialog;
     })},
    {"FormAgenda", "ActionAgenda", Run([](LayoutTest& test) {
       return std::make_unique<TFormAgenda>(Module(test), 0, Page(test, "TabAgenda"));
     })},
    {"FormTastiFunzione", "ActionTastiFunzione", Trigger("ActionKeyInsert")},
    {"FormFaseSequenza", "ActionSequenze", Run([](LayoutTest& test) {
       return std::make_unique<TFormFaseSequenza>(Module(test), 0, -1, Page(test, "TabSequenze"));
     }), EachItemOf("ComboTipoFase")},
    {"FormFasiNonValide", "ActionSequenze", Run([](LayoutTest&) { return std::make_unique<TFormFasiNonValide>(); })},
    {"FormCalibraPompa", "ActionPompe", Run([](LayoutTest& test) {
       return std::make_unique<TFormCalibraPompa>(Module(test), Page(test, "TabPompe"));
     })},
    {"FormProgPompa", "ActionPompe", Run([](LayoutTest& test) {
       return std::make_unique<TFormProgPompa>(Module(test), 0, 0, Page(test, "TabPompe"));
     }), EachItemOf("ComboTipoProg")},
    {"TFormRangeAsse", "ActionGrafico", Run([](LayoutTest& test) { return std::make_unique<TFormRangeAsse>(test.window.get()); })},
    {"FormCaricaUP", nullptr, Run([](LayoutTest& test) {
       static TDeviceMappingModel model(TMappingKind::PowerUnits, {{"Power unit 1", 8}}, {{"Power unit 1", 8, 0}, {"Power unit 2", 8, 0}});
       return std::make_unique<TFormCaricaUP>(model, test.window.get());
     })},
    {"FormCaricaSensori", nullptr, Run([](LayoutTest& test) {
       static TDeviceMappingModel model(TMappingKind::Sensors, {{"Sensor 1", 1}}, {{"Sensor 1", 1, 0}});
       return std::make_unique<TFormCaricaSensori>(model, test.window.get());
     })},
    {"FormCaricaPompe", nullptr, Run([](LayoutTest& test) {
       static TDeviceMappingModel model(TMappingKind::Pumps, {{"Pump 1", 1}}, {{"Pump 1", 1, 0}});
       return std::make_unique<TFormCaricaPompe>(model, test.window.get());
     })},
    {"TFormSelezioneFirmware", nullptr, Run([](LayoutTest&) {
       static const TUpdatePackageList packages = {{"/f/UpdateKivMA#001019_L02.dll", 0x0113}, {"/f/UpdateKivMA#001020_L02.dll", 0x0114}};
       return std::make_unique<TFormSelezioneFirmware>(nullptr, &packages);
     })},
    {"TFormProgLingue", nullptr, Run([](LayoutTest&) {
       auto dialog = std::make_unique<TFormProgLingue>(nullptr, 0);
       dialog->setWindowTitle(qyl::Text(txProgramLanguagesDialogCaption));
       dialog->findChild<QLabel*>("LabelSelLingue")->setText(qyl::Text(txProgramLanguagesLabel));
       dialog->findChild<QPushButton*>("ButtonOk")->setText(qyl::Text(txOk));
       for (const char* name : {"English", "Italiano"}) new QListWidgetItem(name, dialog->CheckListBoxLingue());
       return dialog;
     })},
    {"TFormSelezionaLingua", nullptr, Run([](LayoutTest&) {
       auto dialog = std::make_unique<TFormSelezionaLingua>(nullptr);
       dialog->setWindowTitle(qyl::Text(txSelectLanguageCaption));
       dialog->findChild<QLabel*>("LabelSelezionaLingua")->setText(qyl::Text(txSelectLanguageLabel));
       dialog->findChild<QPushButton*>("ButtonOk")->setText(qyl::Text(txOk));
       for (const char* name : {"English", "Italiano"}) dialog->ListBoxLingua()->addItem(name);
       return dialog;
     })},
};

QStringList LayoutTest::DialogFaults(const std::function<QStringList(const QDialog&)>& check) {
  QStringList faults;
  for (const DialogRow& row : kDialogs) {
    if (row.page) Find<QAction>(row.page)->trigger();
    const qsizetype before = prompt.Dialogs().size();
    prompt.QueueDialog(row.dialog, [&](QDialog& dialog) {
      dialog.show();
      row.states(dialog, [&] {
        Settle();
        faults.append(check(dialog));
      });
      dialog.reject();
    });
    row.open(*this);
    if (prompt.Dialogs().size() == before || prompt.Dialogs().constLast() != row.dialog)
      faults.append(QString::fromLatin1(row.dialog) + QStringLiteral(": did not open ") + (prompt.Messages().isEmpty() ? QString() : prompt.Messages().constLast().text));
  }
  return faults;
}

TEST_P(LayoutTest, EveryDialogFitsItsContentsAsItOpens) {
  Connect();
  window->resize(1024, 700);
  const QStringList faults = DialogFaults([](const QDialog& dialog) { return qyl::test::LayoutFaults(dialog); });
  EXPECT_TRUE(faults.isEmpty()) << Lines(faults).toStdString();
}

// Every button without a picture and every tab a user meets on a page or a dialog has a caption.
TEST_P(LayoutTest, NoButtonOrTabOfAPageOrDialogIsBlank) {
  Connect();
  window->resize(1024, 700);
  QStringList faults = PageFaults(Sheets::UserReaches, [](QWidget& sheet) { return qyl::test::BlankCaptions(sheet); });
  faults.append(DialogFaults([](const QDialog& dialog) { return qyl::test::BlankCaptions(dialog); }));
  EXPECT_TRUE(faults.isEmpty()) << Lines(faults).toStdString();
}

// The message boxes the program shows under captions of its own, as the program shows them: the
// title bar has room for the whole title the window manager composes.
TEST_P(LayoutTest, MessageBoxesHaveRoomForTheirWholeTitle) {
  qyl::MessageBoxPrompt boxes;
  qyl::SetPromptService(&boxes);
  QStringList faults;
  // Save as, update controller, program languages, Ethernet module, SMS module.
  for (int caption : {15, 17, 19, 501, 585}) {
    QTimer::singleShot(0, [&] {  // in the box's own event loop, once it shows
      QWidget* shown = QApplication::activeModalWidget();
      if (!qobject_cast<QMessageBox*>(shown)) faults.append(Text(caption) + QStringLiteral(": no message box"));
      else faults.append(qyl::test::LayoutFaults(*shown));
      if (shown) shown->close();
    });
    boxes.ShowMessage(qyl::PromptIcon::Question, Text(583), Text(caption));
  }
  qyl::SetPromptService(&prompt);
  EXPECT_TRUE(faults.isEmpty()) << Lines(faults).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, LayoutTest, ::testing::Values(Installation{"default", 0}, Installation{"default", 1}));
INSTANTIATE_TEST_SUITE_P(Installations, InstallationLayoutTest,
                         ::testing::Values(Installation{"device-pages", 0}, Installation{"device-pages", 1},
                                           Installation{"xy-programs", 0}, Installation{"xy-programs", 1}));

}  // namespace
