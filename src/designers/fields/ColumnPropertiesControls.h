#pragma once

#include "ui/SurfaceColours.h"

#include <QComboBox>
#include <QLabel>
#include <QList>
#include <QRect>
#include <QString>
#include <QWidget>

#include <utility>

// The small pieces the field property dialog is built from: controls placed in twips of their
// container with an object name, and the rounded box painted behind its help texts.
namespace ColumnPropertiesControls {

// A control of type T named `name`, in `parent`, at a rectangle in twips.
template <class T>
T *place(QWidget *parent, const char *name, const QRect &twips);

// The same with a caption.
template <class T>
T *placeCaptioned(QWidget *parent, const char *name, const QString &caption, const QRect &twips);

// Fills a list with rows of text and item data without choosing a row (nor raising its change
// handling); choosing a row afterwards raises it.
void fillRows(QComboBox *list, const QList<std::pair<QString, int>> &rows);
// The same for a list that keeps its rows in alphabetical order of their texts (ListCollation).
void fillSortedRows(QComboBox *list, QList<std::pair<QString, int>> rows);

// A plain label that shows its text as it stands (no markup, no access key).
QLabel *placeLabel(QWidget *parent, const char *name, const QString &caption, const QRect &twips);

// A rounded box filled with a light colour under help texts and bordered in another (colour
// numbers); on a dark desktop the fill is the desktop's tip colour.
class RoundedBox : public QWidget
{
public:
    RoundedBox(QWidget *parent, qint64 fillColour, qint64 borderColour);

    // Gives a label that lies on the box the text colour that reads on the fill.
    void colourText(QLabel *label) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    SurfaceColours m_fill;
    qint64 m_border;
};

} // namespace ColumnPropertiesControls

#include "ui/TwipsConversion.h"

template <class T>
T *ColumnPropertiesControls::place(QWidget *parent, const char *name, const QRect &twips)
{
    auto *control = new T(parent);
    control->setObjectName(QLatin1String(name));
    control->setGeometry(TwipsToPixels(twips));
    return control;
}

template <class T>
T *ColumnPropertiesControls::placeCaptioned(QWidget *parent, const char *name, const QString &caption,
                                            const QRect &twips)
{
    T *control = place<T>(parent, name, twips);
    control->setText(caption);
    return control;
}
