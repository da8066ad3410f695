// The splash: a frameless, translucent window on top of the others, centred on the screen, that
// takes the shape of its picture and fades in.
#pragma once

#include <QWidget>

class QLabel;

class TFormSplash : public QWidget {
  Q_OBJECT

 public:
  explicit TFormSplash(QWidget* owner = nullptr);

  QLabel* ImageSplash;

  // Shows the splash at once and raises its opacity to full in 50 ms steps on the program's
  // clock, handling pending events between the steps.
  void FadeIn();
};

// The splash while it is shown.
extern TFormSplash* FormSplash;
