#pragma once

#include <QString>
#include <QStringList>

class dbConnection;

// What Quorvel sends to a Vespo it has started, in this order: the twelve "init@<key>=<value>"
// texts with the machine identifier, the connection's values (provider, local database file
// and its password, server host, instance, port, database, login and password) and the cache
// folder, then "run". Vespo reads each key in lower case (bgModMain::ApplyInitSetting). The
// texts hold passwords: they go over the channel only, never into a log.
QStringList TransferCommandTexts(const dbConnection &conn, const QString &machineID, const QString &cacheRoot);
