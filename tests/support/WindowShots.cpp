#include "WindowShots.h"

#include "TestEnvironment.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QLabel>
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
        if (!widget->isVisibleTo(window) || widget->objectName().isEmpty())
            continue;
        const QFontMetrics metrics(widget->font());
        // On a shown window, what its parents leave of the widget; nothing, and it is not seen.
        QRect shown = widget->rect();
        if (window->isVisible()) {
            shown = widget->visibleRegion().boundingRect();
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
        } else if (auto *label = qobject_cast<QLabel *>(widget)) {
            if (label->wordWrap() || label->text().isEmpty() || label->textFormat() == Qt::RichText
                || Qt::mightBeRichText(label->text()) || label->text().contains(QLatin1Char('\n')))
                continue;
            const QString text = label->buddy() ? shownText(label->text()) : label->text();
            const int room = label->contentsRect().width() - 2 * label->margin() - 2 * qMax(0, label->indent());
            if (metrics.horizontalAdvance(text) > room + 1
                || cutVertically(text, label->alignment(), label->contentsRect()))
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
