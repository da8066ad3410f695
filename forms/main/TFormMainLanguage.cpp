// The language: the language menu's items, the texts of the menus (with their access keys), the
// global and page actions, the text members, the file dialogs and every page, and the closing
// steps.
#include <QApplication>

#include "datamodule/DataModuleTexts.h"
#include "forms/common/LanguageRows.h"
#include "forms/main/MainWindowTexts.h"
#include "forms/main/MenuAccessKeys.h"
#include "forms/main/PageTable.h"
#include "forms/main/PageTexts.h"
#include "forms/common/TFileDialog.h"
#include "forms/devices/TPowerUnitPage.h"
#include "forms/main/TFormMain.h"
#include "datamodule/TNauriDataModule.h"
#include "settings/TQylRegistryData.h"
#include "translator/TTranslator.h"
#include "tag/Tag.h"
#include "ui_TFormMain.h"

namespace {

using qyl::forms::TLanguageRow;

// Each row ties an object name to one or two text numbers. BuildToolBar looks up several of these
// actions by the same names, so a rename has to reach both places. MenuAggiornaController shares
// 17 and 18 with ActionProgramma: changing either text changes both entries.
constexpr TLanguageRow kMenuRows[] = {
    {"MenuFile", 6},
    {"MenuPagine", 1010},
    {"MenuImpostazioni", 8},
    {"MenuAiuto", 9},
    {"ActionCarica", 11, 12},
    {"ActionSalva", 13, 14},
    {"ActionSalvaConNome", 15, 16},
    {"ActionAggiornaOnLine", 322, 323},
    {"ActionProgramma", 17, 18},
    {"ActionProgrammaLingue", 19, 20},
    {"ActionAggiornaSistema", 581, 582},
    {"ActionEsci", 21, 22},
    {"MenuAggiornaController", 17, 18, true},
    {"ActionSettingPort", 28, 29},
    {"MenuLingua", 30, 31},
    {"ActionSettingInternet", 324, 325},
    {"ActionSettingImage", 620, 621},
    {"ActionInfoSistema", 361, 362},
    {"MenuAbout", 32, 33},
    {"ActionHelpOnline", 399, 400},
    {"ActionConnetti", 24, 25},
    {"ActionDisconnetti", 26, 27},
    {"ActionGrafico", 294, 295},
    {"ActionVisualizzazione", 395, 396},
};

// Applied after the menu rows, with the same lookup. ActionPompe gets its texts here although
// TFormMainKiv hides it.
constexpr TLanguageRow kPageActionRows[] = {
    {"ActionImpostazioni", 69, 70},    {"ActionPotenza", 71, 72},       {"ActionTastiFunzione", 404, 405},
    {"ActionProgrammiXY", 624, 625},   {"ActionAgenda", 73, 74},        {"ActionPompe", 421, 422},
    {"ActionTemperatura", 75, 76},     {"ActionLivello", 77, 78},       {"ActionPh", 79, 80},
    {"ActionRedox", 81, 82},           {"ActionConducibilita", 83, 84}, {"ActionDensita", 85, 86},
    {"ActionEthernet", 500, 501},      {"ActionAllagamento", 712, 713}, {"ActionSMS", 585, 586},
    {"ActionSequenze", 786, 800},      {"ActionDimmerLuce", 816, 817},  {"ActionDimmerPompe", 898, 899},
};

}  // namespace

// The item's tag is the language index. The translator is switched before ApplyLanguage runs,
// because that method reads whatever language is current; the choice is stored in the settings
// under "Language".
void TFormMain::LanguageItemClick(QAction* item) {
  TTranslator& translator = *dataModule_.Translator;
  const int language = qyl::forms::Tag(item);
  // Valid tags run from 0 to MaxLanguages() - 1: with 5 languages, -1 and 5 are ignored. Leaving
  // before the cursor is overridden keeps Qt's cursor stack balanced, as each override needs its
  // own restore.
  if (language < 0 || language >= translator.MaxLanguages()) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  translator.SetLinguaCorrente(language);
  dataModule_.QylRegistryData->SetIntData(QStringLiteral("Language"), language);
  item->setChecked(true);
  ApplyLanguage();
  QApplication::restoreOverrideCursor();
}

// Fetches the texts again in the translator's current language without choosing one itself. The
// power unit page and the file dialogs are used without a check, so they must exist before the
// first call.
void TFormMain::ApplyLanguage() {
  const TTranslator& translator = *dataModule_.Translator;
  const auto text = [&translator](int id) { return translator.GetString(id); };

  const QString title = QString::fromLatin1(kApplicationTitle);
  QApplication::setApplicationDisplayName(title);
  setWindowTitle(title);

  qyl::forms::ApplyLanguageRows(*this, kMenuRows, text);
  PowerUnitPage->ApplyLanguage();

  // ConnectSystem and DisconnectSystem write the first two of these copies to the status bar
  // without asking the translator, so a copy not renewed here would show the old language at the
  // next connect or disconnect.
  members_.FTextConnected = text(txStatusConnected);
  members_.FTextDisconnected = text(txStatusDisconnected);
  members_.FTextVersion = text(txStatusVersion);
  members_.FTextProgramTab = text(txProgramTab);
  members_.FTextWaveTab = text(txWaveTab);
  members_.FTextTideTab = text(txTideTab);
  members_.FTextSequenceName = text(txSequenceName);

  OpenDialogConf->Title = text(306);
  // A filter joins a translated description and its pattern with a bar; SaveDialogDati below
  // chains two such pairs, *.txt before *.bmp.
  OpenDialogConf->Filter = text(307) + QStringLiteral("|*.vzd");
  SaveDialogConf->Title = text(305);
  // Copied from the open dialog, so it has to follow the line that sets that filter.
  SaveDialogConf->Filter = OpenDialogConf->Filter;
  SaveDialogDati->Title = text(391);
  SaveDialogDati->Filter = text(394) + QStringLiteral("|*.txt|") + text(619) + QStringLiteral("|*.bmp");
  OpenPictureDialog->Title = text(618);
  OpenPictureDialog->Filter = text(619) + QStringLiteral("|*.bmp;*.jpg;*.jpeg");

  qyl::forms::ApplyLanguageRows(*this, kPageActionRows, text);
  qyl::forms::ApplyPageTextRows(
      *this, qyl::forms::PageTextRows(),
      {text, [&translator](int id, const QString& arg) { return translator.GetComposedString(id, arg); }});

  // Comes after both row tables: they replace captions, and a key marked earlier would go with the
  // old text.
  qyl::mainwindow::MarkAccessKeys(*ui_->MainMenu1);

  UpdateStatusTexts();
  // A language change also leaves the page on show, connected or not: the window returns to the
  // TabDisconnesso tab with no page button pressed.
  ui_->PageControl->setCurrentWidget(ui_->TabDisconnesso);
  SelectPageButton(kNoPage);
  // Unchecked directly, so that the result doesn't depend on which buttons an override of
  // SelectPageButton covers.
  ui_->ActionVisualizzazione->setChecked(false);
  ui_->ActionGrafico->setChecked(false);
}
