#pragma once

#include <QString>

// The roster side file "<base>.ldb" beside a local database file. Every process that has the
// database open (Quorvel and Vespo alike) holds an open-file-description lock on one slot byte
// of it; the number of locked slots is the number of connections. Open-file-description locks
// stay while the holder lives and vanish when it dies, whatever other descriptors of the file
// are closed.
class ConnectionRoster
{
public:
    ConnectionRoster() = default;
    ~ConnectionRoster();
    ConnectionRoster(const ConnectionRoster &) = delete;
    ConnectionRoster &operator=(const ConnectionRoster &) = delete;

    // The roster file of a database file: same folder, same base name, ".ldb".
    static QString rosterPathFor(const QString &databasePath);

    // Takes a free slot in the roster of the database; true when a slot is held afterwards.
    bool join(const QString &databasePath);
    // Gives the slot up (closing the roster file).
    void leave();
    bool isJoined() const { return m_fd >= 0; }

    // The number of slots locked by anyone, this holder included; 0 when there is no roster.
    static int countHolders(const QString &databasePath);

    static constexpr int slotCount = 256;

private:
    int m_fd = -1;
};
