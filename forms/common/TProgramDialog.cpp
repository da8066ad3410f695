/*
 * Gives the dialogs their shared steps: texts looked up by id, the panel's colours, and the path
 * from OK through Validate and Write to accept. Buttons are found by object name, so a derived
 * dialog calls ConnectButtons after creating its widgets.
 */
#include "forms/common/TProgramDialog.h"

#include <QAbstractButton>

#include "forms/common/Contrast.h"
#include "forms/common/HourGlass.h"
#include "forms/common/TColor.h"
#include "prompt/PromptService.h"
#include "texts/TextSource.h"

TProgramDialog::TProgramDialog(TNauriDataModule& dataModule, QWidget* owner)
    : QDialog(owner, Qt::Tool), dataModule_(dataModule) {}

QString TProgramDialog::Text(int id) const { return qyl::Text(id); }

void TProgramDialog::SetTexts(int caption, std::span<const qyl::forms::TLanguageRow> rows) {
  setWindowTitle(Text(caption));
  qyl::forms::ApplyLanguageRows(*this, rows, [](int id) { return qyl::Text(id); });
}

void TProgramDialog::PaintPanel(QWidget* panel) {
  QPalette palette = panel->palette();
  const QColor colour = qyl::forms::ToQColor(kPanelColor);
  palette.setColor(QPalette::Window, colour);
  // The texts on the panel stay readable on its blue; disabled ones keep their own look.
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
    palette.setColor(group, QPalette::WindowText, qyl::forms::Readable(palette.color(group, QPalette::WindowText), colour));
  panel->setPalette(palette);
  // Without this a child widget does not fill its background and the colour would not show.
  panel->setAutoFillBackground(true);
}

// A button that is not found is passed over. Call it once, as a second call would run each click
// twice.
void TProgramDialog::ConnectButtons() {
  if (auto* ok = findChild<QAbstractButton*>(QStringLiteral("ButtonOk")))
    connect(ok, &QAbstractButton::clicked, this, &TProgramDialog::ButtonOkClick);
  if (auto* cancel = findChild<QAbstractButton*>(QStringLiteral("ButtonAnnulla")))
    connect(cancel, &QAbstractButton::clicked, this, &QDialog::reject);
}

void TProgramDialog::ButtonOkClick() {
  if (const int error = Validate()) {
    qyl::Prompt().ShowMessage(qyl::PromptIcon::Error, Text(error), ErrorCaption());
    return;
  }
  {
    // The block ends the hourglass before accept closes the dialog.
    const qyl::forms::HourGlass busy;
    Write();
  }
  accept();
}
