#pragma once

#include "common/FontSource.h"

#include <QFont>
#include <QStringList>
#include <QWidget>

#include <functional>

class QPrinter;
class QTimer;

// The tool window that is loaded first at program entry and never shown: it holds the global
// one-second timer, fills the two icon stores from the program's pictures, keeps the sample
// fonts of the size codes and measures text for windows. The sender of outgoing command
// conversations is lblDDE() (app/DdeSenderLabel.h), the HTTP sender of bug reports
// bugReportSender(); both work before the window loads. It is disabled, so it never takes
// input, and lives until shutdown; other code reaches it through hiddenTools().
class frmHiddenTools : public QWidget
{
    Q_OBJECT

public:
    // The keys of the two icon stores, in their order.
    static const QStringList &iconKeys16px();
    static const QStringList &iconKeys32px();

    // Loads the window: the timer stopped at 1000 ms, the icon stores filled, the printer
    // measuring installed for the core's measurements.
    explicit frmHiddenTools(QWidget *parent = nullptr);
    // Unloads it: the icon stores emptied, a bug report still being sent cancelled.
    ~frmHiddenTools() override;

    // Width of the text in the unit (1 twips, 2 points, 3 pixels, 5 inches, 6 millimetres,
    // 7 centimetres), in the font information (a size code, a design object, a font, anything
    // else for the large sample font). The same as the core's GetTextWidth.
    double CalculateTextWidth(const QString &sTest, const FontSource &fontInfo, int reqScaleUnit);
    // Measured on the control itself, in its own font; the control is left as it was.
    double CalculateTextWidth(const QString &sTest, const QWidget *control, int reqScaleUnit);
    // Measured on the printer (nullptr: the current printer) in the font last applied to it,
    // the text cut to its first 500 characters. 0 and one trace entry without a printer.
    double CalculateTextWidth(const QString &sTest, QPrinter *printer, int reqScaleUnit);
    // Height of all lines of the text for target 51 (the screen) or 52 (the current printer,
    // the font information applied to the printer's font); 0 for any other target.
    double CalculateTextHeight(const QString &sTest, const FontSource &fontInfo, int reqScaleUnit,
                               int targetObjectType);
    // Gives the control the font of the size code 2 to 5; any other code leaves it unchanged.
    void SetFontToSystemDefault(QWidget *targetObject, int sysFontSize);

    // The global timer (1000 ms): while the application runs each timeout calls the tick
    // handler with the step in seconds. The start-up enables it after login.
    QTimer *timerGlobal() const { return m_timerGlobal; }
    // The periodic work the global timer drives; none until one is registered.
    static void setGlobalTickHandler(std::function<void(int step)> handler);

    // The font measurements on the printer use (the font last applied to it).
    QFont printerFont() const { return m_printerFont; }

private:
    void fillIconStores();
    void timerGlobalTimeout();
    double measureOnPrinter(QPrinter *printer, const QString &text, const FontSource *fontInfo, int scaleUnit,
                            bool height);

    QTimer *m_timerGlobal = nullptr;
    QFont m_printerFont;
};

// The loaded hidden tool window; nullptr before it loads and after it unloads.
frmHiddenTools *hiddenTools();
