// The program's entry: the application titled "Loading...", the data module, then the main
// window; an exception that escapes them is shown and the program ends.
#include <exception>

#include "forms/main/DataModuleLink.h"
#include "forms/main/TApplication.h"
#include "forms/main/TFormMainKiv.h"
#include "datamodule/TNauriDataModule.h"
#include "texts/TextSource.h"
#include "translator/TTranslator.h"

int main(int argc, char** argv) {
  TApplication application(argc, argv);
  QApplication::setApplicationDisplayName(QStringLiteral("Loading..."));
  try {
    TDataModuleLink link;
    TNauriDataModule dataModule(link, link);
    // The program's services: the system clock and message boxes serve unless replaced; the
    // texts come from the data module's translator.
    qyl::SetTextSource(dataModule.Translator);
    TFormMainKiv window(dataModule);
    window.showMaximized();
    application.exec();
  } catch (const std::exception& error) {
    ShowException(QString::fromLocal8Bit(error.what()));
  } catch (...) {
    ShowException(QString());
  }
  return 0;
}
