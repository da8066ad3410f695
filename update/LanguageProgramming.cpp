/*
 * Puts the languages the user picks from an update package into the controller. All picked texts
 * are first converted to images laid back to back, then the images are written in blocks, then the
 * tables that point to them, and last the current language and the language version. The
 * stand-alone action wraps this with a progress form, the invalidation of the current language, a
 * longer answer time-out and a final disconnection. The data module's refresh is stopped during
 * the writes and set to mode 1 around the dialogs and the final box. FUploadedStringCount carries
 * the string count from the image writing to the tables.
 */
#include "update/LanguageProgramming.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <functional>
#include <optional>

#include "bus/QylMsBus.h"
#include "clock/Clock.h"
#include "connection/TQylMsConnection.h"
#include "data/TMsBaseData.h"
#include "data/TMsDevice.h"
#include "data/TQylDataList.h"
#include "datamodule/ItemCatalogue.h"
#include "datamodule/TNauriDataModule.h"
#include "prompt/PromptService.h"
#include "texts/TextSource.h"
#include "update/TFormAggiorna.h"
#include "update/TFormProgLingue.h"
#include "update/TFormSelezionaLingua.h"
#include "update/UpdatePackages.h"
#include "update/UpdateTexts.h"
#include "update/UpdateWindows.h"

using qyl::update::TLanguageImage;

namespace {

constexpr int kLanguageArea = 5;          // data index of the main unit's language area
constexpr int kBlockSize = 32;            // bytes per write into the language area
constexpr uint32_t kTablePauseMs = 10;    // between a language's offset table and its strings
constexpr int kLastAreaOffset = 0xFFFF;   // offsets and block addresses are 16-bit
constexpr int kNoLanguage = 255;
constexpr int kNoPointer = 0xFFFF;
constexpr int kLanguageAnswerTimeoutMs = 5000;
constexpr int kLinguaAttuale = 7;  // serial code of the main unit's current language

using qyl::update::BusyCursor;
using qyl::update::ShowError;

// The vector read again and each element written; false at the first read or write that fails.
bool WriteElements(TQylDataList& list, TMsBaseData* item, const std::function<int(int)>& valueOf) {
  // The loop relies on the dimension known after this read, and it runs over the whole vector, so
  // that slots beyond the chosen languages are overwritten as well.
  if (!item->LoadCurrentDeviceData()) return false;
  for (int j = 0; j < item->GetDetectedDimensionX(); ++j)
    if (!list.WriteReached(item, [&] { item->SetVectorElement(j, valueOf(j)); })) return false;
  return true;
}

// The scalar read again and written; false when either fails.
bool WriteValue(TQylDataList& list, TMsBaseData* item, int value) {
  return item->LoadCurrentDeviceData() && list.WriteReached(item, [&] { item->SetValue(value); });
}

}  // namespace

TLanguageProgramming::TLanguageProgramming(TNauriDataModule& dataModule, TDataModuleHost& host)
    : dataModule_(dataModule), host_(host) {}

int TLanguageProgramming::UploadLanguageText(QByteArrayView text, int start, TFormAggiorna* progress, int* charset,
                                             int* identifier) {
  // The byte order is that of the connection's current device, so the caller selects the device
  // first; without one the offsets are little-endian.
  const TDeviceProperties* device = dataModule_.QylMsConnection->GetCurrentDevice();
  const TLanguageImage image = qyl::update::BuildLanguageImage(text, start, device && device->BigEndian);
  // Filled in before the write, so the caller gets both values even when the result is 0.
  if (charset) *charset = image.Charset;
  if (identifier) *identifier = image.Identifier;
  FUploadedStringCount = image.StringCount;
  if (image.StringCount == 0 || !WriteLanguageImage(image, start, progress)) return 0;
  return image.Size();
}

// The table, a pause, then the strings, all through one 32-byte block that is written each time
// it fills and once more at the end.
bool TLanguageProgramming::WriteLanguageImage(const TLanguageImage& image, int start, TFormAggiorna* progress) {
  TQylMsConnection& connection = *dataModule_.QylMsConnection;
  const int size = image.Size();
  int address = start;
  QByteArray block;
  // Writes the block at the running address, which moves on only after a successful write. An
  // image of 80 bytes goes out as 32, 32 and 16 bytes, with the progress at 40, 80 and 100
  // percent.
  const auto flush = [&] {
    const int n = static_cast<int>(block.size());
    if (!connection.SetVector(dataModule_.Master, kLanguageArea, reinterpret_cast<const uint8_t*>(block.constData()),
                              n, address, n)) {
      return false;
    }
    address += n;
    block.clear();
    // The product is taken in 64 bits so that it cannot overflow. The size is not zero here,
    // because flush is called only with bytes in the block.
    if (progress) progress->SetUpdatePercent(static_cast<int>(int64_t(address - start) * 100 / size));
    return true;
  };
  const auto append = [&](const QByteArray& bytes) {
    for (const char byte : bytes) {
      block.append(byte);
      if (block.size() == kBlockSize && !flush()) return false;
    }
    return true;
  };
  if (!append(image.Table)) return false;
  // Table bytes that did not fill a block are still waiting here and go out together with the
  // first string bytes: a table of 22 bytes shares its block with 10 bytes of strings.
  qyl::CurrentClock().Wait(kTablePauseMs);
  // An image whose size is a multiple of 32 leaves the block empty, and no write of zero bytes is
  // sent.
  return append(image.Strings) && (block.isEmpty() || flush());
}

QList<TLanguageProgramming::TChosenLanguage> TLanguageProgramming::ChooseLanguages() {
  TFormProgLingue dialog(nullptr, dataModule_.GetMasterHardwareCode());
  dialog.setWindowTitle(qyl::Text(txProgramLanguagesDialogCaption));
  dialog.findChild<QLabel*>(QStringLiteral("LabelSelLingue"))->setText(qyl::Text(txProgramLanguagesLabel));
  dialog.findChild<QPushButton*>(QStringLiteral("ButtonOk"))->setText(qyl::Text(txOk));
  // The row of a language in the dialog is later taken as its index in the package, so the names
  // must be added in package order and none may be left out.
  for (int i = 0; i < dataModule_.UpdatePackageStringCount; ++i) {
    const QString name = dataModule_.GetPackageString(i);
    dialog.AddLanguage(name, dataModule_.HasControllerLanguage(name));
  }
  const QListWidget* list = dialog.CheckListBoxLingue();
  // The clock-only refresh runs while the dialog waits; the caller stops it again before it
  // writes.
  dataModule_.SetRefreshMode(1);
  {
    qyl::OpenPrompt open;
    dialog.exec();
  }
  QList<TChosenLanguage> chosen;
  // The ticks alone decide, whatever way the dialog was closed. The chosen languages keep the
  // order of the list, which becomes their order in the controller's tables.
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->checkState() == Qt::Checked) chosen.append({i, list->item(i)->text(), 0, {}});
  return chosen;
}

// Every chosen language deciphered and converted before anything is written, so that a bad one
// leaves the controller as it was; the images lie back to back and must end within 16-bit offsets.
bool TLanguageProgramming::PrepareLanguages(QList<TChosenLanguage>& chosen, bool bigEndian) {
  // The first language starts at offset 0 and each further one where the one before it ends:
  // images of 1000 and 800 bytes start at 0 and 1000 and end at 1800.
  int start = 0;
  for (TChosenLanguage& language : chosen) {
    QByteArray buffer;
    if (!dataModule_.ReadPackageBuffer(static_cast<int16_t>(qyl::update::kFirstLanguageResource + language.PackageIndex), buffer)) {
      ShowError(qyl::Text(txUpdateFileInvalid), txUpdateControllerCaption);
      return false;
    }
    language.Start = start;
    language.Image = qyl::update::BuildLanguageImage(qyl::update::PackageLanguageText(buffer), start, bigEndian);
    // The end offset is itself the last entry of the table, so it has to fit 16 bits; 0xFFFF is
    // still accepted. As no image is empty, a start is below its end and cannot be mistaken for
    // kNoPointer.
    if (language.Image.StringCount == 0 || language.Image.End(start) > kLastAreaOffset) {
      ShowError(qyl::Text(txLanguageUpdateFailed), txUpdateControllerCaption);
      return false;
    }
    start = language.Image.End(start);
  }
  return true;
}

const char* TLanguageProgramming::WriteLanguageTables(const QList<TChosenLanguage>& chosen) {
  TMsDevice& master = *dataModule_.Master;
  TQylDataList& list = *dataModule_.QylDataList;
  const auto count = static_cast<int>(chosen.size());
  // Slots without a language get kNoPointer here and 0 in the other two tables. Two languages at 0
  // and 1000 in a vector of four give 0, 1000, 65535, 65535.
  const auto pointer = [&](int j) { return j < count ? chosen[j].Start : kNoPointer; };
  const auto charset = [&](int j) { return j < count ? chosen[j].Image.Charset : 0; };
  const auto identifier = [&](int j) { return j < count ? chosen[j].Image.Identifier : 0; };
  TMsBaseData* identifiers = FindItem(master, "IdentificativiLingue");
  if (!WriteElements(list, FindItem(master, "PuntatoriLingue"), pointer)) return "L05";
  if (!WriteElements(list, FindItem(master, "CharSet"), charset)) return "L06";
  // A controller in which this item is not defined is passed over without an error; the other
  // tables here are required.
  if (identifiers->GetDefined() && !WriteElements(list, identifiers, identifier)) return "L07";
  if (!WriteValue(list, FindItem(master, "StringhePerLingua"), FUploadedStringCount)) return "L08";
  return nullptr;
}

const char* TLanguageProgramming::WriteCurrentAndVersion(const QList<TChosenLanguage>& chosen,
                                                         const QString& formerName, bool keepVersion,
                                                         TFormAggiorna* progress) {
  TMsDevice& master = *dataModule_.Master;
  TMsBaseData* current = FindItem(master, "LinguaAttuale");
  // Read before the user is asked, but judged only after the choice, together with the write, as
  // both failures share one code.
  const bool currentRead = current->LoadCurrentDeviceData();
  const int index = ChooseCurrentLanguage(chosen, formerName, progress);
  TQylDataList& list = *dataModule_.QylDataList;
  if (!currentRead || !list.WriteReached(current, [&] { current->SetValue(index); })) return "L09";
  TMsBaseData* version = FindItem(master, "LanguageVersion");
  // The version is left as it is, without counting as a failure, when the caller keeps it, the
  // controller does not define the item or the package gives no version.
  const std::optional<int> packageVersion = qyl::update::PackageLanguageVersion(dataModule_.UpdatePackagePath);
  if (!keepVersion && version->GetDefined() && packageVersion && !WriteValue(list, version, *packageVersion))
    return "L10";
  return nullptr;
}

bool TLanguageProgramming::TableFailed(const char* code) {
  ShowError(qyl::Text(txLanguageUpdateFailed) + QStringLiteral(" (%1)").arg(QLatin1String(code)),
            txUpdateControllerCaption);
  return EndFailed();
}

int TLanguageProgramming::ChooseCurrentLanguage(const QList<TChosenLanguage>& chosen, const QString& formerName,
                                                TFormAggiorna* progress) {
  // The result is an index into the chosen languages, the same order as in the controller's
  // tables, and not an index into the package. A single language needs no question.
  if (chosen.size() == 1) return 0;
  dataModule_.SetRefreshMode(1);
  TFormSelezionaLingua dialog(nullptr);
  dialog.setWindowTitle(qyl::Text(txSelectLanguageCaption));
  dialog.findChild<QLabel*>(QStringLiteral("LabelSelezionaLingua"))->setText(qyl::Text(txSelectLanguageLabel));
  dialog.findChild<QPushButton*>(QStringLiteral("ButtonOk"))->setText(qyl::Text(txOk));
  int selected = 0;
  for (int i = 0; i < chosen.size(); ++i) {
    dialog.ListBoxLingua()->addItem(chosen[i].Name);
    // The language that was current before is preselected by its name, since its index may have
    // changed: with A, B and C chosen and B the former one, row 1 is marked. Without a match row 0
    // stays marked.
    if (chosen[i].Name == formerName && selected == 0) selected = i;
  }
  dialog.ListBoxLingua()->setCurrentRow(selected);
  {
    qyl::OpenPrompt open;
    dialog.exec();
  }
  if (progress) progress->repaint();
  // The list reports -1 when no row is current; the index written to the controller must name a
  // chosen language.
  const int current = std::max(0, dialog.ListBoxLingua()->currentRow());
  // Stopped again because the caller goes on to write the answer to the controller.
  dataModule_.SetRefreshMode(0);
  return current;
}

// The common end of the failures after which the package is given up. The result is constantly
// false, so that callers can return it directly.
bool TLanguageProgramming::EndFailed() {
  dataModule_.SetRefreshMode(2);
  dataModule_.UnloadUpdatePackage();
  return false;
}

bool TLanguageProgramming::ProgramLanguages(int formerLanguage, bool keepVersion, TFormAggiorna* progress) {
  TNauriDataModule& module = dataModule_;
  // Looked up before the tables are rewritten; it serves later to preselect the current language.
  const QString formerName = module.GetControllerLanguageName(formerLanguage);
  if (!module.UpdatePackageHandle) module.LoadUpdatePackage();
  if (module.UpdatePackageStringCount == 0) {
    ShowError(qyl::Text(txNoLanguagesInPackage), txUpdateControllerCaption);
    return EndFailed();
  }
  QList<TChosenLanguage> chosen = ChooseLanguages();

  // Held as an optional so that the cursor can be released before the closing box; the early
  // returns release it through the destructor.
  std::optional<BusyCursor> busy(std::in_place);
  module.Master->SetSelectedDevice(0);
  TMsBaseData* pointers = FindItem(*module.Master, "PuntatoriLingue");
  // The detected dimension is the number of language slots. Five languages for four slots are
  // refused before anything is written; the package then stays loaded and the refresh stays in
  // mode 1, as set for the dialog.
  if (pointers->LoadCurrentDeviceData() && pointers->GetDetectedDimensionX() < chosen.size()) {
    ShowError(qyl::update::ComposedText(txTooManyLanguages, QString::number(pointers->GetDetectedDimensionX())),
              txUpdateControllerCaption);
    return false;
  }
  // From here on the bus belongs to the programming.
  module.SetRefreshMode(0);
  if (progress) progress->FProgressTotal = static_cast<int>(chosen.size());
  const TDeviceProperties* controller = module.Master->GetDeviceInstance(0);
  // Nothing ticked ends as a failed update. The later steps rely on this, as they need at least
  // one language to choose from.
  if (chosen.isEmpty() || !controller) {
    ShowError(qyl::Text(txLanguageUpdateFailed), txUpdateControllerCaption);
    return EndFailed();
  }
  if (!PrepareLanguages(chosen, controller->BigEndian)) return EndFailed();
  for (int i = 0; i < chosen.size(); ++i) {
    if (progress) progress->ShowLanguageCounter(i + 1);
    // WriteLanguageTables reads this count later, so it has to be set before the tables are
    // written.
    FUploadedStringCount = chosen[i].Image.StringCount;
    if (!WriteLanguageImage(chosen[i].Image, chosen[i].Start, progress)) {
      ShowError(qyl::Text(txLanguageUpdateFailed), txUpdateControllerCaption);
      return EndFailed();
    }
  }
  // The tables follow the images, so that a language whose write fails ends the run before any
  // pointer is changed.
  if (const char* failed = WriteLanguageTables(chosen)) return TableFailed(failed);
  if (progress) {
    progress->SetUpdateStepResult(true);
    progress->SetUpdateStep(usSelecting);
  }
  if (const char* failed = WriteCurrentAndVersion(chosen, formerName, keepVersion, progress)) return TableFailed(failed);

  busy.reset();
  module.SetRefreshMode(1);
  if (progress) progress->SetUpdateStepResult(true);
  {
    qyl::OpenPrompt open;
    qyl::Prompt().ShowMessage(qyl::PromptIcon::None, qyl::Text(txUpdateDone), qyl::Text(txUpdateControllerCaption));
  }
  module.UnloadUpdatePackage();
  return true;
}

void TLanguageProgramming::ActionProgrammaLingueExecute() {
  TNauriDataModule& module = dataModule_;
  TQylMsConnection& connection = *module.QylMsConnection;
  const bool connected = module.IsConnected();
  // Held by pointer so that the form can be removed before an error box that ends the action.
  auto progress = std::make_unique<TFormAggiorna>();
  progress->show();
  // Nothing is sent to the controller here; the form is only moved through the steps that come
  // before the languages.
  progress->SetUpdateStepResult(connected);
  progress->SetUpdateStep(usFirmware);
  progress->SetUpdateStepResult(false);
  progress->SetUpdateStep(usDownloading);
  progress->SetUpdateStepResult(connected);
  progress->SetUpdateStep(usReconnect);
  BusyCursor busy;

  if (connection.GetDeviceCount() == 0) {
    progress.reset();
    ShowError(qyl::Text(txNoDeviceFound) + QStringLiteral(" (L01)"), txProgramLanguagesCaption);
    host_.DisconnectSystem();
    return;
  }
  bool controllerFound = false;
  for (int i = 0; i < connection.GetDeviceCount(); ++i) {
    connection.SetCurrentDeviceIndex(i);
    const TDeviceProperties* device = connection.GetCurrentDevice();
    // Other devices on the bus are passed over; only those with the main unit's model count as the
    // controller.
    if (!device || device->Model != module.Master->Model()) continue;
    controllerFound = true;
    uint8_t language = 0;
    // When the current language cannot be read, index 0 is taken as the former one; it only
    // affects the preselection.
    const int formerLanguage = connection.GetData(module.Master, kLinguaAttuale, &language, 1, 0) ? language : 0;
    const uint8_t noLanguage = kNoLanguage;
    // The current language is made invalid and stored before any text is overwritten, so that a
    // run that breaks off leaves the controller without a current language instead of one that
    // points into half-written texts.
    if (!connection.SetData(module.Master, kLinguaAttuale, &noLanguage, 1, 0) || !connection.StoreChanges()) {
      // Fetched before the disconnection, so that the box shows the code of the call that failed.
      const uint32_t code = connection.GetLastError();
      host_.DisconnectSystem();
      progress.reset();
      ShowError(qyl::update::ComposedText(txLanguageInvalidationFailed, QString::number(code)) +
                    QStringLiteral(" (L02)"),
                txProgramLanguagesCaption);
      return;
    }
    const int answerTimeout = connection.AnswerTimeout();
    // The longer time-out covers the whole programming. Both branches below lead to the line that
    // puts the former value back, so a return added between them would have to restore it too.
    connection.SetAnswerTimeout(kLanguageAnswerTimeoutMs);
    progress->SetUpdateStepResult(true);
    progress->SetUpdateStep(usLanguages);
    if (SelectControllerPackage(module)) {
      progress->SetUpdateStepResult(ProgramLanguages(formerLanguage, false, progress.get()));
    } else {
      module.SetRefreshMode(0);
      ShowError(qyl::Text(txLanguageUpdateFailed) + QStringLiteral(" (L03)"), txProgramLanguagesCaption);
      progress->SetUpdateStepResult(false);
    }
    connection.SetAnswerTimeout(answerTimeout);
  }
  if (!controllerFound) {
    module.SetRefreshMode(0);
    ShowError(qyl::Text(txCannotReachController) + QStringLiteral(" (L04)"), txUpdateControllerCaption);
  }
  // Asked anew, because the connection may have ended since the start. A connected system is
  // disconnected after success as well as after failure.
  if (module.IsConnected()) {
    host_.DisconnectSystem();
  } else {
    module.SetRefreshMode(2);
  }
}
