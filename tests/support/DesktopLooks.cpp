/*
 * Switches the whole application between the test looks. Each call to useLook() sets style,
 * palette and font anew, so looks can follow one another in any order without traces of the last
 * one. It needs a running QApplication.
 */
#include "DesktopLooks.h"

#include <QApplication>
#include <QFont>
#include <QStyle>
#include <QStyleFactory>

namespace QvTest {

QPalette darkPalette()
{
    QPalette p;
    const QColor window(53, 53, 53), base(35, 35, 35), text(230, 230, 230), disabled(127, 127, 127);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, QColor(66, 66, 66));
    p.setColor(QPalette::ToolTipBase, QColor(66, 66, 66));
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, QColor(150, 150, 150));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::red);
    p.setColor(QPalette::Link, QColor(42, 130, 218));
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, Qt::black);
    p.setColor(QPalette::Light, QColor(90, 90, 90));
    p.setColor(QPalette::Midlight, QColor(70, 70, 70));
    p.setColor(QPalette::Mid, QColor(45, 45, 45));
    p.setColor(QPalette::Dark, QColor(25, 25, 25));
    p.setColor(QPalette::Shadow, Qt::black);
    // The calls above set a role for all colour groups, the disabled one included, so the grey for
    // disabled text has to come after them.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabled);
    return p;
}

void useLook(DesktopLook look)
{
    // Taken once, before the first setFont() below; otherwise a look after LargeFont would start
    // from 16 points.
    static const QFont testFont = QApplication::font();
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // The style is set first because the light palette is asked of the style now in use.
    QApplication::setPalette(look == DesktopLook::Dark ? darkPalette() : QApplication::style()->standardPalette());
    QFont font = testFont;
    if (look == DesktopLook::LargeFont)
        font.setPointSizeF(16);
    QApplication::setFont(font);
}

QString lookName(DesktopLook look)
{
    switch (look) {
    case DesktopLook::Dark: return QStringLiteral("dark");
    case DesktopLook::LargeFont: return QStringLiteral("16pt");
    default: return QStringLiteral("light");
    }
}

} // namespace QvTest
