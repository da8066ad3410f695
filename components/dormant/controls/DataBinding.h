// A bound control's `Value`: setting it moves the control's registration from the old item to
// the new one; the item registers the control as a client and sends it its messages. A destroyed
// item is forgotten; the control leaves its item when it goes.
#pragma once

#include <QObject>
#include <QPointer>

namespace qyl::dormant {

template <typename Item>
class DataBinding {
 public:
  explicit DataBinding(QObject* control) : control_(control) {}
  ~DataBinding() {
    if (item_) item_->RemoveClient(control_);
  }
  DataBinding(const DataBinding&) = delete;
  DataBinding& operator=(const DataBinding&) = delete;

  Item* Get() const { return item_; }
  void Set(Item* item) {
    if (item_) item_->RemoveClient(control_);
    item_ = item;
    if (item_) item_->AddClient(control_);
  }

 private:
  QObject* control_;
  QPointer<Item> item_;
};

}  // namespace qyl::dormant
