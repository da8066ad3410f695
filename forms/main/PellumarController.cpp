// The program's entry: the application titled "Loading...", the data module, then the main
// window; an exception that escapes them is shown and the program ends.
#include <exception>

#include "DataModuleLink.h"
#include "TApplication.h"
#include "TFormMainKiv.h"
#include "TNauriDataModule.h"

int main(int argc, char** argv) {
  TApplication application(argc, argv);
  QApplication::setApplicationDisplayName(QStringLiteral("Loading..."));
  try {
    TDataModuleLink link;
    TNauriDataModule dataModule(link, link);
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
