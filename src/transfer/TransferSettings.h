#pragma once

#include <QString>

// What Quorvel tells Vespo before a run, one "init" command a field: the machine, where the
// database is and how to log on to it, and the cache folder. Every field is empty or 0 until its
// command arrives.
struct TransferSettings {
    QString machid;           // this computer's machine identifier (taskMachineID of its tasks)
    int dbprovider = 0;       // 1 local database file, 2 server database; nothing else connects
    QString cacheroot;        // this machine's cache folder, ending with a separator
    QString dblocalpath;      // full path of the local database file
    QString dblocalpass;      // password of the local database file (kept, unused by the engine)
    QString dbremotehost;
    QString dbremoteservice;  // instance name (kept, unused by the engine)
    QString dbremoteport;     // empty means the engine's default
    QString dbremotedbname;
    QString dbremoteuname;
    QString dbremotepass;
    int eventinterval = 0;    // received and kept; nothing depends on it
};
