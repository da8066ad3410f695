/*
 * Ties each tab sheet and its action to a page id and to the window member holding the page
 * object. The table stores functions instead of page pointers, so it is constant and exists before
 * any window; PageOf calls the row's function on a given window. The page headers are included
 * because turning a member's pointer into a TDevicePage* needs the complete class.
 */
#include "forms/main/PageTable.h"

#include "forms/devices/TDosingPumpPage.h"
#include "forms/devices/TLightDimmerPage.h"
#include "forms/devices/TPowerUnitPage.h"
#include "forms/devices/TPumpDimmerPage.h"
#include "forms/devices/TSensorPage.h"
#include "forms/main/TFormMain.h"
#include "forms/main/TSensorChartPage.h"
#include "forms/main/TSettingsPage.h"
#include "forms/main/TSystemViewPage.h"
#include "forms/programs/TAgendaPage.h"
#include "forms/programs/TEthernetPage.h"
#include "forms/programs/TFunctionKeyPage.h"
#include "forms/programs/TSequencePage.h"
#include "forms/programs/TSmsPage.h"
#include "forms/programs/TXYProgramsPage.h"

namespace {

// The page a member of the window points to.
template <auto member>
TDevicePage* Page(const TFormMain& window) {
  // The member is a template argument, so each instantiation is a plain function that fits
  // TPageRow::page.
  return window.*member;
}

// Shared by the sensor rows: they lead to the same sheet and page object and differ only in action
// and page id, which is the sensor type.
constexpr auto kSensors = &Page<&TFormMain::SensorPage>;

// The rows do not follow the page ids, so look a page up by its field and not by its position.
// Type 2 has no row.
constexpr TPageRow kPages[] = {
    {"TabImpostazioni", "ActionImpostazioni", 1001, true, &Page<&TFormMain::SettingsPage>},
    {"TabPowerUnit", "ActionPotenza", 1002, true, &Page<&TFormMain::PowerUnitPage>},
    {"TabTastiFunzione", "ActionTastiFunzione", 1006, true, &Page<&TFormMain::FunctionKeyPage>},
    {"TabAgenda", "ActionAgenda", 1003, true, &Page<&TFormMain::AgendaPage>},
    {"TabPompe", "ActionPompe", 1007, true, &Page<&TFormMain::DosingPumpPage>},
    {"TabEthernet", "ActionEthernet", 1008, true, &Page<&TFormMain::EthernetPage>},
    {"TabSensori", "ActionTemperatura", 0, true, kSensors},
    {"TabSensori", "ActionLivello", 5, true, kSensors},
    {"TabSensori", "ActionPh", 1, true, kSensors},
    {"TabSensori", "ActionRedox", 3, true, kSensors},
    {"TabSensori", "ActionConducibilita", 4, true, kSensors},
    {"TabSensori", "ActionDensita", 6, true, kSensors},
    {"TabProgrammiXY", "ActionProgrammiXY", 1009, true, &Page<&TFormMain::XYProgramsPage>},
    {"TabSensori", "ActionAllagamento", 7, true, kSensors},
    {"TabSMS", "ActionSMS", 1010, true, &Page<&TFormMain::SmsPage>},
    {"TabSequenze", "ActionSequenze", 1012, true, &Page<&TFormMain::SequencePage>},
    {"TabDimmerLuce", "ActionDimmerLuce", 1013, true, &Page<&TFormMain::LightDimmerPage>},
    {"TabDimmerPompe", "ActionDimmerPompe", 1014, true, &Page<&TFormMain::PumpDimmerPage>},
    {"TabData", "ActionVisualizzazione", 1004, false, &Page<&TFormMain::SystemViewPage>},
    {"TabGrafico", "ActionGrafico", 1005, false, &Page<&TFormMain::ChartPage>},
    {"TabAzioni", "ActionAzioni", 1011, false, nullptr},
};

}  // namespace

// The span views a static array, so it stays valid for the whole run.
std::span<const TPageRow> PageTable() { return kPages; }

// The member is read at each call, so the result is what the window holds at that moment and is
// null if the member is null.
TDevicePage* PageOf(const TPageRow& row, const TFormMain& window) { return row.page ? row.page(window) : nullptr; }
