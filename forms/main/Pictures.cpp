#include "forms/main/Pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cstring>
#include <functional>
#include <map>

#include "datamodule/DataModuleTexts.h"
#include "forms/common/TImageList.h"

namespace {

struct TBadge {
  QRgb colour;
  const char* glyph;
};

// A transparent picture of the size, painted antialiased by `paint`.
QPixmap Painted(QSize size, const std::function<void(QPainter&)>& paint) {
  QPixmap picture(size);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  paint(painter);
  return picture;
}

// A fish seen from the side, in a box of the given size.
void PaintFish(QPainter& painter, const QRectF& box, const QColor& colour) {
  const double w = box.width(), h = box.height();
  QPainterPath fish;
  fish.addEllipse(QRectF(box.left() + 0.08 * w, box.top() + 0.25 * h, 0.62 * w, 0.5 * h));
  QPainterPath tail;
  tail.moveTo(box.left() + 0.66 * w, box.center().y());
  tail.lineTo(box.left() + 0.95 * w, box.top() + 0.22 * h);
  tail.lineTo(box.left() + 0.95 * w, box.top() + 0.78 * h);
  tail.closeSubpath();
  painter.setPen(Qt::NoPen);
  painter.setBrush(colour);
  painter.drawPath(fish.united(tail));
  painter.setBrush(Qt::white);
  painter.drawEllipse(QPointF(box.left() + 0.24 * w, box.top() + 0.44 * h), 0.05 * w, 0.05 * w);
}

// A rounded square in a colour with a short glyph on it.
QPixmap Badge(const TBadge& badge, int size) {
  return Painted(QSize(size, size), [&badge, size](QPainter& painter) {
    const QColor colour = QColor::fromRgb(badge.colour);
    QLinearGradient shade(0, 0, 0, size);
    shade.setColorAt(0, colour.lighter(140));
    shade.setColorAt(1, colour);
    painter.setPen(colour.darker(150));
    painter.setBrush(shade);
    const double margin = size / 16.0;
    painter.drawRoundedRect(QRectF(margin, margin, size - 2 * margin, size - 2 * margin), size / 5.0, size / 5.0);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(std::max(6, size * (std::strlen(badge.glyph) > 1 ? 2 : 3) / 5));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QString::fromUtf8(badge.glyph));
  });
}

// count pictures: the given badges at their indexes, a plain grey mark with the index elsewhere.
void FillNumbered(TImageList& list, int count, const std::map<int, TBadge>& badges) {
  for (int i = 0; i < count; ++i) {
    const auto found = badges.find(i);
    const QByteArray number = QByteArray::number(i);
    list.Add(Badge(found != badges.end() ? found->second : TBadge{0xffbdc3c7, number.constData()}, list.Width()));
  }
}

struct TToolPicture {
  const char* button;
  TBadge badge;
};

constexpr TToolPicture kToolPictures[] = {
    {"ToolButtonApri", {0xff3a7bd5, "\xe2\x86\x91"}},        // up arrow: from a file
    {"ToolButtonSalva", {0xff3a7bd5, "\xe2\x86\x93"}},       // down arrow: into a file
    {"ToolButtonConnetti", {0xff2e9d4f, "\xe2\x87\x84"}},    // arrows both ways
    {"ToolButtonDisconnetti", {0xffc0392b, "\xc3\x97"}},     // multiplication sign
    {"ToolButtonVisualizza", {0xff16a085, "\xe2\x96\xa6"}},  // grid
    {"ToolButtonGrafico", {0xff8e44ad, "\xe2\x88\xbf"}},     // sine wave
    {"ToolButton3", {0xff7f8c8d, "\xe2\x86\x90"}},           // left arrow: away
    {"ButtonImpostazioni", {0xff34495e, "\xe2\x9a\x99"}},    // gear
    {"ButtonUP", {0xffd35400, "UP"}},
    {"ButtonTastiFunzione", {0xff2c3e50, "F"}},
    {"ButtonAgenda", {0xff2980b9, "31"}},
    {"ButtonTemperatura", {0xffe74c3c, "\xc2\xb0" "C"}},
    {"ButtonLivello", {0xff1abc9c, "\xe2\x89\x8b"}},  // triple tilde: water level
    {"ButtonPh", {0xff27ae60, "pH"}},
    {"ButtonRedox", {0xff9b59b6, "mV"}},
    {"ButtonConducibilita", {0xfff39c12, "\xc2\xb5S"}},
    {"ButtonDensita", {0xff16a085, "\xcf\x81"}},  // rho
    {"ButtonAllagamento", {0xff2471a3, "\xe2\x96\xbc"}},
    {"ButtonEthernet", {0xff566573, "IP"}},
    {"ButtonSMS", {0xff229954, "SMS"}},
    {"ButtonPompe", {0xffa04000, "ml"}},
};

}  // namespace

QPixmap SplashPicture() {
  return Painted(QSize(480, 300), [](QPainter& painter) {
    QLinearGradient water(0, 0, 0, 300);
    water.setColorAt(0, QColor(0x4f, 0xb8, 0xe8));
    water.setColorAt(1, QColor(0x0b, 0x3d, 0x6b));
    painter.setPen(Qt::NoPen);
    painter.setBrush(water);
    painter.drawRoundedRect(QRectF(0, 0, 480, 300), 24, 24);
    PaintFish(painter, QRectF(150, 40, 180, 120), QColor(0xff, 0xa5, 0x30));
    QFont font = painter.font();
    font.setPixelSize(34);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 180, 480, 60), Qt::AlignCenter, QString::fromLatin1(kApplicationTitle));
  });
}

QPixmap LogoPicture() {
  return Painted(QSize(160, 100), [](QPainter& painter) {
    PaintFish(painter, QRectF(0, 0, 160, 100), QColor(0x1f, 0x6f, 0xb5));
  });
}

QIcon ProgramIcon() {
  return QIcon(Painted(QSize(64, 64), [](QPainter& painter) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x2a, 0x8c, 0xd6));
    painter.drawEllipse(QRectF(2, 2, 60, 60));
    PaintFish(painter, QRectF(10, 14, 44, 36), QColor(0xff, 0xa5, 0x30));
  }));
}

void FillImageListSmall(TImageList& list) {
  // The status icons at the indexes the status bar draws them from; the others are plain marks.
  static const std::map<int, TBadge> kStatusIcons = {
      {0, {0xff2980b9, "M"}},   // an output in manual mode; an output forced on
      {1, {0xff5d6d7e, "M"}},   // an output forced off
      {2, {0xfff39c12, "S"}},   // summer function
      {3, {0xff566573, "B"}},   // black-out assigned
      {4, {0xff1b2631, "B"}},   // in black-out
      {9, {0xffc0392b, "!"}},   // emergency
      {10, {0xff7f8c8d, "?"}},  // a device without live data
      {11, {0xffe74c3c, "A"}},  // sensor alarm
      {12, {0xff8e44ad, "D"}},  // agenda
      {13, {0xff8e44ad, "D"}},
      {14, {0xff2c3e50, "L"}},  // locked program; also the lock mark of tabs and list items
      {15, {0xffe67e22, "S"}},  // sound alarm
      {16, {0xffd35400, "U"}},  // unpowered sockets
      {17, {0xff229954, "G"}},
      {22, {0xffa04000, "P"}},  // pump state flag
      {24, {0xff34495e, "K"}},
  };
  FillNumbered(list, 25, kStatusIcons);
}

void FillImageListBig(TImageList& list) {
  // The output state pictures of the system view.
  static const std::map<int, TBadge> kStateIcons = {
      {31, {0xff16a085, "T"}},  {32, {0xff27ae60, "1"}}, {33, {0xff2980b9, "M"}}, {34, {0xffd35400, "U"}},
      {35, {0xff8e44ad, "P"}},  {36, {0xff8e44ad, "S"}}, {37, {0xff34495e, "K"}}, {38, {0xfff39c12, "X"}},
      {39, {0xff2471a3, "W"}},  {40, {0xff2471a3, "~"}}, {41, {0xffc0392b, "!"}}, {42, {0xff95a5a6, "0"}},
      {43, {0xff566573, "B"}},  {45, {0xff1abc9c, "Q"}}, {49, {0xff16a085, "ml"}}, {50, {0xff2c3e50, "L"}}, {51, {0xff7f8c8d, "F"}},
      {53, {0xff9b59b6, "D"}},  {54, {0xfff1c40f, "1"}}, {55, {0xfff1c40f, "2"}}, {56, {0xfff1c40f, "3"}},
      {57, {0xfff1c40f, "4"}},  {58, {0xffe67e22, "L"}},
  };
  FillNumbered(list, 59, kStateIcons);
}

void FillImageListKiv(TImageList& list) {
  for (const TToolPicture& picture : kToolPictures) list.Add(Badge(picture.badge, list.Width()));
}

int ToolButtonImageIndex(const char* buttonName) {
  for (int i = 0; i < int(std::size(kToolPictures)); ++i)
    if (std::strcmp(kToolPictures[i].button, buttonName) == 0) return i;
  return -1;
}
