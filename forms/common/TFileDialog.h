// A named file dialog of a form, kept between uses as a form keeps its dialog component: the
// title, the filter in the "description|pattern|description|pattern" form the language texts
// give, the filter chosen last, the start folder, the suffix added to a name typed without one
// when the chosen filter names no extension, and the last chosen name.
// It is shown through the prompt service, so tests answer it.
#pragma once

#include <QObject>
#include <QString>

class TFileDialog : public QObject {
  Q_OBJECT

 public:
  enum Kind { Open, Save };
  TFileDialog(const QString& name, Kind kind, QObject* owner);

  Kind DialogKind() const { return kind_; }
  QString Title;
  QString Filter;
  int FilterIndex = 0;  // from 0; the dialog starts with it and keeps the user's choice
  QString InitialDir;
  QString DefaultExt;
  QString FileName;

  // Shows the dialog; true with FileName and FilterIndex set to the choice, false when the user
  // cancelled.
  bool Execute();

 private:
  Kind kind_;
};

namespace qyl::forms {

// "Texts|*.txt|Pictures|*.bmp;*.jpg" as a Qt filter: "Texts (*.txt);;Pictures (*.bmp *.jpg)".
// A last description without a pattern is dropped.
QString QtFileFilter(const QString& filter);

}  // namespace qyl::forms
