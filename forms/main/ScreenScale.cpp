#include "forms/main/ScreenScale.h"

TScreenScale ScreenScale(QSize screen) {
  // width > 1.5 x height, in integers
  if (2 * screen.width() > 3 * screen.height()) return {screen.height(), 600};
  return {screen.width(), 800};
}
