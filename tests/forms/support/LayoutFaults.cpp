#include "tests/forms/support/LayoutFaults.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QTableWidget>
#include <QToolButton>

#include "controls/TNumericEditEx.h"
#include "forms/common/TStringGrid.h"

namespace qyl::test {
namespace {

// Room a title bar needs beside its caption: the window's icon and its buttons.
constexpr int kTitleBarExtra = 100;
// Room a grid cell's text needs beside it: the delegate's margins on both sides.
constexpr int kCellMargins = 6;
// A single-line field counts as stretched when it is wider than its content needs by more than
// this: room for a few characters more than its longest text.
constexpr int kStretchMargin = 48;
// The most characters an edit needs to show at once: a longer text scrolls in its edit.
constexpr int kLongestShownText = 48;
// Room a line edit keeps between its frame and its text on each side.
constexpr int kEditTextMargin = 2;
// The title the form compiler gives a tab sheet that has none of its own.
constexpr QLatin1String kPlaceholderTabTitle("Page");

QString Name(const QWidget& widget) {
  QString name = widget.objectName();
  if (name.isEmpty()) name = QStringLiteral("(%1)").arg(QString::fromLatin1(widget.metaObject()->className()));
  const QWidget* parent = widget.parentWidget();
  while (parent && parent->objectName().isEmpty() && !parent->isWindow()) parent = parent->parentWidget();
  return parent ? parent->objectName() + QLatin1Char('/') + name : name;
}

QString Rect(const QRect& rect) {
  return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

// A caption as it reads, without its access-key marks.
QString WithoutAccessKeys(QString caption) { return caption.remove(QRegularExpression(QStringLiteral("&(?!&)"))); }

// The widest line of a text, without the access-key marks of a caption.
int TextWidth(const QFontMetrics& metrics, QString text, bool caption) {
  if (caption) text = WithoutAccessKeys(text);
  int widest = 0;
  for (const QString& line : text.split(QLatin1Char('\n'))) widest = std::max(widest, metrics.horizontalAdvance(line));
  return widest;
}

// The formatted title a window manager shows: "caption — program" as Qt composes it.
QString ShownTitle(const QWidget& window) {
  const QString title = window.windowTitle();
  const QString program = QGuiApplication::applicationDisplayName();
  if (title.isEmpty()) return program;
  if (program.isEmpty() || title == program) return title;
  return title + QStringLiteral(" \u2014 ") + program;
}

class Checker {
 public:
  explicit Checker(QStringList& faults) : faults_(faults) {}

  void Window(const QWidget& window) {
    QFont titleFont = QGuiApplication::font();
    titleFont.setBold(true);
    const int title = QFontMetrics(titleFont).horizontalAdvance(ShownTitle(window)) + kTitleBarExtra;
    if (!window.windowTitle().isEmpty() && window.width() < title)
      Fault(window, QStringLiteral("title \"%1\" needs %2 px, the window is %3").arg(window.windowTitle()).arg(title).arg(window.width()));
    Contents(window);
  }

 private:
  void Fault(const QWidget& widget, const QString& what) { faults_.append(Name(widget) + QStringLiteral(": ") + what); }

  // The children of a container: each inside the room its parent shows and clear of the others,
  // then each on its own.
  void Contents(const QWidget& parent) {
    QList<const QWidget*> shown;
    for (const QObject* object : parent.children()) {
      const auto* child = qobject_cast<const QWidget*>(object);
      // A control without area shows nothing.
      if (!child || child->isWindow() || !child->isVisible() || child->width() <= 0 || child->height() <= 0) continue;
      for (const QWidget* other : shown)
        if (other->geometry().intersects(child->geometry()))
          Fault(*child, QStringLiteral("%1 covers %2").arg(Rect(child->geometry()), Name(*other)));
      shown.append(child);
      if (!parent.rect().contains(child->geometry())) {
        const auto* label = qobject_cast<const QLabel*>(child);
        Fault(*child, QStringLiteral("%1%2 leaves its parent's %3")
                          .arg(label ? QLatin1Char('"') + label->text() + QStringLiteral("\" at ") : QString(),
                               Rect(child->geometry()), Rect(parent.rect())));
      }
      Widget(*child);
    }
  }

  void Widget(const QWidget& widget) {
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) return Label(*label);
    if (const auto* group = qobject_cast<const QGroupBox*>(&widget)) {
      GroupTitle(*group);
      return Contents(widget);
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) return Button(*button);
    if (const auto* tabBar = qobject_cast<const QTabBar*>(&widget)) return Tabs(*tabBar);
    if (const auto* combo = qobject_cast<const QComboBox*>(&widget)) return Combo(*combo);
    if (const auto* scroll = qobject_cast<const QScrollArea*>(&widget)) return ScrollArea(*scroll);
    if (const auto* table = qobject_cast<const QTableWidget*>(&widget)) return Table(*table);
    if (qobject_cast<const QAbstractScrollArea*>(&widget) || qobject_cast<const QAbstractSpinBox*>(&widget) ||
        qobject_cast<const QComboBox*>(&widget) || qobject_cast<const QLineEdit*>(&widget) ||
        qobject_cast<const QAbstractSlider*>(&widget) || qobject_cast<const QProgressBar*>(&widget))
      return;
    Contents(widget);
  }

  void Label(const QLabel& label) {
    if (label.text().isEmpty() || !label.pixmap().isNull() || label.movie()) return;
    if (label.wordWrap()) {
      const int needed = label.heightForWidth(label.width());
      if (needed > label.height())
        Fault(label, QStringLiteral("\"%1\" needs %2 px of height, has %3").arg(label.text()).arg(needed).arg(label.height()));
      return;
    }
    const QSize needed = label.sizeHint();
    if (needed.width() > label.width() || needed.height() > label.height())
      Fault(label, QStringLiteral("\"%1\" needs %2x%3, has %4x%5")
                       .arg(label.text())
                       .arg(needed.width())
                       .arg(needed.height())
                       .arg(label.width())
                       .arg(label.height()));
  }

  void Button(const QAbstractButton& button) {
    if (button.text().isEmpty()) return;
    if (const auto* tool = qobject_cast<const QToolButton*>(&button); tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
      return;
    int needed = button.sizeHint().width();
    if (qobject_cast<const QPushButton*>(&button)) {
      // A push button's hint has a least width of the style's own; the caption decides here, with
      // the margin and frame the style puts around it.
      const QStyle& style = *button.style();
      needed = TextWidth(button.fontMetrics(), button.text(), true) + style.pixelMetric(QStyle::PM_ButtonMargin) +
               2 * style.pixelMetric(QStyle::PM_DefaultFrameWidth) +
               (button.icon().isNull() ? 0 : button.iconSize().width() + 4);
    }
    if (needed > button.width())
      Fault(button, QStringLiteral("\"%1\" needs %2 px, has %3").arg(button.text()).arg(needed).arg(button.width()));
  }

  // The entry a combo box shows, measured as the combo box measures its entries, with the frame and
  // arrow the style puts around it.
  void Combo(const QComboBox& combo) {
    if (!combo.isVisible() || combo.isEditable() || combo.currentText().isEmpty()) return;
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    option.frame = combo.hasFrame();
    const int text = combo.fontMetrics().boundingRect(combo.currentText()).width() +
                     (combo.itemIcon(combo.currentIndex()).isNull() ? 0 : combo.iconSize().width() + 4);
    const int needed =
        combo.style()->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(text, combo.fontMetrics().height()), &combo)
            .width();
    if (needed > combo.width())
      Fault(combo, QStringLiteral("\"%1\" needs %2 px, has %3").arg(combo.currentText()).arg(needed).arg(combo.width()));
  }

  void GroupTitle(const QGroupBox& group) {
    if (group.title().isEmpty()) return;
    const int needed = TextWidth(group.fontMetrics(), group.title(), true) + 2 * kCellMargins +
                       (group.isCheckable() ? group.style()->pixelMetric(QStyle::PM_IndicatorWidth) + 4 : 0);
    if (needed > group.width())
      Fault(group, QStringLiteral("title \"%1\" needs %2 px, has %3").arg(group.title()).arg(needed).arg(group.width()));
  }

  void Tabs(const QTabBar& bar) {
    if (!bar.isVisible()) return;
    const QStyle& style = *bar.style();
    const int space = style.pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, &bar);
    for (int i = 0; i < bar.count(); ++i) {
      if (!bar.isTabVisible(i)) continue;
      const QRect tab = bar.tabRect(i);
      const int needed = TextWidth(bar.fontMetrics(), bar.tabText(i), true) + space;
      if (!bar.rect().contains(tab) || tab.width() < needed)
        Fault(bar, QStringLiteral("tab \"%1\" needs %2 px, has %3 at %4 of %5")
                       .arg(bar.tabText(i))
                       .arg(needed)
                       .arg(tab.width())
                       .arg(Rect(tab), Rect(bar.rect())));
    }
  }

  // A scroll area's contents may be larger than its viewport only where a scroll bar shows.
  void ScrollArea(const QScrollArea& area) {
    const QWidget* contents = area.widget();
    if (!contents || !contents->isVisible()) return;
    const QSize room = area.viewport()->size();
    if ((contents->width() > room.width() && !area.horizontalScrollBar()->isVisible()) ||
        (contents->height() > room.height() && !area.verticalScrollBar()->isVisible()))
      Fault(*contents, QStringLiteral("%1x%2 is cut by the viewport's %3x%4 without a scroll bar")
                           .arg(contents->width())
                           .arg(contents->height())
                           .arg(room.width())
                           .arg(room.height()));
    Widget(*contents);
  }

  // Every cell's text within its column, header texts in the header's sections, every shown
  // column of a grid with titles has one; the columns within the grid unless it scrolls sideways.
  void Table(const QTableWidget& table) {
    const QFontMetrics metrics(table.font());
    int columns = 0;
    for (int col = 0; col < table.columnCount(); ++col) columns += table.isColumnHidden(col) ? 0 : table.columnWidth(col);
    if (columns > table.viewport()->width() && !table.horizontalScrollBar()->isVisible() &&
        !table.horizontalHeader()->stretchLastSection())
      Fault(table, QStringLiteral("columns of %1 px in %2 px without a scroll bar").arg(columns).arg(table.viewport()->width()));
    for (int col = 0; col < table.columnCount(); ++col) {
      if (table.isColumnHidden(col) || table.columnWidth(col) == 0) continue;
      const int width = table.columnWidth(col);
      if (table.horizontalHeader()->isVisible()) {
        const QTableWidgetItem* header = table.horizontalHeaderItem(col);
        const QString text = header ? header->text() : QString();
        const int needed = TextWidth(table.horizontalHeader()->fontMetrics(), text, false) +
                           2 * table.style()->pixelMetric(QStyle::PM_HeaderMargin);
        if (text.isEmpty() && col > 0) Fault(table, QStringLiteral("column %1 has no title").arg(col));
        if (!text.isEmpty() && needed > width)
          Fault(table, QStringLiteral("title \"%1\" needs %2 px, column %3 has %4").arg(text).arg(needed).arg(col).arg(width));
      }
      const auto* grid = qobject_cast<const TStringGrid*>(&table);
      bool titled = false;
      for (int row = 0; row < table.rowCount(); ++row) {
        if (table.isRowHidden(row)) continue;
        const QTableWidgetItem* item = table.item(row, col);
        if (!item || item->text().isEmpty()) continue;
        if (grid && row < grid->FixedRows()) titled = true;
        const int needed = TextWidth(item->font() == QFont() ? metrics : QFontMetrics(item->font()), item->text(), false) +
                           kCellMargins;
        if (needed > width)
          Fault(table, QStringLiteral("cell \"%1\" needs %2 px, column %3 has %4").arg(item->text()).arg(needed).arg(col).arg(width));
      }
      if (grid && grid->FixedRows() > 0 && col >= grid->FixedCols() && !titled && table.rowCount() > grid->FixedRows())
        Fault(table, QStringLiteral("column %1 has no title").arg(col));
    }
  }

  QStringList& faults_;
};

// The width an edit's content needs: the text it holds, or as many average characters as it may
// hold up to the most an edit needs to show, inside the frame the style puts around it.
int EditContentWidth(const QLineEdit& edit) {
  const QFontMetrics& metrics = edit.fontMetrics();
  const int text = std::max(metrics.horizontalAdvance(edit.text()),
                            metrics.averageCharWidth() * std::min(edit.maxLength(), kLongestShownText));
  const QMargins margins = edit.textMargins();
  QStyleOptionFrame option;
  option.initFrom(&edit);
  option.lineWidth = edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit) : 0;
  const QSize room(text + margins.left() + margins.right() + 2 * kEditTextMargin, metrics.height());
  return edit.style()->sizeFromContents(QStyle::CT_LineEdit, &option, room, &edit).width();
}

// The width a combo box's content needs: its longest entry with the frame and arrow of the style.
int ComboContentWidth(const QComboBox& combo) {
  int text = 0;
  for (int i = 0; i < combo.count(); ++i)
    text = std::max(text, combo.fontMetrics().boundingRect(combo.itemText(i)).width() +
                              (combo.itemIcon(i).isNull() ? 0 : combo.iconSize().width() + 4));
  QStyleOptionComboBox option;
  option.initFrom(&combo);
  option.frame = combo.hasFrame();
  option.editable = combo.isEditable();
  return combo.style()->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(text, combo.fontMetrics().height()), &combo)
      .width();
}

void CollectStretched(const QWidget& parent, QStringList& faults) {
  for (const QWidget* widget : parent.findChildren<const QWidget*>()) {
    if (!widget->isVisible()) continue;
    const auto* edit = qobject_cast<const QLineEdit*>(widget);
    const auto* combo = qobject_cast<const QComboBox*>(widget);
    // The edits inside combo and spin boxes go with their box.
    if (!(edit || combo || qobject_cast<const QAbstractSpinBox*>(widget)) ||
        qobject_cast<const QComboBox*>(widget->parentWidget()) || qobject_cast<const QAbstractSpinBox*>(widget->parentWidget()))
      continue;
    int content = widget->sizeHint().width();
    // A numeric edit's size hint has room for any number it takes.
    if (edit && !qobject_cast<const TNumericEditEx*>(edit)) content = std::max(content, EditContentWidth(*edit));
    if (combo) content = std::max(content, ComboContentWidth(*combo));
    if (widget->width() > content + kStretchMargin)
      faults.append(Name(*widget) + QStringLiteral(": %1 px wide for content of %2").arg(widget->width()).arg(content));
  }
}

// A caption shows nothing readable: empty or spaces once its access-key marks are gone.
bool IsBlank(const QString& caption) { return WithoutAccessKeys(caption).trimmed().isEmpty(); }

void CollectBlankCaptions(const QWidget& parent, QStringList& faults) {
  for (const QAbstractButton* button : parent.findChildren<const QAbstractButton*>()) {
    // A picture or an arrow is the caption of some buttons; a grid's corner button has none.
    const auto* tool = qobject_cast<const QToolButton*>(button);
    if (!button->isVisible() || !button->icon().isNull() || (tool && tool->arrowType() != Qt::NoArrow) ||
        button->inherits("QTableCornerButton"))
      continue;
    if (IsBlank(button->text())) faults.append(Name(*button) + QStringLiteral(": a button without a caption"));
  }
  for (const QTabBar* bar : parent.findChildren<const QTabBar*>()) {
    if (!bar->isVisible()) continue;
    for (int i = 0; i < bar->count(); ++i) {
      if (!bar->isTabVisible(i)) continue;
      if (IsBlank(bar->tabText(i)) || bar->tabText(i) == kPlaceholderTabTitle)
        faults.append(Name(*bar) + QStringLiteral(": tab %1 reads \"%2\"").arg(i).arg(bar->tabText(i)));
    }
  }
}

}  // namespace

QStringList LayoutFaults(const QWidget& window) {
  QStringList faults;
  Checker(faults).Window(window);
  return faults;
}

QStringList StretchedFields(const QWidget& window) {
  QStringList faults;
  CollectStretched(window, faults);
  return faults;
}

QStringList BlankCaptions(const QWidget& window) {
  QStringList faults;
  CollectBlankCaptions(window, faults);
  return faults;
}

}  // namespace qyl::test
