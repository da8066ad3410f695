#include "forms/main/TFormMainKiv.h"

#include <QLabel>
#include <QScrollArea>
#include <QToolBar>
#include <QToolButton>

#include "forms/main/MenuAccessKeys.h"
#include "forms/main/Pictures.h"
#include "forms/common/TImageList.h"
#include "ui_TFormMain.h"

TFormMainKiv* FormMainKiv = nullptr;

namespace {

constexpr QSize kButtonSize(40, 38);
constexpr int kLogoHeightPercent = 90;

struct TToolRow {
  const char* button;  // null: a separator
  const char* action;
};

// The tool bar from left to right.
constexpr TToolRow kToolBar[] = {
    {"ToolButtonApri", "ActionCarica"},
    {"ToolButtonSalva", "ActionSalva"},
    {nullptr, nullptr},
    {"ToolButtonConnetti", "ActionConnetti"},
    {"ToolButtonDisconnetti", "ActionDisconnetti"},
    {nullptr, nullptr},
    {"ToolButtonVisualizza", "ActionVisualizzazione"},
    {"ToolButtonGrafico", "ActionGrafico"},
    {nullptr, nullptr},
    {"ToolButton3", "ActionEsci"},
    {"ButtonImpostazioni", "ActionImpostazioni"},
    {"ButtonUP", "ActionPotenza"},
    {"ButtonTastiFunzione", "ActionTastiFunzione"},
    {"ButtonAgenda", "ActionAgenda"},
    {"ButtonTemperatura", "ActionTemperatura"},
    {"ButtonLivello", "ActionLivello"},
    {"ButtonPh", "ActionPh"},
    {"ButtonRedox", "ActionRedox"},
    {"ButtonConducibilita", "ActionConducibilita"},
    {"ButtonDensita", "ActionDensita"},
    {"ButtonAllagamento", "ActionAllagamento"},
    {"ButtonEthernet", "ActionEthernet"},
    {"ButtonSMS", "ActionSMS"},
    {"ButtonPompe", "ActionPompe"},
};

struct TPageButton {
  int pageId;
  const char* button;
};

// The page buttons in the order they are released, with the page each one shows.
constexpr TPageButton kPageButtons[] = {
    {1001, "ButtonImpostazioni"},   {1002, "ButtonUP"},        {1006, "ButtonTastiFunzione"},
    {1003, "ButtonAgenda"},         {0, "ButtonTemperatura"},  {5, "ButtonLivello"},
    {1, "ButtonPh"},                {3, "ButtonRedox"},        {4, "ButtonConducibilita"},
    {6, "ButtonDensita"},           {1007, "ButtonPompe"},     {7, "ButtonAllagamento"},
    {1004, "ToolButtonVisualizza"}, {1005, "ToolButtonGrafico"}, {1008, "ButtonEthernet"},
    {1010, "ButtonSMS"},
};

// A check button shows its action's check state besides its own down state: both follow the page.
void SetPressed(QToolButton& button, bool pressed) {
  button.setDown(pressed);
  if (QAction* action = button.defaultAction(); action && action->isCheckable()) action->setChecked(pressed);
}

}  // namespace

TFormMainKiv::TFormMainKiv(TNauriDataModule& dataModule, QWidget* owner)
    : TFormMain(dataModule, owner),
      ImageListKiv(new TImageList(QStringLiteral("ImageListKiv"), QSize(32, 32), this)),
      ToolBar1(new QToolBar(this)),
      ScrollBox1(new QScrollArea(this)),
      ImageLogo(new QLabel()) {
  FillImageListKiv(*ImageListKiv);
  BuildToolBar();
  RunConstructorSteps();
  // The dosing-pump page has no entry in this window.
  ui_->ActionPompe->setVisible(false);
  for (QAction* place : ToolBar1->actions())
    if (ToolBar1->widgetForAction(place) == findChild<QToolButton*>(QStringLiteral("ButtonPompe")))
      place->setVisible(false);
  // The designed captions get their access keys too when no language applied.
  qyl::mainwindow::MarkAccessKeys(*ui_->MainMenu1);
  qyl::mainwindow::AddMenuBarKey(*this);
  PlaceLogo();
  FormMain = this;
  FormMainKiv = this;
}

TFormMainKiv::~TFormMainKiv() {
  if (FormMainKiv == this) FormMainKiv = nullptr;
}

void TFormMainKiv::BuildToolBar() {
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  ToolBar1->setMovable(false);
  ToolBar1->setIconSize(ImageListKiv->Size());
  addToolBar(Qt::TopToolBarArea, ToolBar1);
  for (const TToolRow& row : kToolBar) {
    if (!row.button) {
      ToolBar1->addSeparator();
      continue;
    }
    // The picture belongs to the action: a tool button takes icon, text and hint from its action
    // again at every change of the action, so an icon of the button's own would not last.
    QAction* action = findChild<QAction*>(QString::fromLatin1(row.action));
    action->setIcon(QIcon(ImageListKiv->Picture(ToolButtonImageIndex(row.button))));
    auto* button = new QToolButton(ToolBar1);
    button->setObjectName(QString::fromLatin1(row.button));
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setFixedSize(kButtonSize);
    ToolBar1->addWidget(button);
  }
  // The logo sits at the right end of the bar.
  auto* spacer = new QWidget(ToolBar1);
  spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  ToolBar1->addWidget(spacer);
  ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
  ScrollBox1->setFrameShape(QFrame::NoFrame);
  ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ScrollBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ScrollBox1->setFixedSize(kButtonSize.width() * 4, kButtonSize.height());
  // The logo is drawn over the tool bar's own background.
  ScrollBox1->viewport()->setAutoFillBackground(false);
  ImageLogo->setObjectName(QStringLiteral("ImageLogo"));
  ScrollBox1->setAlignment(Qt::AlignCenter);
  ScrollBox1->setWidget(ImageLogo);
  ToolBar1->addWidget(ScrollBox1);
}

// The logo at 90 % of the box's height, centred in it by the box.
void TFormMainKiv::PlaceLogo() {
  const QSize box = ScrollBox1->viewport()->size();
  const int height = box.height() * kLogoHeightPercent / 100;
  const QPixmap logo = LogoPicture().scaledToHeight(std::max(1, height), Qt::SmoothTransformation);
  ImageLogo->setPixmap(logo);
  ImageLogo->resize(logo.size());
}

void TFormMainKiv::resizeEvent(QResizeEvent* event) {
  TFormMain::resizeEvent(event);
  PlaceLogo();
}

QToolButton* TFormMainKiv::GetPageButton(int pageId) {
  for (const TPageButton& row : kPageButtons)
    if (row.pageId == pageId) return findChild<QToolButton*>(QString::fromLatin1(row.button));
  return nullptr;
}

void TFormMainKiv::SelectPageButton(int pageId) {
  QToolButton* selected = GetPageButton(pageId);
  for (const TPageButton& row : kPageButtons) {
    QToolButton* button = findChild<QToolButton*>(QString::fromLatin1(row.button));
    SetPressed(*button, button == selected);
  }
}
