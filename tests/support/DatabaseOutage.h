#pragma once

#include <QString>

// An outage of one database of the test server (TestPg): while it stands, the database takes no
// new connection and the sessions open on it are ended, so that a program connected to it finds
// its way to the server gone, as when the server is out of reach. The other databases of the
// server go on working. It ends with lift() or with the object.
class DatabaseOutage
{
public:
    explicit DatabaseOutage(const QString &database);
    ~DatabaseOutage();
    DatabaseOutage(const DatabaseOutage &) = delete;
    DatabaseOutage &operator=(const DatabaseOutage &) = delete;

    // "" once the database is shut off; otherwise why it could not be.
    QString error() const { return m_error; }
    // Lets connections in again; true when the database takes them.
    bool lift();

private:
    QString m_database;
    QString m_error;
    bool m_standing = false;
};
