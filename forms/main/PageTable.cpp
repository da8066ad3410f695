#include "forms/main/PageTable.h"

namespace {

constexpr TPageRow kPages[] = {
    {"TabImpostazioni", "ActionImpostazioni", 1001, true},
    {"TabPowerUnit", "ActionPotenza", 1002, true},
    {"TabTastiFunzione", "ActionTastiFunzione", 1006, true},
    {"TabAgenda", "ActionAgenda", 1003, true},
    {"TabPompe", "ActionPompe", 1007, true},
    {"TabEthernet", "ActionEthernet", 1008, true},
    {"TabSensori", "ActionTemperatura", 0, true},
    {"TabSensori", "ActionLivello", 5, true},
    {"TabSensori", "ActionPh", 1, true},
    {"TabSensori", "ActionRedox", 3, true},
    {"TabSensori", "ActionConducibilita", 4, true},
    {"TabSensori", "ActionDensita", 6, true},
    {"TabProgrammiXY", "ActionProgrammiXY", 1009, true},
    {"TabSensori", "ActionAllagamento", 7, true},
    {"TabSMS", "ActionSMS", 1010, true},
    {"TabSequenze", "ActionSequenze", 1012, true},
    {"TabDimmerLuce", "ActionDimmerLuce", 1013, true},
    {"TabDimmerPompe", "ActionDimmerPompe", 1014, true},
    {"TabData", "ActionVisualizzazione", 1004, false},
    {"TabGrafico", "ActionGrafico", 1005, false},
    {"TabAzioni", "ActionAzioni", 1011, false},
};

}  // namespace

std::span<const TPageRow> PageTable() { return kPages; }
