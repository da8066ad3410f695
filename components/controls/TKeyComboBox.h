// A combo box in the numeric edits' chain of focus: typing does not change the selection, Enter
// opens the list or confirms the item, Esc in the open list returns to the item confirmed last,
// Up and Down wrap inside the open list and move the focus while it is closed.
#pragma once

#include <QComboBox>

#include "controls/FocusChain.h"

class TKeyComboBox : public QComboBox, public TFocusChainMember {
  Q_OBJECT
  Q_PROPERTY(int DataCode MEMBER DataCode)
  Q_PROPERTY(int DataIndex MEMBER DataIndex)
  Q_PROPERTY(bool MoveFocus MEMBER MoveFocus)
  Q_PROPERTY(int VisibilityLevel MEMBER VisibilityLevel)

 public:
  explicit TKeyComboBox(QWidget* parent = nullptr);

  bool ListActive() const { return listActive_; }
  int SavedIndex() const { return savedIndex_; }
  void showPopup() override;
  void hidePopup() override;

  int DataCode = -1;
  int DataIndex = -1;
  bool MoveFocus = true;
  int VisibilityLevel = 90;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool PopupVisible() const;
  bool ListKey(QKeyEvent* event);

  int savedIndex_ = -1;
  bool listActive_ = false;
};
