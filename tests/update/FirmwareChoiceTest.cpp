// The choice of the controller package, headless.
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include "tests/update/FormsApplication.h"
#include "texts/FakeTexts.h"
#include "update/TFormSelezioneFirmware.h"

namespace {

class FirmwareChoiceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { EnsureFormsApplication(); }

  // Creates an empty file for each name in the temporary folder and lists the full paths in the
  // order given, so a test can compare the dialog's choice with list[i].Path.
  TUpdatePackageList Packages(std::initializer_list<const char*> names) {
    TUpdatePackageList list;
    for (const char* name : names) {
      QFile file(folder.filePath(name));
      EXPECT_TRUE(file.open(QIODevice::WriteOnly));
      list.append({file.fileName(), 1});
    }
    return list;
  }

  qyl::FakeTexts texts;
  QTemporaryDir folder;
};

TEST_F(FirmwareChoiceTest, OnePackageOffersOnlyTheLatest) {
  // Set here to show that the label takes its joining word from text 371; the next test leaves it
  // unset and finds "text 371" in the same place.
  texts.Set(371, "of");
  const TUpdatePackageList list = Packages({"UpdateKivMA#001007_L01.dll"});
  TFormSelezioneFirmware dialog(nullptr, &list);
  EXPECT_EQ(dialog.windowTitle(), "text 372");
  EXPECT_EQ(dialog.findChild<QPushButton*>("ButtonOk")->text(), "text 183");
  EXPECT_TRUE(dialog.CheckUltimaVer()->isChecked());
  EXPECT_FALSE(dialog.CheckPrecedente()->isEnabled());
  EXPECT_FALSE(dialog.ListBoxPrecedenti()->isEnabled());
  EXPECT_EQ(dialog.ListBoxPrecedenti()->count(), 0);
  // The name's 001007 is read as two three-digit numbers without their leading zeros, giving 1.7.
  // Only the start of the label is compared.
  EXPECT_TRUE(dialog.LabelVersione()->text().startsWith("1.7 L01  of "));
  // The dialog is not shown yet, so isVisible would be false for every child; isHidden is true
  // only for one hidden explicitly.
  EXPECT_TRUE(dialog.CheckAltriFiles()->isHidden());
  dialog.show();
  dialog.findChild<QPushButton*>("ButtonOk")->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.SelectedFirmwareFile(), list[0].Path);
}

TEST_F(FirmwareChoiceTest, ThreePackagesListThePreviousOnesNewestFirst) {
  // Listed oldest first, the reverse of the order expected on screen. Versions must compare as
  // numbers: as displayed text, 1.7 would sort above 1.10.
  const TUpdatePackageList list =
      Packages({"UpdateKivMA#001007_L01.dll", "UpdateKivMA#001010_L02.dll", "UpdateKivMA#300012_L03.dll"});
  TFormSelezioneFirmware dialog(nullptr, &list);
  EXPECT_TRUE(dialog.LabelVersione()->text().startsWith("300.12 L03  text 371 "));
  ASSERT_EQ(dialog.ListBoxPrecedenti()->count(), 2);
  EXPECT_TRUE(dialog.ListBoxPrecedenti()->item(0)->text().startsWith("1.10 L02"));
  EXPECT_TRUE(dialog.ListBoxPrecedenti()->item(1)->text().startsWith("1.7 L01"));
  EXPECT_EQ(dialog.SelectedFirmwareFile(), list[2].Path);

  dialog.CheckPrecedente()->click();
  EXPECT_TRUE(dialog.ListBoxPrecedenti()->isEnabled());
  EXPECT_FALSE(dialog.LabelVersione()->isEnabled());
  EXPECT_EQ(dialog.ListBoxPrecedenti()->currentRow(), 0);
  // Switching to the previous packages selects row 0 at once, so there is a choice without a
  // further click. Rows run against the list: row 0 is list[1] and row 1 is list[0].
  EXPECT_EQ(dialog.SelectedFirmwareFile(), list[1].Path);
  dialog.ListBoxPrecedenti()->setCurrentRow(1);
  EXPECT_EQ(dialog.SelectedFirmwareFile(), list[0].Path);

  dialog.CheckUltimaVer()->click();
  EXPECT_FALSE(dialog.ListBoxPrecedenti()->isEnabled());
  // Going back to the latest clears the row picked before, and the chosen file follows the radio
  // button again.
  EXPECT_TRUE(dialog.ListBoxPrecedenti()->selectedItems().isEmpty());
  EXPECT_EQ(dialog.SelectedFirmwareFile(), list[2].Path);
  // Index 3 is one past the last of the three packages and gives an empty text.
  EXPECT_EQ(dialog.FirmwareEntryText(3), "");
}

TEST_F(FirmwareChoiceTest, AnEmptyListLeavesOnlyOtherFiles) {
  const TUpdatePackageList list;
  TFormSelezioneFirmware dialog(nullptr, &list);
  EXPECT_TRUE(dialog.CheckAltriFiles()->isChecked());
  EXPECT_FALSE(dialog.CheckUltimaVer()->isEnabled());
  EXPECT_FALSE(dialog.CheckPrecedente()->isEnabled());
  EXPECT_TRUE(dialog.LabelVersione()->isHidden());
  EXPECT_EQ(dialog.SelectedFirmwareFile(), "");
  const Qt::WindowFlags flags = dialog.windowFlags();
  // Window types share bits, and Qt::Tool contains those of Qt::Dialog, so the type is masked out
  // and compared whole; a plain bit test would also pass for an ordinary dialog.
  EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
  EXPECT_FALSE(flags & Qt::WindowCloseButtonHint);
}

}  // namespace
