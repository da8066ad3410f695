/*
 * Builds the splash window around its picture and fades it in. The constructor leaves it hidden at
 * zero opacity, and FadeIn then shows it and blocks its caller until it is opaque.
 */
#include "forms/main/TFormSplash.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

#include "forms/main/Pictures.h"
#include "clock/Clock.h"

TFormSplash* FormSplash = nullptr;

namespace {
constexpr int kFadeStepMs = 50;
// Opacity out of 255. Six waits of 50 ms make about 300 ms; the last step reaches 250/255, or
// 0.98, and FadeIn then sets exactly 1.0.
constexpr int kFadeSteps[] = {0, 50, 100, 150, 200, 250};
}  // namespace

TFormSplash::TFormSplash(QWidget* owner)
    : QWidget(owner, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      ImageSplash(new QLabel(this)) {
  setObjectName(QStringLiteral("FormSplash"));
  setAttribute(Qt::WA_TranslucentBackground);
  ImageSplash->setObjectName(QStringLiteral("ImageSplash"));
  const QPixmap picture = SplashPicture();
  ImageSplash->setPixmap(picture);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(ImageSplash);
  setFixedSize(picture.size());
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame(QPoint(), picture.size());
    frame.moveCenter(screen->geometry().center());
    move(frame.topLeft());
  }
  setWindowOpacity(0.0);
}

void TFormSplash::FadeIn() {
  show();
  // Paints at once, without waiting for the event loop, so the picture is ready before the first
  // visible step.
  repaint();
  for (int alpha : kFadeSteps) {
    setWindowOpacity(alpha / 255.0);
    qyl::CurrentClock().Wait(kFadeStepMs);
    QApplication::processEvents();
  }
  setWindowOpacity(1.0);
}
