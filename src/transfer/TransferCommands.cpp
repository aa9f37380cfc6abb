/*
 * Builds the ordered list of command texts for a fresh Vespo by putting each value behind its
 * fixed key; nothing is sent or kept here.
 */
#include "transfer/TransferCommands.h"

#include "data/connection/dbConnection.h"

QStringList TransferCommandTexts(const dbConnection &conn, const QString &machineID, const QString &cacheRoot)
{
    // An empty value still yields its text, ending at the equals sign, so the list has thirteen
    // entries for any connection. "run" must stay last, as it starts work with the settings told
    // before it.
    return {QStringLiteral("init@machid=") + machineID,
            QStringLiteral("init@dbProvider=") + QString::number(conn.dbProvider),
            QStringLiteral("init@cacheRoot=") + cacheRoot,
            QStringLiteral("init@dbLocalPath=") + conn.getLocalDBfullPath(),
            QStringLiteral("init@dbLocalPass=") + conn.sLocalPass,
            QStringLiteral("init@dbRemoteHost=") + conn.sRemoteHostName,
            QStringLiteral("init@dbRemoteService=") + conn.sRemoteServiceName,
            QStringLiteral("init@dbRemotePort=") + conn.sRemotePort,
            QStringLiteral("init@dbRemoteDBname=") + conn.sRemoteDBName,
            QStringLiteral("init@dbRemoteUname=") + conn.sRemoteUname,
            QStringLiteral("init@dbRemotePass=") + conn.sRemotePass,
            QStringLiteral("init@eventInterval=1"),
            QStringLiteral("run")};
}
