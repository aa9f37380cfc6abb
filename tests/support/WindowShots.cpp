#include "WindowShots.h"

#include "TestEnvironment.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <memory>

namespace QvTest {

namespace {

// The screenshots of an area beside the build's programs, also for a copy of a test program
// that runs from a folder of its own.
QString shotFolder(const QString &area)
{
    const QString bin = binFolder().isEmpty() ? QCoreApplication::applicationDirPath() : binFolder();
    const QString folder = bin + QStringLiteral("/../screenshots/") + area;
    QDir().mkpath(folder);
    return folder;
}

} // namespace

void snap(QWidget *widget, const QString &area, const QString &name)
{
    const QString folder = shotFolder(area);
    QVERIFY(widget->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
}

void snapImage(const QImage &image, const QString &area, const QString &name)
{
    const QString folder = shotFolder(area);
    QVERIFY(image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
}

void whenModal(std::function<void(QDialog *)> action)
{
    QTimer::singleShot(0, [action] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY2(dialog, "no modal dialog is shown");
        action(dialog);
    });
}

void whenModalShown(std::function<bool(QWidget *)> match, std::function<void(QWidget *)> action, int timeoutMs)
{
    auto *timer = new QTimer(QCoreApplication::instance());
    auto left = std::make_shared<int>(timeoutMs / 20);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, left, match, action] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible() && match(modal)) {
            timer->stop();
            timer->deleteLater();
            action(modal);
            return;
        }
        if (--*left <= 0) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

namespace {

// The caption as drawn: the mnemonic marks are not shown, a doubled one shows as one.
QString shownText(QString text)
{
    text.replace(QLatin1String("&&"), QString(QChar(0xE000)));
    text.remove(QLatin1Char('&'));
    text.replace(QChar(0xE000), QLatin1Char('&'));
    return text;
}

} // namespace

QStringList cutCaptions(const QWidget *window, int buttonMargin)
{
    QStringList cut;
    const auto children = window->findChildren<QWidget *>();
    for (QWidget *widget : children) {
        // Unnamed parts are left out, except the column headers of named lists.
        auto *header = qobject_cast<QHeaderView *>(widget);
        if (!widget->isVisibleTo(window)
            || (widget->objectName().isEmpty()
                && !(header && header->parentWidget() && !header->parentWidget()->objectName().isEmpty())))
            continue;
        const QFontMetrics metrics(widget->font());
        // On a shown window, what its parents leave of the widget; nothing, and it is not seen.
        QRect shown = widget->rect();
        if (window->isVisible()) {
            // A list's own face is covered by its viewport, where it paints.
            const auto *view = qobject_cast<QAbstractItemView *>(widget);
            shown = view ? view->viewport()->visibleRegion().boundingRect().translated(view->viewport()->pos())
                         : widget->visibleRegion().boundingRect();
            if (shown.isEmpty())
                continue;
        }
        // The ink of a one-line caption drawn with the alignment in the area must lie within
        // what is shown, or the caption is cut at the top or the bottom.
        const auto cutVertically = [&](const QString &text, Qt::Alignment alignment, const QRect &area) {
            const QRect line = widget->style()->itemTextRect(metrics, area, int(alignment), true, text);
            const QRect ink = metrics.tightBoundingRect(text).translated(line.left(), line.top() + metrics.ascent());
            return ink.top() < shown.top() - 1 || ink.bottom() > shown.bottom() + 1;
        };
        if (auto *button = qobject_cast<QPushButton *>(widget)) {
            if (button->text().isEmpty())
                continue;
            if (cutVertically(shownText(button->text()), Qt::AlignCenter, button->contentsRect().adjusted(0, 2, 0, -2))) {
                cut << button->objectName();
                continue;
            }
            // A small picture-sized button ("?") keeps a smaller margin.
            int room = button->contentsRect().width() - 2 * qMin(buttonMargin, button->width() / 6);
            if (!button->icon().isNull())
                room -= button->iconSize().width() + 4;
            if (metrics.horizontalAdvance(shownText(button->text())) > room)
                cut << button->objectName();
        } else if (qobject_cast<QCheckBox *>(widget) || qobject_cast<QRadioButton *>(widget)) {
            auto *box = static_cast<QAbstractButton *>(widget);
            if (!box->text().isEmpty() && box->width() < box->sizeHint().width())
                cut << box->objectName();
        } else if (auto *group = qobject_cast<QGroupBox *>(widget)) {
            // The title (and its check box) within the box's width, its line within its height.
            if (!group->title().isEmpty()) {
                int needed = metrics.horizontalAdvance(shownText(group->title())) + 2 * 4;
                if (group->isCheckable())
                    needed += group->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, group) + 4;
                if (needed > group->width() || metrics.height() > group->height())
                    cut << group->objectName();
            }
        } else if (header) {
            // Each shown section's text and the style's margins on either side (and the sort
            // mark where it shows) within the section; the text's line within its height.
            QAbstractItemModel *model = header->model();
            const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
            for (int section = 0; model && section < header->count(); ++section) {
                if (header->isSectionHidden(section) || header->sectionSize(section) <= 0)
                    continue;
                const QString text = model->headerData(section, header->orientation(), Qt::DisplayRole).toString();
                if (text.isEmpty())
                    continue;
                QFont font = header->font();
                if (const QVariant own = model->headerData(section, header->orientation(), Qt::FontRole); own.isValid())
                    font = own.value<QFont>().resolve(header->font());
                const QFontMetrics sectionMetrics(font);
                // The text may reach into the section's margins.
                int needed = sectionMetrics.horizontalAdvance(text);
                if (header->isSortIndicatorShown() && header->sortIndicatorSection() == section)
                    needed += header->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header) + margin;
                const int room = header->orientation() == Qt::Horizontal ? header->sectionSize(section) : header->width();
                const int height = header->orientation() == Qt::Horizontal ? header->height() : header->sectionSize(section);
                if (needed > room || sectionMetrics.height() > height)
                    cut << QStringLiteral("%1[%2]").arg(header->parentWidget() ? header->parentWidget()->objectName()
                                                                                  : header->objectName())
                               .arg(section);
            }
        } else if (auto *view = qobject_cast<QAbstractItemView *>(widget)) {
            // The rows: the ink of every shown item's text within its row's height, so that
            // accents above capitals and descenders are not cut off.
            QAbstractItemModel *model = view->model();
            const QRect viewport = view->viewport()->rect();
            for (int row = 0; model && row < model->rowCount(view->rootIndex()); ++row) {
                for (int column = 0; column < model->columnCount(view->rootIndex()); ++column) {
                    const QModelIndex index = model->index(row, column, view->rootIndex());
                    const QString text = index.data(Qt::DisplayRole).toString();
                    const QRect box = view->visualRect(index);
                    if (text.isEmpty() || text.contains(QLatin1Char('\n')) || !box.intersects(viewport))
                        continue;
                    // An item's own font holds what it sets; the rest is the list's.
                    QFont font = view->font();
                    if (const QVariant own = index.data(Qt::FontRole); own.isValid())
                        font = own.value<QFont>().resolve(view->font());
                    const QFontMetrics itemMetrics(font);
                    const QRect ink = itemMetrics.tightBoundingRect(text);
                    const int lineTop = box.top() + (box.height() - itemMetrics.height()) / 2;
                    if (lineTop + itemMetrics.ascent() + ink.top() < box.top() - 1
                        || lineTop + itemMetrics.ascent() + ink.bottom() > box.bottom() + 1)
                        cut << QStringLiteral("%1[%2,%3]").arg(view->objectName()).arg(row).arg(column);
                }
            }
        } else if (qobject_cast<QLineEdit *>(widget) || qobject_cast<QComboBox *>(widget)) {
            // A one-line box shows the ink of its text within its frame.
            const auto *line = qobject_cast<QLineEdit *>(widget);
            const auto *combo = qobject_cast<QComboBox *>(widget);
            if (line && !line->hasFrame())
                continue;
            const QString text = line ? (line->text().isEmpty() ? line->placeholderText() : line->text())
                                      : combo->currentText();
            if (text.isEmpty() || (combo && combo->lineEdit()))
                continue;
            const QRect ink = metrics.tightBoundingRect(text);
            const int frame = 1;
            const int lineTop = (widget->height() - metrics.height()) / 2;
            if (lineTop + metrics.ascent() + ink.top() < frame - 1
                || lineTop + metrics.ascent() + ink.bottom() > widget->height() - frame)
                cut << widget->objectName();
        } else if (auto *label = qobject_cast<QLabel *>(widget)) {
            if (label->wordWrap() || label->text().isEmpty() || label->textFormat() == Qt::RichText
                || Qt::mightBeRichText(label->text()) || label->text().contains(QLatin1Char('\n')))
                continue;
            const QString text = label->buddy() ? shownText(label->text()) : label->text();
            const int room = label->contentsRect().width() - 2 * label->margin() - 2 * qMax(0, label->indent());
            // Where the label's parents show less of it than its line takes, the line is cut too.
            const QRect line = label->style()->itemTextRect(metrics, label->contentsRect(), int(label->alignment()), true, text);
            if (metrics.horizontalAdvance(text) > room + 1
                || cutVertically(text, label->alignment(), label->contentsRect())
                || (window->isVisible() && (line.left() < shown.left() - 1 || line.right() > shown.right() + 1)))
                cut << label->objectName();
        }
    }
    return cut;
}

bool nearColour(const QColor &a, const QColor &b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}

bool holdsColour(const QImage &image, const QRect &area, const QColor &colour, int tolerance)
{
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            if (nearColour(image.pixelColor(x, y), colour, tolerance))
                return true;
        }
    }
    return false;
}

} // namespace QvTest
