#pragma once

#include <QString>
#include <QtGlobal>

// The largest file whose contents the database stores. The whole file travels in one piece, a
// parameter of one statement and a cell of one result, each of which both engines hold below
// 1 GB in memory (the server's allocation limit, the local engine's largest value); the preview
// and the rest of the row fit in what is left. A larger file is refused before its upload.
class StoredFileLimit
{
public:
    static constexpr qint64 maxBytes = 900LL * 1024 * 1024;
    // The limit as the user reads it ("900 MB").
    static QString limitText();
    // Empty when a file of that size can be stored; else the message that refuses it, naming
    // the limit.
    static QString refusal(qint64 bytes);
};
