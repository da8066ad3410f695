#include "forms/devices/TSensorPage.h"

#include <QMenu>
#include <QTreeWidget>

#include "data/TMsBaseData.h"
#include "datamodule/ItemCatalogue.h"
#include "datamodule/TNauriDataModule.h"
#include "forms/devices/SensorFields.h"
#include "ui_TSensorPage.h"

using namespace qyl::devices;

TSensorPage::TSensorPage(TPageHost& host, TNauriDataModule& dataModule, QWidget* place)
    : TDevicePage(host, dataModule, place), ui_(std::make_unique<Ui::TSensorPage>()) {
  ui_->setupUi(this);
  ui_->PageControlSensori->SetTabsVisible(false);
  PopupMenuSensorA = new QMenu(this);
  PopupMenuSensorA->setObjectName(QStringLiteral("PopupMenuSensorA"));
  PopupMenuSensorA->addActions(
      {ui_->ActionSensorInsert, ui_->ActionSensorDuplicate, ui_->ActionSensorModify, ui_->ActionSensorDelete});
  ConnectControls();
  ConnectProgramControls();
  ConnectOutputControls();
  ConnectCalibrationControls();
}

TSensorPage::~TSensorPage() = default;

void TSensorPage::ConnectControls() {}

TMsBaseData* TSensorPage::Item(const char* name) const { return FindItem(*DataModule().Master, name); }

QTabBar& TSensorPage::ProgramTabs() {
  const bool level = ui_->PageControlSensori->currentWidget() == ui_->TabSensoreLivello;
  return level ? *ui_->TabControlProgSensoriD : *ui_->TabControlProgSensoriA;
}

bool TSensorPage::eventFilter(QObject* watched, QEvent* event) { return TDevicePage::eventFilter(watched, event); }

void TSensorPage::ActionTemperaturaExecute(int sensorType) {
  TNauriDataModule& module = DataModule();
  QTreeWidget& tree = *ui_->TreeViewSensori;
  TFormMainMembers& members = Members();
  members.FSensorProgramRow = -1;
  members.FSensorOutputRow = -1;
  members.FLevelProgramRow = -1;
  {
    const UpdatingGuard guard(*this);
    tree.clear();
    TMsBaseData* sensors = Item("DefinizioneSensori");
    // Without the main unit's data (not connected, nothing loaded) no sensor is listed.
    const int rows = sensors->GetDefined() && sensors->GetLoaded() ? sensors->GetDetectedDimensionX() : 0;
    for (int row = 0; row < rows; ++row) {
      const int address = static_cast<int>(sensors->GetVectorField(row, sfIndirizzo));
      if (!module.IsValidSlaveAddress(address) || static_cast<int>(sensors->GetVectorField(row, sfTipoSensore)) != sensorType)
        continue;
      const int probe = static_cast<int>(sensors->GetVectorField(row, sfSonda));
      qyl::forms::AddTreeNode(tree, nullptr, module.MakeSensorLabel(module.GetElementName(address, probe), row), row);
    }
  }
  if (tree.topLevelItemCount() > 0) {
    tree.setCurrentItem(tree.topLevelItem(0));
    TreeViewSensoriChange(tree.currentItem());
  }
  Host().SelectPageButton(sensorType);
}

void TSensorPage::TreeViewSensoriChange(QTreeWidgetItem* node) {
  if (!node) return;
  DataModule().SelectSensor(qyl::forms::NodeData(node));
  RefreshSensorPage(-1);
}
void TSensorPage::RefreshSensorPage(int) {}
void TSensorPage::EditNomeSensoreAKeyPress(QLineEdit*) {}
void TSensorPage::ComboBoxAllarmeChange() {}
void TSensorPage::EditSogliaUpDataChange(TNumericEditEx*, double&, double, bool&) {}
void TSensorPage::ComboBoxUMChange() {}
void TSensorPage::ComboBoxUMLivChange() {}
void TSensorPage::ComboAlarmD1Change(QComboBox*) {}
