// The program's own pictures, painted at run time: the splash, the logo, the program icon and the
// pictures of the image lists.
#pragma once

#include <QIcon>
#include <QPixmap>

class TImageList;

QPixmap SplashPicture();
QPixmap LogoPicture();
QIcon ProgramIcon();

// ImageListSmall: status icons and lock mark; ImageListBig: output state pictures; ImageListKiv:
// the tool bar's buttons in their order.
void FillImageListSmall(TImageList& list);
void FillImageListBig(TImageList& list);
void FillImageListKiv(TImageList& list);

// Index in ImageListKiv of each tool button, by the button's name; -1 for none.
int ToolButtonImageIndex(const char* buttonName);
