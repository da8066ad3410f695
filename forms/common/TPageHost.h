// What a page of the main window asks of the window that holds it.
#pragma once

struct TFormMainMembers;
class TImageList;
class QWidget;
namespace qyl {
class DnsResolver;
}

class TPageHost {
 public:
  virtual TFormMainMembers& Members() = 0;
  // Releases every page button and presses the one of the page id (-1: none).
  virtual void SelectPageButton(int pageId) = 0;
  virtual void SetControlBlinking(QWidget* control, bool on) = 0;
  virtual TImageList& BigImages() = 0;    // ImageListBig
  virtual TImageList& SmallImages() = 0;  // ImageListSmall
  virtual qyl::DnsResolver& Resolver() = 0;  // IdDNSResolver

 protected:
  ~TPageHost() = default;
};
