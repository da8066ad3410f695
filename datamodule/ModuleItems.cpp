// The items of the slave modules, one table per device type. A structure's size is the sum of its
// fields. A manual dose and the live pump states are not taken from configuration files: loading
// a file must not start a dose.
#include <vector>

#include "datamodule/CatalogueRows.h"
#include "datamodule/ItemCatalogue.h"

using namespace qyl::catalogue;

// The rows live in a function-local static, built on the first call and kept until the program
// ends. The returned span points into it, so the table must not become an ordinary local variable
// or be changed after it is built.
std::span<const TItemRow> PowerUnitItems() {
  // Rows are filled by position: values left out at the end, as in SemicicloMareaC, take the row
  // type's defaults, but nothing in the middle can be skipped. The size is typed by hand beside
  // the fields and has to follow them: ProgrammiOrari is 1 + 2 + 2 + 1 + 2 + 2 = 10, and
  // ProgrammiEffettoOnda is four U1 and five U2 fields, 4 + 10 = 14.
  static const std::vector<TItemRow> rows{
      {"NUscite", 0, 1, 1, NoLoad},
      {"StatoUscite", 1, 1, 1, A},
      {"SemicicloMareaC", 2, 2},
      {"UsciteEffettoMarea", 3, 2, 1, A, 1, {U1("UscitaCicliPari"), U1("UscitaCicliDispari")}},
      {"ProgrammiOrari", 4, 10, 1, A | E, 1,
       {U1("Uscita"), U2("IstanteInizio"), U2("IstanteFine"), U1("GiorniSettimanaON"), U2("TempoON"), U2("TempoOFF")}},
      {"StatoUsciteC", 5, 1, 1, A | RO},
      {"OffsetMareaC", 6, 2},
      {"TempoAccensioneEstivoC", 7, 1},
      {"UsciteEstivo", 8, 1, 1, A},
      {"UsciteBlackOut", 9, 1, 1, A},
      {"TempoOffBlackOutC", 10, 2},
      {"StatoUsciteEstivo", 11, 1, 1, A},
      {"StatoUsciteBlackOut", 12, 1, 1, A},
      {"UsciteInBlackOut", 13, 1, 1, A},
      {"ProgrammiEffettoOnda", 14, 14, 1, A | E, 1,
       {U1("Uscite1"), U2("IstanteInizio"), U2("IstanteFine"), U1("GiorniSettimana"), U2("TempoON1"), U2("TempoON2"),
        U2("TempoON3"), U1("Uscite2"), U1("Uscite3")}},
  };
  return rows;
}

std::span<const TItemRow> SensorItems() {
  // The serial codes jump from 6 to 10, so Misura1 and Misura2 stand at positions 7 and 8 but have
  // codes 10 and 11. A position in the table must not be used as a serial code.
  // IstantiCampionamento has a three-byte first field, which gives 3 + 2 + 2 = 7.
  static const std::vector<TItemRow> rows{
      {"ValoreSensore", 0, 1, 1, A | NoLoad | RO},
      {"TipoSonde", 1, 1, 1, A | NoLoad | RO},
      {"IstantiCampionamento", 2, 7, 1, A | E | NoLoad | RO, 1,
       {U3("OraInSecondi"), U2("DataInGiorni"), U2("IndiceUltimoCampionamento")}},
      {"IntervalloTraCampionamenti", 3, 3, 1, A | NoLoad | RO},
      {"Filtraggio", 4, 1, 1, A | NoLoad},
      {"TempoCampionamento", 5, 2, 1, A | NoLoad},
      {"StatoDigitale", 6, 1, 1, A | NoLoad | RO},
      {"Misura1", 10, 1, 1, A | E | NoLoad | RO | V},
      {"Misura2", 11, 1, 1, A | E | NoLoad | RO | V},
  };
  return rows;
}

std::span<const TItemRow> PumpItems() {
  // DoseManuale and StatoPompa carry NoLoad, which is what keeps a loaded file from starting a
  // dose; dropping the flag from either would undo that. A date field takes two bytes, so
  // ProgrammiPompe comes to 1 + 2 + 2 + 2 + 2 + 2 = 11. ConfigDosatore writes its flags as 0
  // because the field list comes after them.
  static const std::vector<TItemRow> rows{
      {"NumeroPompe", 0, 1, 1, RO},
      {"DoseManuale", 1, 1, 1, A | NoLoad},
      {"TempoAgitazione", 2, 4, 1, A, 1, {U2("TempoAgitazione"), U2("TempoDosaggio")}},
      {"ValoreCalibrazione", 3, 1, 1, A | RO},
      {"ProgrammiPompe", 4, 11, 1, A, 1,
       {U1("NumeroPompa"), U2("Millilitri"), Date("Data"), U2("Secondi"), U2("Ripetizione"), U2("MinutiDiluizione")}},
      {"StatoPompa", 5, 1, 1, A | NoLoad},
      {"MaxMillilitri", 6, 1, 1, A | RO},
      {"ConfigDosatore", 7, 5, 1, 0, 1, {U1("Configurazione"), U2("MaxSecondiOn"), U2("SecondiOff")}},
      {"SecondiAgitazioneManuale", 8, 1, 1, A},
      {"AbilitazionePompe", 9, 1, 1, A},
  };
  return rows;
}

// Operations that address these items by position rely on this order (position 5 is
// PuntatoriStringhe).
std::span<const TItemRow> SmsModuleItems() {
  // Here the serial codes run from 0 to 20 without a gap and equal the positions. A row inserted
  // before the end would shift the ones behind it, so new items belong at the end. A text field's
  // length is the full size of its item, as with PIN at 7. Field names repeat between items
  // (Numero occurs in three), so a field is identified only together with its item.
  static const std::vector<TItemRow> rows{
      {"StatoSMS", 0, 5, 1, A | NoLoad | RO | V, 1, {U1("FlagStatoSMS", 3), U1("CSQ"), U1("Batteria")}},
      {"SimPIN", 1, 7, 1, A, 1, {Text("PIN", 7)}},
      {"NumeroCentroMessaggi", 2, 21, 1, A, 1, {Text("Numero", 21)}},
      {"DestinatariSMS", 3, 21, 1, A | E, 1, {Text("Numero", 21)}},
      {"BandaGSM", 4, 1, 1, A | NoLoad | RO, 1, {U1("NomeBandaGSM")}},
      {"PuntatoriStringhe", 5, 1, 1, A | NoSave | NoLoad | RO, 130},
      {"StringhPerLingua", 6, 2, 1, NoLoad | RO},
      {"LinguaCorrente", 7, 1},
      {"PuntatoriLingua", 8, 2, 1, A | NoLoad | RO},
      {"DatoCharset", 9, 1, 1, A | NoSave | NoLoad | RO},
      {"MaxNumeroLingue", 10, 1},
      {"NumeroLingue", 11, 1},
      {"SimPUK", 12, 9, 1, A, 1, {Text("PUK", 9)}},
      {"VersioneMemoria", 13, 2, 1, A | NoLoad | RO},
      {"NumeroTelefono", 14, 21, 1, A, 1, {Text("Numero", 21)}},
      {"DatoErrorMessaggioContr", 15, 1, 1, A | E | NoLoad | RO | V, 100},
      {"IDLastSMS", 16, 1, 1, A | NoLoad | RO | V},
      {"SimID", 17, 25, 1, A | RO, 1, {Text("ID", 25)}},
      {"VersioneSiemens", 18, 1, 1, A | NoLoad | RO},
      {"OperatoreTel", 19, 1, 1, A | NoLoad | RO},
      {"ParametriErrGSM", 20, 8, 1, A | E | NoLoad | RO, 1,
       {U2("TempoInvioLastSMS"), U2("TempoInvioSMSAverage"), U2("NumeroSMS"), U1("BitErrorRate"), U1("TipoReset")}},
  };
  return rows;
}

// LunaOffset keeps serial code 8 where it stands.
std::span<const TItemRow> LightDimmerItems() {
  // LunaOffset is at position 5, between codes 4 and 6, and code 5 is not used. Sorting the rows
  // by code would move it to the end and shift StatoLuna from position 6 to 5 and LunaManuale from
  // 7 to 6. ProgrammiLuce holds six times and six percentages, 6 * 2 + 6 * 1 = 18.
  static const std::vector<TItemRow> rows{
      {"StatoLuce", 0, 2, 1, A | RO, 1, {U1("IntensitaAttuale"), U1("FlagStato")}},
      {"LuciLuneCount", 1, 2, 1, RO, 1, {U1("LuciCount"), U1("LuneCount")}},
      {"LuceManuale", 2, 1, 1, A},
      {"ProgrammiLuce", 3, 18, 1, A, 1, {U2("Ora", 6), U1("PercentualePotenza", 6)}},
      {"LunaAbilita", 4, 1, 1, A},
      {"LunaOffset", 8, 2},
      {"StatoLuna", 6, 2, 1, A | RO, 1, {U1("IntensitaAttuale"), U1("FlagStato")}},
      {"LunaManuale", 7, 1, 1, A},
  };
  return rows;
}

std::span<const TItemRow> EthernetModuleItems() {
  // The addresses and the password have no field list: they give a size of 1 and put their length
  // in the next value, 6 for MACAddress, 4 for IPAddress and 32 for WEBPassword. In
  // UtcTimeOffsetTable the size is 1 + 4 = 5, and in PeriodicMailData it is three two-byte values,
  // 6.
  static const std::vector<TItemRow> rows{
      {"Flags", 0, 1},
      {"MACAddress", 1, 1, 6, A},
      {"IPAddress", 2, 1, 4, A},
      {"IPSubnetMask", 3, 1, 4, A},
      {"IPGateway", 4, 1, 4, A},
      {"IPSMTP", 5, 1, 4, A},
      {"ReservedEEPages", 6, 1},
      {"FileSystemVersion", 7, 2, 2, NoLoad | RO},
      {"WEBPassword", 8, 1, 32, A},
      {"EthernetPort", 9, 2},
      {"FileSystemStartPage", 10, 2, 1, NoLoad | RO},
      {"PeriodicMailData", 11, 6, 1, 0, 1, {Date("Day"), U2("HalfSeconds"), U2("RepeatMode")}},
      {"TestMailStatus", 12, 1, 1, NoSave | RO | V},
      {"IPSNTP", 13, 1, 1, A},
      {"UtcTimeOffsetTable", 14, 5, 1, A | NoLoad, 1, {S1("Offset"), U4("StartingTime")}},
      {"SMTPPort", 15, 2},
  };
  return rows;
}

std::span<const TItemRow> PumpDimmerItems() {
  // ProgrammiDimmerPompe starts with 1 + 1 + 1 + 2 + 2 + 1 = 8 bytes, followed by twelve segment
  // ends of two bytes and twelve percentages of one: 8 + 24 + 12 = 44. The two arrays have the
  // same length, so a change to one has to be made to the other and to the size.
  static const std::vector<TItemRow> rows{
      {"StatoDimmerPompe", 0, 2, 1, A | RO, 1, {U1("IntensitaAttuale"), U1("FlagStato")}},
      {"ProgrammiDimmerPompe", 1, 44, 1, A, 1,
       {U1("Programma"), U1("PompaDimmerata"), U1("Tipo"), U2("StartTime"), U2("EndTime"), U1("GiorniSettimana"),
        U2("SegmentEnd", 12), U1("Percentage", 12)}},
      {"DimmerPompaManuale", 2, 1, 1, A},
      {"AttributiDimmerPompe", 3, 3, 1, 0, 1, {U1("MinPercentage"), U1("MaxPercentage"), U1("Segmenti")}},
      {"ProgrammiSempliciDimmerPompe", 4, 7, 1, A, 1,
       {U1("Pompa"), U2("StartTime"), U2("EndTime"), U1("GiorniSettimana"), U1("Percentage")}},
      {"DescrizioneErroreDimmerPompe", 5, 20, 1, A | NoSave | NoLoad | V, 1, {Text("MessaggioErrore", 20)}},
  };
  return rows;
}
