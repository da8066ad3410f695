// The binary save dialog, headless: the strip with its address edits under the file-type box,
// the texts, save mode, and the addresses read back when a new file is chosen.
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "tests/components/dormant/WidgetFixture.h"
#include "controls/TSaveDialogBin.h"

namespace {

using SaveDialogBin = DormantWidgetTest;

TEST_F(SaveDialogBin, TheStripTakesTheAddressesAndANewFileIsSaved) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  TSaveDialogBin dialog;
  dialog.setDirectory(folder.path());
  dialog.FromAddress = 16;
  dialog.ToAddress = 32;
  dialog.MaxAddress = 1000;
  EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
  EXPECT_FALSE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
  EXPECT_EQ(dialog.windowTitle(), "Salva file bin con nome...");
  EXPECT_EQ(dialog.nameFilters(), QStringList{"File binario (*.bin)"});
  EXPECT_EQ(dialog.defaultSuffix(), "Bin");

  bool checked = false;
  // Execute() returns only once the dialog is closed, so the checks are queued beforehand and run
  // from the dialog's own event loop. `checked` proves afterwards that they ran.
  QTimer::singleShot(0, &dialog, [&] {
    checked = true;
    // "fileTypeCombo" and "buttonBox" are the object names inside Qt's own file dialog, so they
    // are found only when that one is used and not the platform's native dialog.
    const auto* fileType = dialog.findChild<QComboBox*>("fileTypeCombo");
    const QWidget* panel = dialog.findChild<QWidget*>("Panel");
    ASSERT_NE(fileType, nullptr);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->height(), 32);
    EXPECT_GT(panel->y(), fileType->mapTo(&dialog, QPoint()).y());
    // The widgets have different parents, so positions are mapped to the dialog before they are
    // compared: the first edit starts at the box's left side and the second ends at its right
    // side.
    EXPECT_EQ(dialog.FromEdit()->mapTo(&dialog, QPoint()).x(), fileType->mapTo(&dialog, QPoint()).x());
    EXPECT_EQ(dialog.ToEdit()->mapTo(&dialog, QPoint(dialog.ToEdit()->width(), 0)).x(),
              fileType->mapTo(&dialog, QPoint(fileType->width(), 0)).x());
    const auto labels = panel->findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), 2);
    EXPECT_EQ(labels[0]->text(), "&Dall'indirizzo");
    EXPECT_EQ(labels[0]->buddy(), dialog.FromEdit());
    EXPECT_EQ(labels[1]->text(), "&All'indirizzo");
    EXPECT_EQ(labels[1]->x(), dialog.ToEdit()->x() - 62);
    EXPECT_EQ(dialog.FromEdit()->nextInFocusChain(), dialog.ToEdit());
    const auto* buttons = dialog.findChild<QDialogButtonBox*>("buttonBox");
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttons->buttons().front()->text(), "&Salva BIN");
    EXPECT_EQ(dialog.FromEdit()->text(), "16");
    EXPECT_EQ(dialog.ToEdit()->text(), "32");
    dialog.FromEdit()->setText("20");
    dialog.ToEdit()->setText("4000");  // above MaxAddress
    // The folder is new and empty, so the file does not exist and no overwrite question holds up
    // the click.
    dialog.selectFile(folder.filePath("new.bin"));
    buttons->buttons().front()->click();
  });
  EXPECT_TRUE(dialog.Execute());
  EXPECT_TRUE(checked);
  EXPECT_EQ(dialog.selectedFiles(), QStringList{folder.filePath("new.bin")});
  // The edits are read back on accepting: 20 replaces the 16 set before, and 4000 is cut to
  // MaxAddress.
  EXPECT_EQ(dialog.FromAddress, 20);
  EXPECT_EQ(dialog.ToAddress, 1000);
}

}  // namespace
