/*
 * Measures how well the texts in a window stand out, from the pixels the window paints.
 * textReadings walks the visible, enabled descendants and picks a way to measure by widget type.
 * Where the text can be set on the widget, the window is grabbed with and without it and the pixel
 * that changes most gives ink and ground (changedInk). Item views, tab bars and design canvases
 * are left untouched, and the ink is found within one grab of the text's box (boxInk). The widgets
 * are altered for a moment, so each blanking is paired with a restore. unreadableTexts filters the
 * readings by a minimum ratio.
 */
#include "TextContrast.h"

#include "designers/surface/ucItemImage.h"
#include "designers/surface/ucItemPanel.h"
#include "records/windows/FormTabPanel.h"
#include "records/windows/dataWindowLayout.h"
#include "schema/dbDesObject.h"
#include "ui/MarkupLabel.h"

#include <QAbstractItemView>
#include <QAbstractButton>
#include <QComboBox>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>

#include <cmath>
#include <functional>

namespace QvTest {

namespace {

// Relative luminance from 0 for black to 1 for white: each channel is made linear first, then
// weighted. Grey 119 gives about 0.184.
double luminance(QRgb rgb)
{
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) + 0.0722 * channel(qBlue(rgb));
}

// The sum of the channel differences, from 0 to 765. It serves to choose a pixel; the ratio is
// worked out afterwards.
int distance(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

QImage grabbed(QWidget *window, const QRect &area)
{
    // In RGB32 each pixel is one 32-bit value, which lets the callers read scan lines as QRgb.
    return window->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
}

// The part of the widget the window shows, in window coordinates.
QRect shownArea(QWidget *window, QWidget *widget, const QRect &inWidget)
{
    // Clipping is done in the widget's own coordinates and the result then moved to the window's;
    // an empty rectangle means there is nothing to measure.
    const QRect visible = widget->visibleRegion().boundingRect() & inWidget;
    if (visible.isEmpty())
        return {};
    return QRect(widget->mapTo(window, visible.topLeft()), visible.size()) & window->rect();
}

// True when another widget lies over the point of the widget (its own children and the
// widgets it lies on do not count).
bool coveredAt(QWidget *window, QWidget *widget, const QPoint &inWidget)
{
    // childAt gives the deepest widget at the point, or null where only the window itself lies
    // there, which counts as uncovered.
    QWidget *top = window->childAt(widget->mapTo(window, inWidget));
    return top && top != widget && !widget->isAncestorOf(top) && !top->isAncestorOf(widget);
}

// The text painted and then taken away: the pixel that changes most against what lies under it.
double changedInk(QWidget *window, const QRect &area, const std::function<void()> &blank,
                  const std::function<void()> &restore)
{
    const QImage with = grabbed(window, area);
    blank();
    const QImage without = grabbed(window, area);
    // Restoring comes before the sizes are compared, so the early return also leaves the widget as
    // it was.
    restore();
    // Pixels of images of different sizes cannot be paired; -1 stands for no measurement, as real
    // ratios start at 1.
    if (with.size() != without.size())
        return -1;
    int most = 0;
    QRgb ink = 0, under = 0;
    for (int y = 0; y < with.height(); ++y) {
        const QRgb *a = reinterpret_cast<const QRgb *>(with.constScanLine(y));
        const QRgb *b = reinterpret_cast<const QRgb *>(without.constScanLine(y));
        for (int x = 0; x < with.width(); ++x) {
            const int d = distance(a[x], b[x]);
            // Smoothed glyph edges blend ink and ground, so the largest change lies nearest the
            // pure text colour.
            if (d > most) {
                most = d;
                ink = a[x];
                under = b[x];
            }
        }
    }
    // No changed pixel means that the text cannot be seen at all, which gives the lowest ratio, 1.
    return most == 0 ? 1.0 : contrastRatio(ink, under);
}

// The ink of a text box in a view: the pixel furthest from the box's most frequent colour.
double boxInk(QWidget *window, const QRect &area)
{
    const QImage image = grabbed(window, area);
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        // The alpha bits are forced on so that one colour is counted under one key.
        for (int x = 0; x < image.width(); ++x)
            ++counts[line[x] | 0xFF000000u];
    }
    if (counts.isEmpty())
        return -1;
    QRgb background = counts.constBegin().key();
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
        // This takes the fill to cover more pixels than any single text colour; on a tie the
        // colour met first stays.
        if (it.value() > counts.value(background))
            background = it.key();
    }
    double best = 1.0;
    // Every colour in the box competes, so a border or picture inside it would pass for ink. That
    // is why the callers trim their boxes first.
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
        best = qMax(best, contrastRatio(it.key(), background));
    return best;
}

QString nameOf(const QWidget *widget)
{
    return widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                          : widget->objectName();
}

void readItemView(QWidget *window, QAbstractItemView *view, QList<TextReading> &readings)
{
    QAbstractItemModel *model = view->model();
    if (!model)
        return;
    const QRect viewport = view->viewport()->rect();
    // Goes down into a row's children only from column 0 and only where a tree view has the row
    // expanded; other views are read at the root level alone. Rows scrolled out of sight are
    // visited too, but their box does not meet the viewport.
    std::function<void(const QModelIndex &)> walk = [&](const QModelIndex &parent) {
        for (int row = 0; row < model->rowCount(parent); ++row) {
            for (int column = 0; column < model->columnCount(parent); ++column) {
                const QModelIndex index = model->index(row, column, parent);
                const QString text = index.data(Qt::DisplayRole).toString();
                QRect box = view->visualRect(index) & viewport;
                if (!text.trimmed().isEmpty() && box.width() > 6 && box.height() > 4) {
                    // The cell without its picture and its grid lines.
                    int left = 2;
                    // With icons 16 wide the text is taken to start at 2 + 16 + 4 = 22; without a
                    // valid icon size the allowance of 20 gives the same 22.
                    if (!index.data(Qt::DecorationRole).isNull())
                        left += view->iconSize().isValid() ? view->iconSize().width() + 4 : 20;
                    box = box.adjusted(left, 1, -2, -1);
                    const QRect area = shownArea(window, view->viewport(), box);
                    if (!area.isEmpty())
                        readings.append({nameOf(view) + QStringLiteral("[%1,%2]").arg(row).arg(column), text,
                                         boxInk(window, area)});
                }
                if (column == 0 && model->hasChildren(index)) {
                    auto *tree = qobject_cast<QTreeView *>(view);
                    if (tree && tree->isExpanded(index))
                        walk(index);
                }
            }
        }
    };
    walk(view->rootIndex());
}

void readTabBar(QWidget *window, QTabBar *bar, QList<TextReading> &readings)
{
    for (int i = 0; i < bar->count(); ++i) {
        if (bar->tabText(i).isEmpty() || !bar->isTabVisible(i))
            continue;
        // The margins keep the tab's frame out of the colour count.
        QRect box = bar->tabRect(i).adjusted(4, 3, -4, -3);
        for (const QTabBar::ButtonPosition side : {QTabBar::LeftSide, QTabBar::RightSide}) {
            if (QWidget *button = bar->tabButton(i, side); button && button->isVisible()) {
                // A button on the tab would count as ink, so the box ends 2 pixels short of it: a
                // right edge of 95 with a button starting at 80 becomes 78.
                if (side == QTabBar::RightSide)
                    box.setRight(qMin(box.right(), button->geometry().left() - 2));
                else
                    box.setLeft(qMax(box.left(), button->geometry().right() + 2));
            }
        }
        const QRect area = shownArea(window, bar, box);
        if (!area.isEmpty())
            readings.append({nameOf(bar) + QStringLiteral("[%1]").arg(i), bar->tabText(i), boxInk(window, area)});
    }
}

void readFormTabs(QWidget *window, FormTabPanel *panel, QList<TextReading> &readings)
{
    for (int i = 0; i < panel->tabCount(); ++i) {
        const QString caption = panel->tabCaption(i);
        if (caption.isEmpty() || coveredAt(window, panel, panel->slotRect(i).center()))
            continue;
        // The whole panel is compared, so the caption is found wherever the panel paints it.
        const QRect area = shownArea(window, panel, panel->rect());
        const double ink = changedInk(
            window, area, [&] { panel->setTabCaption(i, QString()); }, [&] { panel->setTabCaption(i, caption); });
        readings.append({nameOf(panel) + QStringLiteral("[%1]").arg(i), caption, ink});
    }
}

// The captions a design canvas paints for its field placements: each on the item's fill, left
// of the item's data box.
void readDesignCanvas(QWidget *window, ucItemPanel *canvas, QList<TextReading> &readings)
{
    for (const ucItemImage *item : canvas->clFormItems) {
        const PreviewParts &parts = item->parts();
        if (!item->isVisible() || parts.kind != dotFieldPlacement || !parts.captionShown || parts.captionText.isEmpty())
            continue;
        const QRect whole = dataWindowLayout::toPixels(item->geometry());
        // The data box is given relative to its item, so it is moved by the item's corner before
        // the conversion to pixels.
        const QRect box = dataWindowLayout::toPixels(parts.box.translated(item->geometry().topLeft()));
        // With the item at 10 and its data box at 110, the caption runs from 12 for 96 pixels, up
        // to 107, which leaves a gap of 2 at each end.
        const QRect caption(whole.left() + 2, whole.top() + 2, box.left() - whole.left() - 4, whole.height() - 4);
        const QRect area = shownArea(window, canvas, caption);
        if (caption.width() > 4 && !area.isEmpty())
            readings.append({nameOf(canvas) + QStringLiteral("[%1]").arg(item->designObjectID), parts.captionText,
                             boxInk(window, area)});
    }
}

} // namespace

double contrastRatio(unsigned int rgbA, unsigned int rgbB)
{
    // The order of the colours does not matter and the result runs from 1 to 21. Grey 119 on white
    // gives 1.05 / 0.234, about 4.5.
    const double a = luminance(rgbA), b = luminance(rgbB);
    return (qMax(a, b) + 0.05) / (qMin(a, b) + 0.05);
}

QList<TextReading> textReadings(QWidget *window)
{
    QList<TextReading> readings;
    const auto measure = [&](QWidget *widget, const QString &text, const std::function<void()> &blank,
                             const std::function<void()> &restore) {
        const QRect area = shownArea(window, widget, widget->rect());
        // Cover is tested at the centre alone, and before blanking, so a skipped widget is never
        // changed.
        if (area.isEmpty() || coveredAt(window, widget, widget->rect().center()))
            return;
        const double ink = changedInk(window, area, blank, restore);
        if (ink > 0)
            readings.append({nameOf(widget), text, ink});
    };
    // Only descendants are read, not the window itself. The first cast that fits takes the widget,
    // so the order of the branches decides for a class that fits several.
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(window) || !widget->isEnabled() || widget->width() < 2 || widget->height() < 2)
            continue;
        if (auto *label = qobject_cast<QLabel *>(widget)) {
            const QString text = label->text();
            if (!text.trimmed().isEmpty())
                measure(label, text, [label] { label->setText(QString()); }, [label, text] { label->setText(text); });
        } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
            const QString text = button->text();
            auto *tool = qobject_cast<QToolButton *>(button);
            // An icon-only tool button does not paint its text, so there is nothing to measure
            // unless it has no icon.
            if (text.trimmed().isEmpty() || (tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull()))
                continue;
            const QIcon icon = button->icon();
            // Without its text a button may place its icon elsewhere, and the moved icon would
            // count as changed ink. It is therefore gone from both grabs and put back after them.
            button->setIcon(QIcon());
            measure(button, text, [button] { button->setText(QString()); }, [button, text] { button->setText(text); });
            button->setIcon(icon);
        } else if (auto *line = qobject_cast<QLineEdit *>(widget)) {
            // Keeps the blanking and restoring from reaching slots connected to the line's change
            // signals.
            const QSignalBlocker blocker(line);
            if (!line->text().isEmpty()) {
                // A selected text is measured unselected: the selection shows the desktop's own
                // highlight colours.
                const QString text = line->text();
                const int cursor = line->cursorPosition();
                const int start = line->selectionStart(), length = line->selectionLength();
                line->deselect();
                measure(line, text, [line] { line->setText(QString()); }, [line, text, cursor] {
                    line->setText(text);
                    // setText moves the cursor to the end, so the old position is set again.
                    line->setCursorPosition(cursor);
                });
                // The selection can return only after measuring, because setText clears it;
                // selectionStart is -1 when nothing was selected.
                if (start >= 0)
                    line->setSelection(start, length);
            } else if (!line->placeholderText().isEmpty()) {
                const QString text = line->placeholderText();
                measure(line, text, [line] { line->setPlaceholderText(QString()); },
                        [line, text] { line->setPlaceholderText(text); });
            }
        } else if (auto *combo = qobject_cast<QComboBox *>(widget)) {
            // An editable combo box shows its text in a line edit of its own, which this loop
            // meets as a separate widget.
            if (combo->isEditable() || combo->currentIndex() < 0 || combo->currentText().trimmed().isEmpty())
                continue;
            const QSignalBlocker blocker(combo);
            // setItemText writes into the model, which other views may share, so its signals are
            // held back as well as the combo box's. The grab paints the box afresh and needs no
            // signal.
            const QSignalBlocker modelBlocker(combo->model());
            const int index = combo->currentIndex();
            const QString text = combo->currentText();
            measure(combo, text, [combo, index] { combo->setItemText(index, QString()); },
                    [combo, index, text] { combo->setItemText(index, text); });
        } else if (auto *plain = qobject_cast<QPlainTextEdit *>(widget)) {
            const QString text = plain->toPlainText();
            if (text.trimmed().isEmpty())
                continue;
            const QSignalBlocker blocker(plain);
            // The text is painted on the viewport, so the frame and the scroll bars stay out of
            // the comparison.
            measure(plain->viewport(), text, [plain] { plain->setPlainText(QString()); },
                    [plain, text] { plain->setPlainText(text); });
        } else if (auto *rich = qobject_cast<QTextEdit *>(widget)) {
            if (rich->toPlainText().trimmed().isEmpty())
                continue;
            // The HTML is kept because plain text would lose the formatting on restore.
            const QString html = rich->toHtml();
            const QSignalBlocker blocker(rich);
            measure(rich->viewport(), rich->toPlainText(), [rich] { rich->setHtml(QString()); },
                    [rich, html] { rich->setHtml(html); });
        } else if (auto *markup = qobject_cast<MarkupLabel *>(widget)) {
            // The markup without its text keeps the box, its border and its fill.
            const QString text = markup->text();
            const int open = text.indexOf(QLatin1Char('>'), text.indexOf(QStringLiteral("<TextBlock")));
            const int close = text.indexOf(QStringLiteral("</TextBlock>"));
            if (!markup->plainText().trimmed().isEmpty() && open > 0 && close > open) {
                // Cuts out what the first TextBlock holds: in "<TextBlock>Hi</TextBlock>" open is
                // 10 and close is 13, which leaves "<TextBlock></TextBlock>".
                const QString blanked = text.left(open + 1) + text.mid(close);
                measure(markup, markup->plainText(), [markup, blanked] { markup->setText(blanked); },
                        [markup, text] { markup->setText(text); });
            }
        } else if (auto *canvas = qobject_cast<ucItemPanel *>(widget)) {
            readDesignCanvas(window, canvas, readings);
        } else if (auto *panel = qobject_cast<FormTabPanel *>(widget)) {
            readFormTabs(window, panel, readings);
        } else if (auto *bar = qobject_cast<QTabBar *>(widget)) {
            readTabBar(window, bar, readings);
        } else if (auto *view = qobject_cast<QAbstractItemView *>(widget)) {
            readItemView(window, view, readings);
        }
    }
    return readings;
}

QStringList unreadableTexts(QWidget *window, double minimum)
{
    QStringList poor;
    for (const TextReading &reading : textReadings(window)) {
        // A ratio equal to the minimum passes. The printed figure is rounded, so 4.48 against a
        // minimum of 4.5 is listed as "4.5:1".
        if (reading.contrast < minimum)
            poor << QStringLiteral("%1 \"%2\" %3:1").arg(reading.where, reading.text.left(40)).arg(reading.contrast, 0, 'f', 1);
    }
    return poor;
}

} // namespace QvTest
