// What the configuration file's progress window shows, row by row from the controller to the SMS
// module: "." not reached, ">" running (the animation on the row and its label highlighted), "+"
// done, "x" failed, "?" a row that looks running and is not, or the other way round. "none"
// without a window.
#pragma once

#include <QLabel>
#include <string>
#include <vector>

#include "data/TQylDataList.h"
#include "datamodule/TNauriDataModule.h"
#include "datamodule/dialogs/TFormCaricaDati.h"

inline std::string ProgressRows(const TNauriDataModule& module) {
  auto* form = dynamic_cast<TFormCaricaDati*>(module.FormCaricaDati.get());
  if (!form) return "none";
  const auto child = [form](const QString& name) { return form->findChild<QLabel*>(name); };
  const QLabel* current = child(QStringLiteral("ImageCurrent"));
  const QImage failed = child(QStringLiteral("ImageError"))->pixmap().toImage();
  const QColor highlight = form->palette().color(QPalette::Link);
  std::string rows;
  for (const char* row : {"Controller", "UP", "Sensor", "Pump", "Ethernet", "SMS"}) {
    const QLabel* image = child(QStringLiteral("Image") + QLatin1String(row));
    const QLabel* label = child(QStringLiteral("Label") + QLatin1String(row));
    const bool animated = current->isVisibleTo(form) && current->pos() == image->pos();
    const bool highlighted = label->palette().color(QPalette::WindowText) == highlight;
    char state = '.';
    if (image->isVisibleTo(form))
      state = image->pixmap().toImage() == failed ? 'x' : '+';
    else if (animated)
      state = '>';
    if (highlighted != (state == '>') || (animated && state != '>')) state = '?';
    rows += state;
  }
  return rows;
}

// Adds the window to the record after each device type's part of a save or a load begins and
// ends, each change once.
inline void RecordProgressRows(TNauriDataModule& module, std::vector<std::string>& record) {
  TQylDataList& list = *module.QylDataList;
  list.OnLoadProgress = [&module, &record, show = list.OnLoadProgress](TMsDevice* device, TLoadProgress progress) {
    show(device, progress);
    const std::string rows = ProgressRows(module);
    if (record.empty() || record.back() != rows) record.push_back(rows);
  };
}

// What that record holds for the default installation: each row runs and ends in the list's order
// of device types (controller, power units, sensors, pumps, SMS module, light dimmers, Ethernet
// module, pump dimmers; the dimmers have no row).
inline const std::vector<std::string> kEveryRowInTurn = {">.....", "+.....", "+>....", "++....", "++>...", "+++...",
                                                         "+++>..", "++++..", "++++.>", "++++.+", "++++>+", "++++++"};
