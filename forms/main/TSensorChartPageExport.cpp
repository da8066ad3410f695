// The export of the history chart: the ticked sensors' readings as a text file, or the chart as a
// bitmap; and the export button, under the chart's right end while the page shows. Everything is
// read before the file is written, and the file is replaced only whole.
#include <QAction>
#include <QBuffer>
#include <QImage>
#include <QListWidget>
#include <QSaveFile>
#include <QToolButton>
#include <QtCharts/QChartView>

#include "clock/Clock.h"
#include "datamodule/TNauriDataModule.h"
#include "datetime/DateTimeFormat.h"
#include "forms/common/HourGlass.h"
#include "forms/common/TFileDialog.h"
#include "forms/main/TSensorChartPage.h"
#include "prompt/PromptService.h"
#include "ui_TSensorChartPage.h"

namespace {

constexpr int kTextExportedAt = 402;
constexpr int kTextExportFailed = 467;
constexpr int kTextExported = 468;
constexpr int kTextExportCaption = 393;
constexpr int kBitmapFilter = 1;  // the second filter; the first is text
const char kTitleLine[] = "Pellumar Quorin";
const char kSensorSeparator[] = "******************";

// QSaveFile collects the bytes in a temporary file and commit() puts it in the target's place, so
// a failed open, a short write or a failed commit leaves an existing file as it was.
bool WriteWhole(const QString& fileName, const QByteArray& bytes) {
  QSaveFile file(fileName);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

}  // namespace

// Qt also sends show events when a minimised window is restored, so Shown can come again without a
// change of page.
void TSensorChartPage::showEvent(QShowEvent* event) {
  TDevicePage::showEvent(event);
  emit Shown();
}

void TSensorChartPage::hideEvent(QHideEvent* event) {
  TDevicePage::hideEvent(event);
  emit Hidden();
}

void TSensorChartPage::TabGraficoShow() {
  // The action depends on the traces present at this moment; the button is shown either way.
  exportAction_->setEnabled(HasTraces());
  ui_->ButtonEsportaDati->show();
}

void TSensorChartPage::TabGraficoHide() {
  exportAction_->setEnabled(false);
  ui_->ButtonEsportaDati->hide();
}

void TSensorChartPage::ActionEsportaDatiExecute() {
  // One reading of the clock serves both the proposed file name and the heading of the text, so
  // the two agree.
  const QDateTime now = qyl::CurrentClock().Now();
  saveDialog_->FileName = QStringLiteral("OZT") + qyl::forms::FormatDateTime(QStringLiteral("dd-mm-yy_hh-nn"), now);
  if (!saveDialog_->Execute()) return;
  const QString fileName = saveDialog_->FileName;
  const bool bitmap = saveDialog_->FilterIndex == kBitmapFilter;
  const std::optional<QByteArray> bytes = bitmap ? ChartBitmap() : ExportedText(now);
  // Content that could not be built and a file that could not be written end in the same message.
  if (!bytes || !WriteWhole(fileName, *bytes)) {
    qyl::Prompt().ShowMessage(qyl::PromptIcon::Error, Text(kTextExportFailed), Text(kTextExportCaption));
    return;
  }
  qyl::Prompt().ShowMessage(qyl::PromptIcon::Information, Text(kTextExported), Text(kTextExportCaption));
}

std::optional<QByteArray> TSensorChartPage::ExportedText(const QDateTime& now) {
  QStringList lines{QString::fromLatin1(kTitleLine),
                    Text(kTextExportedAt) + QLatin1Char(' ') + qyl::forms::FormatDateTime(QStringLiteral("ddddd hh:nn"), now)};
  const qyl::forms::HourGlass busy;
  TNauriDataModule& dm = DataModule();
  for (int row = 0; row < ui_->CheckListTracce->count(); ++row) {
    const QListWidgetItem* item = ui_->CheckListTracce->item(row);
    if (item->checkState() != Qt::Checked) continue;
    const int sensor = item->data(Qt::UserRole).toInt();
    // The name is looked up by the address and probe of the data module's selected sensor, so the
    // selection comes first. The number kept in the item is the sensor's row, not its place in
    // this list.
    dm.SelectSensor(sensor);
    lines.append(QString::fromLatin1(kSensorSeparator));
    lines.append(dm.GetElementName(dm.SelectedSensorAddress, dm.SelectedSensorProbe));
    // The readings go in at the list's end, so the separator and the name must already be there.
    // One failing sensor drops the whole text, including the sensors read before it.
    if (!LoadSensorHistory(sensor, &lines)) return std::nullopt;
  }
  QByteArray text;
  // The last line gets its line end too. With nothing ticked the text is just the two heading
  // lines.
  for (const QString& line : lines) text += line.toUtf8() + "\r\n";
  return text;
}

std::optional<QByteArray> TSensorChartPage::ChartBitmap() const {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  // grab() renders the widget at its present size, so the zoom and axis ranges on screen carry
  // over into the bitmap.
  if (!buffer.open(QIODevice::WriteOnly) || !ui_->ChartSensori->grab().toImage().save(&buffer, "BMP")) return std::nullopt;
  return bytes;
}
