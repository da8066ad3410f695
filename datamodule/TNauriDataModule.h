// The model of the whole controller system: the bus connection, the translator, the settings,
// the data list with the nine device types and their items, the transformations and the refresh
// timer, and the state every page reads. One instance lives from program start to its end.
#pragma once

#include <QObject>
#include <QStringList>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include "data/DataModelTypes.h"
#include "datamodule/DataModuleInterfaces.h"
#include "datamodule/DataModuleTransformations.h"
#include "datamodule/DateTime.h"
#include "datamodule/DimmerPumpProgramRecord.h"
#include "datamodule/LiveState.h"

class QDomNode;
class QIODevice;
class QTimer;
class TDataComponent;
class TExtMemoryHandler;
struct TDataSonda;
class TMsBaseData;
class TMsDevice;
class TQylDataList;
class TQylMsConnection;
class TQylRegistryData;
class TTranslator;
class TUpdateProgressView;

namespace qyl::datamodule {

// What TNauriDataModule::GetSensorLimit reports of the selected sensor: the first three and the
// largest delta in user units, the resolution and the decimals as the sensor type gives them.
enum SensorLimit { slDefault = 0, slMinimum = 1, slMaximum = 2, slResolution = 3, slDecimals = 4, slMaxDelta = 5 };

// Where a mail text lies in the Ethernet module's external memory: count entries of size bytes,
// entry i at start + i × stride. Size 0: no such field.
struct TMailFieldLayout {
  int start = 0;
  int size = 0;
  int count = 1;
  int stride = 0;
};

}  // namespace qyl::datamodule

// Base64 of the text, filled up with "=" to whole groups of four characters.
QByteArray EncodeBase64Text(const QByteArray& text);
namespace qyl {
class PeFile;
}

class TNauriDataModule : public QObject {
  Q_OBJECT

 public:
  // Reads the settings and loads the language library; pushes nothing to the connection.
  TNauriDataModule(TDataModuleHost& host, TDataModuleDialogs& dialogs, QObject* owner = nullptr);
  // Runs DataModuleDestroy.
  ~TNauriDataModule() override;
  TNauriDataModule(const TNauriDataModule&) = delete;
  TNauriDataModule& operator=(const TNauriDataModule&) = delete;

  // Components, in design order.
  TQylMsConnection* QylMsConnection;
  TTranslator* Translator;
  TQylRegistryData* QylRegistryData;
  std::unique_ptr<TQylDataList> QylDataList;
  TMsDevice* Master;
  TMsDevice* Ciabatta;
  TMsDevice* Sensore;
  TMsDevice* Pompa;
  TMsDevice* ModuloSMS;
  TMsDevice* DimmerLuce;
  TMsDevice* ModuloEthernet;
  TMsDevice* DimmerPompe;
  TMsDevice* BootLoaders;
  TDataModuleTransformations Transformations;
  QTimer* TimerRefresh;
  std::unique_ptr<TExtMemoryHandler> ExtMemory;

  // At the end of the program: leaves the bus and forgets the main unit's languages.
  void DataModuleDestroy();

  // Joins the bus and builds the system model. Mode 2: with the wait box, every device's data
  // read; 3: silent, a 5000 ms answer timeout while joining, every device's data read; 0: the
  // devices adopted, nothing read. Does nothing while a connect or a disconnect runs.
  bool Connect(uint8_t mode);
  void Disconnect();
  bool IsConnected();
  // Whether the main unit answers only from its boot loader, as an interrupted update leaves it:
  // it has no instance, and an adopted boot loader carries the controller's identity.
  bool ControllerInBootLoader();
  // False, with its message, when the main unit is not this product's or asks for a newer
  // program; a recommended newer program is a warning only.
  bool CheckControllerCompatibility();
  // After a communication error: every bus access stops at once and, at the next idle moment
  // with no prompt open, FinishAbort shows the report of a lost link when there is one and then
  // has the main window disconnect.
  void AbortCommunication();
  void FinishAbort();
  // The data list's error outside a refresh tick. A failed bus access: the abort, with the report
  // of both codes to come; any other error is raised as the list raises it without a handler.
  // The abort mode stays as the list set it.
  void QylDataListError(TDataComponent* sender, TMsComponentErrorCode code, uint32_t busCode, uint8_t& abortMode);
  // Outputs whose live state a program or the user does not own start from state 0.
  void ResetProgramOutputStates();
  void ReadControllerLanguages();
  // 0 stops the refresh timer, 1 runs it every 2000 ms, 2 every 250 ms; any other mode stops it.
  void SetRefreshMode(int mode);
  // The refresh tick: mode 1 keeps the link busy, mode 2 polls the devices in turn, evaluates
  // the programs, writes the output states and reports the status to the main window.
  void TimerRefreshTimer();
  // The nine selections of the pages, as they were, before and after a tick.
  void SaveSelections();
  void RestoreSelections();
  // Polls of the current device of a kind into its live entry.
  void PollSelectedSensor();
  void PollSelectedPumpModule();
  void PollSelectedLightDimmer();
  void PollSelectedPumpDimmer();
  // The live tables, built when the main unit's data have been read and freed at disconnection.
  void BuildLiveStateTables();
  void FreeLiveStateTables();

  // The live state as the pages and the status bar read it.
  int GetStatusFlags();
  QString GetStatusFlagText(int flag);
  int GetOutputStateCode(int powerUnit, int output);
  bool IsSelectedPowerUnitOnline();
  bool IsSelectedPumpModuleOnline();
  bool IsSelectedLightDimmerOnline();
  bool IsSelectedPumpDimmerOnline();
  bool IsOutputInBlackOut(int output);
  double GetSelectedSensorValue();
  bool HasPowerUnitLiveData(int index);
  bool HasSensorLiveData(int index);
  bool HasPumpModuleLiveData(int index);
  bool HasLightDimmerLiveData(int index);
  bool HasPumpDimmerLiveData(int index);
  bool HasSequenceStepLiveData(int row);

  // Program evaluation: the controller's output logic while the PC holds the bus.
  void EvaluateSensorPrograms();
  void SetOutputProgramActive(int row, int state);
  bool IsOutputProgramTimedOut(int row);
  void UnlockSensorPrograms(int sensor);
  bool HasLockedSensorProgram(int sensor);
  // A CurveRiferimenti row number in, its value at the controller's time of day out.
  bool InterpolateReferenceCurve(int& reference);
  void EvaluateXYPrograms();
  bool EvaluateXYCondition(int row, int& code, int program);
  void LockXYProgram(int program);
  void UnlockXYProgram(int program);
  bool IsXYProgramLocked(int program);
  void EvaluateBlackOutPrograms();
  void EvaluateLightSockets();
  void MergeOutputStates();
  // Run by Disconnect while the system is still joined.
  void HandBackProgramState();

  // Program tables the pages edit: black-out programs sorted by their wait (free rows wait 0),
  // function keys in the old (1) or new (2) format, the XY programs' row groups, light points.
  void SortBlackOutProgram(int row);
  void SwapBlackOutPrograms(int a, int b);
  int FindBlackOutProgram(int powerUnit, int output);
  void DeleteBlackOutProgram(int row);
  int GetFunctionKeyFormat();
  int GetFunctionKeyType(int key);
  int GetFunctionKeyTime(int key);
  void SetFunctionKeyType(int key, uint8_t type);
  void SetFunctionKeyTime(int key, unsigned seconds);
  int GetFunctionKeyMaxTime();
  void ConvertFunctionKeysToNewFormat();
  void RemoveXYProgramRows(TMsBaseData* table, int program);
  int CountXYProgramRowsAvailable(TMsBaseData* table, int program);
  int InsertXYProgramRows(TMsBaseData* table, int program, int count);
  int CountLightProgramPoints(int8_t channel, int8_t program);

  // The sequence table: used rows first, grouped by sequence in ascending order, each group in
  // step order; a step is its linked rows (mode 0, element 1) and the main row they qualify.
  // Counts are bytes: 254 stands for no such row or sequence.
  void CompactSequences();
  int FindFreeSequenceRow();
  int FindSequenceInsertRow(uint8_t sequence);
  int FindSequenceStart(uint8_t sequence);
  int GetSequenceRowCount();
  uint8_t GetStepLinkedRowCount(int row);
  uint8_t GetSequenceLinkedRowCount();
  int GetSequenceStepRow(int step);
  void SelectSequence(uint8_t sequence);
  void SelectSequenceStep(int step);
  // 0 done, -1 no room, -2 bad position.
  int MakeSequenceRoom(int count);
  // The step's first row, or -1 no room, -2 bad position.
  int InsertSequenceStep(uint8_t sequence, int count, const uint8_t modes[], const uint8_t devices[],
                         const uint8_t elements[], const double values[]);
  bool DeleteSequenceStep(int count, bool keepName);
  void MoveSequenceStep(int target);
  void SwapSequenceRows(int a, int b);
  uint8_t SelectedSequence = 0;
  int SelectedSequenceStep = 0;  // -1 none
  int SelectedStepRow = 0;       // the current step's first row, -1 none

  // The pump-dimmer program table, built with the live tables. Counts and indexes are bytes: 255
  // stands for none or out of range.
  void BuildDimmerPumpProgramTable();
  static void ClearDimmerPumpProgramRecord(TDimmerPumpProgramRecord* record);
  bool IsDimmerPumpProgramRecordValid(const TDimmerPumpProgramRecord* record);
  bool InsertDimmerPumpProgramRecord(const TDimmerPumpProgramRecord* record);
  // Records of a program, of all programs for -1.
  int CountDimmerPumpPrograms(int program);
  int FindDimmerPumpProgram(uint8_t program);
  bool IsDimmerPumpRecordPumpReady(uint8_t index);
  // 1 every pump of the program's records is ready (also with no records), 0 not, -2 beyond the table.
  int AreDimmerPumpProgramPumpsReady(uint8_t program);
  TDimmerPumpProgramRecord* GetDimmerPumpProgramRecord(int index);

  // Services of the Ethernet and SMS modules.
  static bool IsValidEmailAddress(const QByteArray& address);
  static bool GetDnsServerAddress(QByteArray& address);
  static bool IsInternetConnected();
  void SetDeviceEchoOff(TMsDevice* device);
  void SetDeviceEchoOn(TMsDevice* device);
  bool SendSmsStatusCommand(uint8_t value, uint8_t code);
  // 0 accepted, 2 no SMS module, 3 the last status poll failed, 4 the command failed, 5 the
  // number is not a telephone number.
  int SendTestSms(const QByteArray& text, const QByteArray& number);

  int PowerUnitLiveCount() const { return static_cast<int>(PowerUnitLive.size()); }
  int PumpModuleLiveCount() const { return static_cast<int>(PumpModuleLive.size()); }
  int LightDimmerLiveCount() const { return static_cast<int>(LightDimmerLive.size()); }
  int PumpDimmerLiveCount() const { return static_cast<int>(PumpDimmerLive.size()); }
  // The program's version: major << 16 | minor, release << 16 | build.
  static void GetProgramFileVersion(uint32_t& mostSignificant, uint32_t& leastSignificant);

  // The languages the main unit held when the system connected.
  QString GetControllerLanguageName(int index) const;
  bool HasControllerLanguage(const QString& name) const;
  int GetControllerLanguageCount() const { return static_cast<int>(ControllerLanguages.size()); }

  // The controller's clock: the running copy, read and written by command 128, and the Ethernet
  // module's time-zone table.
  TDateTime GetControllerDate();
  TDateTime GetControllerTime();
  void SetControllerDate(TDateTime date);
  void SetControllerTime(TDateTime time);
  bool ReadControllerClock();
  void WriteControllerClock(bool set);
  // Rows from the period in force on the controller's date, written only when one differs.
  void UpdateUtcOffsetTable();
  int GetBlackOutElapsedSeconds();

  // Which devices and program kinds the system has; all false while disconnected.
  bool HasSensorType(int type);
  bool HasPowerUnits();
  bool HasPumpModules();
  bool HasLightDimmers();
  bool HasPumpDimmers();
  bool HasEthernetModule();
  bool HasSmsModule();
  bool HasXYPrograms();
  bool HasSequences();
  bool HasFunctionKeys();
  // Selections of the pages: a unit by its row in its definition table (its bus instance made
  // current when there is one), an element by its number up to the row's count inclusive. An
  // argument out of range leaves everything as it was.
  void SelectPowerUnit(int row);
  void SelectOutput(int output);
  void SelectPumpModule(int row);
  void SelectPump(int pump);
  void SelectLightDimmer(int row);
  void SelectLight(int channel);
  void SelectPumpDimmer(int row);
  void SelectDimmedPump(int pump);  // -1: all pumps

  // The user's name of the current unit; a stored "-" gives the default label.
  QString GetSelectedPowerUnitName();
  QString GetSelectedSensorName();
  QString GetSelectedPumpModuleName();
  QString GetSelectedLightDimmerName();
  QString GetSelectedPumpDimmerName();
  // The kind's prefix, the row counted from 1 in two digits, then " - " and the name unless it
  // is "-".
  QString MakePowerUnitLabel(const QString& name, int row) const;
  QString MakeSensorLabel(const QString& name, int row) const;
  QString MakePumpModuleLabel(const QString& name, int row) const;
  QString MakeLightDimmerLabel(const QString& name, int row) const;
  QString MakePumpDimmerLabel(const QString& name, int row) const;
  // Makes a DefinizioneSensori row the current sensor and describes it by its type and unit
  // setting; the alarm and output-program fields then convert through its transformation.
  void SelectSensor(int row);
  // Stores a unit setting the current sensor's type allows (else 0) and selects it again.
  void SetSensorUnit(int unit);
  bool IsSensorUnitSelectable() const;
  // One of qyl::datamodule::SensorLimit.
  double GetSensorLimit(int kind);
  bool IsDigitalSensorSelected() const;
  QByteArray GetDigitalStateText(int state) const;

  // The handlers of the three transformations done in code.
  void TransformationDensitySemiOldConvertToUser(TCustomTransformation* sender, int ecuValue, double& convertedValue);
  void TransformationDensitySemiOldConvertToEcu(TCustomTransformation* sender, double userValue, int& convertedValue);
  void TransformationPsuConvertToUser(TCustomTransformation* sender, int ecuValue, double& convertedValue);
  void TransformationPsuConvertToEcu(TCustomTransformation* sender, double userValue, int& convertedValue);
  void TransformationRedoxConvertToUser(TCustomTransformation* sender, int ecuValue, double& convertedValue);
  void TransformationRedoxConvertToEcu(TCustomTransformation* sender, double userValue, int& convertedValue);

  // The main unit's hardware code, also while it waits in its boot loader; -1 without one.
  int GetMasterHardwareCode();

  // A DefinizioneCiabatte field of the row: what 0 the address, any other the output count.
  double GetPowerUnitDefinition(int row, int what);
  // An address below the detected length of the main unit's slave identifier table.
  bool IsValidSlaveAddress(int address);

  // The user's name of a device (element 0) or of its n-th output, probe, pump or channel; the
  // last matching row of NomiDispositivi counts. Empty when none matches.
  QString GetElementName(int address, int element);
  // Writes the name, trimmed, into that row at once; nothing when no row matches.
  void SetElementName(int address, int element, const QString& name);

  // ---- configuration files ----
  // Loads a configuration file into the connected system with the progress window. False for a
  // file that does not exist (without a window), while a connect, a disconnect, another load or a
  // memory image write runs, and when the load failed or was cancelled; then no device was written.
  bool LoadConfigurationFile(const QString& fileName);
  // The progress window of a load or a save (mode 1 or 2), kept in FormCaricaDati until closed.
  void OpenLoadProgress(uint8_t mode);
  void CloseLoadProgress();
  // Shows a row's result on the progress window, when there is one.
  void MarkLoadProgressRow(uint8_t row, bool ok);
  std::unique_ptr<TLoadProgressView> FormCaricaDati;
  // Matches the DefinizioneCiabatte structure to its element size: three one-byte fields (outputs,
  // address, spare) or two (address, outputs).
  void AdaptPowerUnitDefinitionLayout();
  // Probes take the sampling period of their type, but for types 5 and 7.
  void ApplySamplingPeriods();

  // The handlers of the data list's file events.
  void QylDataListWriteCustomListData(TQylDataList* sender, const QDomNode& customNode);
  void QylDataListReadCustomListData(TQylDataList* sender, const QDomNode& customNode, bool& abort);
  void QylDataListLoadProgress(TMsDevice* device, TLoadProgress progress);
  void CiabattaWriteCustomDeviceData(TMsDevice* sender, int instance, const QDomNode& customNode);
  void PompaWriteCustomDeviceData(TMsDevice* sender, int instance, const QDomNode& customNode);
  void SensoreWriteCustomDeviceData(TMsDevice* sender, int instance, const QDomNode& customNode);
  void ModuloEthernetWriteCustomDeviceData(TMsDevice* sender, int instance, const QDomNode& customNode);
  void ModuloSMSWriteCustomDeviceData(TMsDevice* sender, int instance, const QDomNode& customNode);
  void CiabattaReadCustomDeviceData(TMsDevice* sender, int instance, const QDomNode& customNode);
  void PompaReadCustomDeviceData(TMsDevice* sender, int instance, const QDomNode& customNode);
  void ModuloEthernetReadCustomDeviceData(TMsDevice* sender, int instance, const QDomNode& customNode);
  void CiabattaBeforeReadDeviceData(TMsDevice* sender, int instance, const QDomNode& instanceNode,
                                    TLoadOperation& operation);
  void CiabattaCheckDeviceComposition(TMsDevice* sender, const QDomNode& node, bool& same);
  void SensoreCheckDeviceComposition(TMsDevice* sender, const QDomNode& node, bool& same);
  void DefinizioneCiabatteCustomUploadData(TMsBaseData* sender, TLoadOperation& operation);
  void DefinizioneCiabatteCustomDownloadData(TMsBaseData* sender, TLoadOperation& operation);
  void TempoProgrammiComplessiMissingFileData(TMsBaseData* data);
  void RelazioniProgrammiComplessiMissingFileData(TMsBaseData* data);
  void UsciteProgrammiComplessiMissingFileData(TMsBaseData* data);
  void PompeProgrammiComplessiMissingFileData(TMsBaseData* data);
  void UsciteManualeLoadChangedDataProperties(TMsBaseData* sender, const QDomNode& node, TLoadOperation& operation);
  // Devices of the file that no connected device matched by serial code, and the reverse.
  void CiabattaReadDeviceDataError(TLoadingDeviceErrorList& errors, TEventOperation& operation);
  void PompaReadDeviceDataError(TLoadingDeviceErrorList& errors, TEventOperation& operation);
  void SensoreReadDeviceDataError(TLoadingDeviceErrorList& errors, TEventOperation& operation);
  void ModuloEthernetReadDeviceDataError(TLoadingDeviceErrorList& errors, TEventOperation& operation);
  void ModuloSMSReadDeviceDataError(TLoadingDeviceErrorList& errors, TEventOperation& operation);

  // ---- the Ethernet module's external memory and the SMS module's memory ----
  qyl::datamodule::TMailFieldLayout GetMailFieldLayout(int field);
  // Mail text 0..8 as the module holds it; empty for another number or on a failed read.
  QString ReadMailText(int field);
  // Writes the text (lines ending CR LF) and keeps it in MailTexts when it was written whole.
  void WriteMailText(int field, const QString& text);
  // Zeros from the start of firstPage up to endPage (physical pages).
  void ClearExtMemoryPages(int firstPage, int endPage);
  // Writes a web file-system image from the physical start page, with the refresh stopped: 0 when
  // done, 4 without a stream, else the memory handler's error code.
  int WriteExtMemoryImage(QIODevice* stream, TUpdateProgressView* form, int startPage);
  // The SMS module's memory holds the valid marker.
  bool IsSmsMemoryValid();
  bool WriteSmsMemoryMarker(bool valid);
  // Writes a memory image in blocks of 64 bytes, the first marked invalid: 0 when done, 4 without a
  // stream, 6 when a block was not written.
  int WriteSmsMemoryImage(QIODevice* stream, TUpdateProgressView* form);
  std::array<QString, 9> MailTexts;
  // The selected controller update package (DataModulePackage.cpp): a PE file read as data,
  // never run, loaded on first use. Changing the path unloads it first.
  QString UpdatePackagePath;
  std::unique_ptr<qyl::PeFile> UpdatePackageHandle;
  int UpdatePackageStringCount = 0;
  int UpdatePackageKind = 0;
  QStringList UpdatePackageStrings;
  // False when the file is missing, is no PE file or lists a string count outside 0 to 254.
  bool LoadUpdatePackage();
  void UnloadUpdatePackage();
  void SetUpdatePackagePath(const QString& path);
  // RCDATA 20000 and 23000; 0 when missing or when the package does not load.
  int GetPackageKind();
  int GetPackageFormat();
  // Package string index (a language name), at most 63 characters; empty out of range.
  QString GetPackageString(int index) const;
  // "FILE" resource id deciphered into buffer: the body length (32-bit little-endian), then the
  // body. False when the package does not load or the resource is missing.
  bool ReadPackageBuffer(int16_t id, QByteArray& buffer);
  // "FILE" resource id deciphered into out from position 0, which is left at 0. A missing or empty
  // resource or a failed decipher also frees the loaded package (the path stays selected).
  bool ReadPackageStream(int id, QIODevice* out);

  // Connection state.
  QStringList ControllerLanguages;
  bool CommunicationAborted = false;
  bool OldSmsModule = false;
  int ClockSyncPeriod = 20000;
  int64_t ConnectTick = 0;  // monotonic milliseconds
  uint8_t RefreshMode = 0;
  bool SensorCycleDone = false;
  bool LightDimmerCycleDone = false;
  bool PumpDimmerCycleDone = false;
  bool EthernetStatusFailed = false;
  bool SmsStatusFailed = false;
  bool TestSmsAccepted = false;
  // The SMS module's string pointers were read for the configuration save that waits.
  bool SmsDataLoaded = false;

  // The refresh tick's round-robin positions, status-poll countdowns and its lock report.
  int64_t LastSecondTick = 0;
  int SensorPollIndex = 0;
  int PowerUnitPollIndex = 0;
  int PumpModulePollIndex = 0;
  int LightDimmerPollIndex = 0;
  int PumpDimmerPollIndex = 0;
  int EthernetPollCountdown = 0;  // ticks until the next status poll
  int SmsPollCountdown = 0;
  bool ProgramLockedNow = false;

  // The live tables; empty while disconnected.
  int MaxOutputs = 0;
  std::vector<TPowerUnitLive> PowerUnitLive;
  std::vector<TOutputProgramLive> OutputProgramLive;
  std::vector<TXYProgramLive> XYProgramLive;
  std::vector<TXYDosingLive> XYDosingLive;
  std::vector<TSensorLive> SensorLive;
  std::vector<TPumpModuleLive> PumpModuleLive;
  std::vector<TLightDimmerLive> LightDimmerLive;
  std::vector<TPumpDimmerLive> PumpDimmerLive;
  std::vector<TDimmerPumpProgramRecord> DimmerPumpPrograms;
  int DimmerPumpProgramCapacity = 0;
  // Starts the generator of the whole-vector write times at each connection; none: at random.
  std::optional<uint32_t> LiveStateRandomStart;
  std::mt19937 RandomGenerator;

  // The controller's clock: ClockBase at the PC's local time PcClockBase.
  TDateTime ClockBase = 0;
  TDateTime PcClockBase = 0;
  int64_t LastClockRead = 0;  // monotonic milliseconds
  int64_t TickNow = 0;        // monotonic milliseconds at the start of the current refresh tick
  int64_t BlackOutBaseTick = 0;

  // Field positions of DefinizioneCiabatte, which has two layouts.
  int PowerUnitAddressField = 1;
  int PowerUnitOutputsField = 0;

  // Current choices of the pages.
  int SelectedPowerUnit = 63;
  int SelectedPowerUnitAddress = -1;
  int SelectedOutput = 0;
  bool PowerUnitSelected = false;
  int SelectedPumpModule = -1;
  int SelectedPumpModuleAddress = -1;
  int SelectedPump = -1;
  bool PumpModuleSelected = false;
  int SelectedLightDimmer = -1;
  int SelectedLightDimmerAddress = -1;
  int SelectedLight = -1;
  bool LightDimmerSelected = false;
  int SelectedPumpDimmer = -1;
  int SelectedPumpDimmerAddress = -1;
  int SelectedDimmedPump = -1;
  bool PumpDimmerSelected = false;
  std::array<int, 9> SavedSelections;

  // The current sensor and the description of its type.
  int SelectedSensor = -1;
  int SelectedSensorAddress = -1;
  int SelectedSensorProbe = -1;
  int SelectedSensorType = 255;
  int SelectedSensorUnit = 0;
  QByteArray SelectedSensorTypeName;
  QByteArray SelectedSensorUnitText;
  TBaseTransformation* SelectedSensorTransformation;
  double SelectedSensorDefault = 0;
  double SelectedSensorMinimum = 0;
  double SelectedSensorMaximum = 0;
  float SelectedSensorMaxDelta = 0;
  double SelectedSensorResolution = 0;
  double SelectedSensorZero = 0;
  int SelectedSensorDecimals = 0;
  int SelectedSensorStateCode = 0;

 private:
  // Frees the loaded package and its strings; the path stays.
  void FreeUpdatePackage();
  void CreateDevices();
  void BindCustomTransformations();
  // Controller texts follow the code page of the translator's current language.
  void ApplyLanguageCodePage();
  void DescribeSettings();
  bool ReadDeviceData(uint8_t mode);
  // Adopts the boot loaders when the bus list holds no main unit, and tells whether the
  // controller's is among them.
  bool FindControllerBootLoader();
  void ReadSmsModules();
  bool EndConnect(bool result);
  void ResetSelections();
  void ShowError(int text, int caption);
  void ShowConnectFailure();
  bool RefuseCompatibility(int text, bool warningOnly);
  int FindElementNameRow(int address, int element);
  TDateTime PcNow() const;
  bool HasUnitsOf(TMsDevice* device, const char* definition);
  bool IsAnyRowAtValidAddress(TMsBaseData* definition, int addressField);
  bool HasDataOf(TMsDevice* device);
  bool HasControlledSensor();
  void SelectUnit(int row, int address, TMsDevice* device, int& index, int& addressMember, int& element,
                  bool& selected);
  void SelectModuleRow(const char* definition, int row, TMsDevice* device, int& index, int& address, int& element,
                       bool& selected);
  bool IsElementInRow(const char* definition, int row, int element, int lowest);
  QString MakeLabel(int prefix, const QString& name, int row) const;
  QString SelectedName(int address, int element, int row, int prefix);
  TMsDevice* SelectTimerDevice();
  void MarkOutputsInBlackOut();

  void RunWhenIdle(void (TNauriDataModule::*work)());
  // The link is lost: the abort, and the report once no other box is open, before the disconnect.
  void AbortWithReport(const QString& report);

  // Configuration files.
  void BindFileEvents();
  bool IsCustomDataSound(TMsDevice* device, const QDomNode& customNode);
  QString FirstElementName(int address, int element);
  void WriteElementNames(const QDomNode& parent, int address);
  void WriteModuleCustomData(const QDomNode& customNode, int address, int row, const QString& sizeName, int size);
  void ReadModuleCustomData(TMsBaseData* table, int addressField, int address, const QDomNode& customNode);
  void ReadElementNames(const QDomNode& customNode, int address);
  void SwapRows(TMsBaseData* table, int first, int second);
  static void CopyRow(TMsBaseData* table, int from, int to);
  // The first row of a step of the current sequence; -1 for no step or a sequence without rows.
  int WalkSequenceSteps(int step);
  void FillMissingTable(TMsBaseData* item, std::initializer_list<std::pair<int, int>> fields);
  // Device mapping.
  void ReadModuleDataError(TMappingKind kind, TLoadingDeviceErrorList& errors, TEventOperation& operation);
  int ConnectedModuleSize(TMappingKind kind, int instance);
  void PairProbe(const TDataSonda& file, TDataSonda& connected, std::vector<TDataSonda>& connectedProbes);
  void PairSingleModule(TLoadingDeviceErrorList& errors, TEventOperation& operation, int text, int caption);
  void WarnDuringLoad(int text, int caption, bool keepRefresh = false);
  TMappingResult RunMappingDialog(TDeviceMappingModel& model);
  // Memories.
  void ReadMailTexts();
  std::optional<bool> ReadSmsMemoryMarker();

  // A configuration-file load or a memory image write runs, under the hourglass, for the lifetime
  // of one of these; connecting, disconnecting and the deferred abort wait for it.
  class TFileOperation {
   public:
    explicit TFileOperation(TNauriDataModule& module);
    ~TFileOperation();
    TFileOperation(const TFileOperation&) = delete;
    TFileOperation& operator=(const TFileOperation&) = delete;

   private:
    TNauriDataModule& module_;
  };
  bool CanStartFileOperation() const { return !busy_ && !fileOperation_; }

  // The refresh tick's steps.
  void EvaluatePrograms();
  void SetDeviceEcho(TMsDevice* device, bool on);
  bool ResynchroniseClock();
  void PollSensors(bool secondTick);
  void PollPumpModule();
  void PollLightDimmer();
  void PollPumpDimmer();
  void PollPowerUnit();
  void PollEthernetStatus();
  // False when the connection ended while the step let messages through.
  bool PollSmsStatus();
  void ReportLostLink();
  TPowerUnitLive* FindPowerUnitLive(int powerUnit);
  bool IsPumpDimmerRowPresent(int row);
  void BuildDimmerPumpPrograms();
  void MarkSessionOpen(TMsDevice* device, bool open);
  QString StatusFlagLines(int flag);

  bool busy_ = false;  // a connect or a disconnect runs (the wait box lets messages through)
  bool ticking_ = false;  // a refresh tick runs (its SMS step lets messages through)
  int connectionGeneration_ = 0;  // counts disconnects and aborts
  QString abortReport_;  // the lost link's report, which the deferred abort shows
  bool fileOperation_ = false;  // a configuration-file load or a memory image write runs
  bool waitBoxShown_ = false;

  TDataModuleHost& host_;
  TDataModuleDialogs& dialogs_;
};

// The one instance while it lives.
extern TNauriDataModule* NauriDataModule;
