#pragma once

#include "data/connection/SqlResult.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

#include <functional>

// One statement run on the server connection's own client library session (the one the driver
// holds, so inside its transaction), for contents that must travel neither as the text of a
// statement nor as that of a result. The driver writes bound values into the statement text it
// sends, which doubles binary contents as hex digits, meets the server's allocation limit of
// 1 GB with a file of a few hundred MB and puts the whole content into the server's log. Here
// the bytes (QByteArray values) go first, in the binary form of the engine's copy interface, into
// a temporary table of the session, and the statement reads each from there in place of its
// "?" marker; the server logs no copied data, whatever it logs of statements and their
// parameters (binary parameters themselves are logged whole, as hex text, by a server that
// logs statements). Every other value goes as a parameter in its text form. Where the session
// may not make a temporary table, the bytes go as binary parameters instead. The result comes
// in binary form, bytes as bytes; a column of a type that form is not read for here (anything
// but bytes, whole numbers, floating-point numbers, booleans and texts) fails the statement.
class PostgresDirectStatement
{
public:
    // Runs sql with the values into result: the rows of a select, or the changed row count;
    // on failure the server's code and text (connectionLost when the session broke). False,
    // with nothing run, when db is no open server connection of the driver.
    static bool run(QSqlDatabase &db, const QString &sql, const QVariantList &boundValues, SqlResult &result);
    // The text with each "?" marker (outside quoted texts and names) replaced by what
    // markerText gives for its place (from 0); the number of markers in *count.
    static QString replacedMarkers(const QString &sql, const std::function<QString(int)> &markerText, int *count);
};
