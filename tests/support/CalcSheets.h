#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace QvTest {

// What LibreOffice Calc reads in a workbook: its first sheet as Calc saves it again as a flat
// OpenDocument sheet.
struct CalcSheet {
    // Row by row, trailing empty cells and rows left out: a number as "n:" and Calc's value in
    // its own notation ("n:-12.3"), a date as "d:" and its ISO date, a text as it stands.
    QList<QStringList> cells;
    // The width of each column that holds a cell ("1.0744in").
    QStringList columnWidths;
    // Every property of the page layouts, "element attribute=value", in document order.
    QStringList pageLayout;
};

// Whether soffice is there to run.
bool calcAvailable();
// Converts the workbooks in one soffice run (a private profile under workFolder) and reads
// each; a workbook Calc could not read gives an empty sheet. Empty when soffice failed.
QList<CalcSheet> readInCalc(const QStringList &workbooks, const QString &workFolder);

} // namespace QvTest
