#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <optional>

class QPainter;

// A label that shows the markup of a bordered text block (as BuildTooltipMarkup writes it): a
// border of a thickness and colour, an optional background, and a text in its own colour placed
// in the box by a horizontal and vertical alignment. text() gives back exactly the markup set;
// a text that is no such markup shows as plain text in the label's own colours.
class MarkupLabel : public QWidget
{
    Q_OBJECT

public:
    // What the markup says.
    struct Markup {
        bool valid = false;              // false: not a bordered text block
        int thickness = 0;               // border, pixels
        QColor border;
        std::optional<QColor> background;
        QColor foreground;
        Qt::Alignment alignment = Qt::AlignCenter;
        QString text;                    // unescaped
    };
    static Markup Parse(const QString &markup);

    explicit MarkupLabel(QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &markup);
    // The shown text without the markup.
    QString plainText() const { return m_markup.valid ? m_markup.text : m_text; }

    // A transparent label paints nothing behind its box; otherwise the box lies on the
    // label's window colour where the markup gives no background.
    bool transparentBackground() const { return m_transparent; }
    void setTransparentBackground(bool transparent);

    QSize sizeHint() const override;

    // Paints a label's content into the pixel rectangle `box` as the label shows it: the markup's
    // background (or the palette's window colour unless transparent), its border inside the box
    // and the aligned text in the painter's font; `text` plain where the markup is not valid. The
    // design canvas paints labels with it too, so they look the same there.
    static void PaintMarkup(QPainter &painter, const QRect &box, const Markup &markup, const QString &text,
                            bool transparent, const QPalette &palette);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    Markup m_markup;
    bool m_transparent = false;
};
