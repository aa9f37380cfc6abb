#pragma once

#include <QString>

class dbColumn;

// A barcode scanner that types like a keyboard: the characters of one scan, collected from the
// key presses the main window previews while barcode mode is on, and the lookup of the record
// that carries them in the barcode field. No window is needed for either.
class BarcodeScan
{
public:
    // Keys further apart than this many seconds belong to different scans.
    static constexpr double scanGapSeconds = 0.5;

    // A key pressed at `now` (seconds, GetDayRolloverTimer) typing `text`: more than
    // scanGapSeconds after the previous key a new scan begins (the buffer is emptied first);
    // the printable characters of the text are appended (Enter, Tab and function keys type
    // none). Every key counts as the last key, printable or not.
    void keyPressed(double now, const QString &text);
    // The characters of the current scan. A lookup does not clear them.
    const QString &buffer() const { return m_buffer; }
    double lastKeyTime() const { return m_lastKeyTime; }

    // The identifier of the one record of the field's catalog whose field equals the text (text
    // fields without regard to letter case); 0 when no record or several carry it, when the
    // text is empty or no value of the field's type (letters for a number field), or when the
    // select fails (reported through the trace). Nothing is shown to the user.
    static int FindRecordID(dbColumn *barcodeColumn, const QString &text);

private:
    QString m_buffer;
    double m_lastKeyTime = 0.0;
    bool m_anyKey = false;
};
