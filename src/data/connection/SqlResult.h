#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// The outcome of one statement run on a dbConnection: the whole result read into memory,
// or the error the engine gave.
struct SqlResult {
    bool ok = false;
    // Result columns by name, in select-list order.
    QStringList columnNames;
    // The rows, indexed [column][row] (both from 0); a database null is an invalid QVariant.
    QList<QVariantList> matrix;
    // Rows changed by a write; -1 when the engine cannot tell.
    int rowsAffected = -1;
    // The engine's error code (SQLite result code, PostgreSQL SQLSTATE) and its description.
    QString errorCode;
    QString errorText;
    // True when the statement failed because the connection itself was lost.
    bool connectionLost = false;

    int rowCount() const { return matrix.isEmpty() ? 0 : int(matrix.first().size()); }
    int columnCount() const { return int(columnNames.size()); }
    QVariant value(int column, int row) const { return matrix.value(column).value(row); }
};
