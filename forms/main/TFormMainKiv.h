// The main window as the program shows it: the tool bar with the file, connection and page
// buttons, and the logo beside it.
#pragma once

#include "forms/main/TFormMain.h"

class QLabel;
class QScrollArea;
class QToolBar;

class TFormMainKiv : public TFormMain {
  Q_OBJECT

 public:
  explicit TFormMainKiv(TNauriDataModule& dataModule, QWidget* owner = nullptr);
  ~TFormMainKiv() override;

  void SelectPageButton(int pageId) override;
  QToolButton* GetPageButton(int pageId) override;

  TImageList* ImageListKiv;
  QToolBar* ToolBar1;
  QScrollArea* ScrollBox1;
  QLabel* ImageLogo;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void BuildToolBar();
  void PlaceLogo();
};

extern TFormMainKiv* FormMainKiv;
