#pragma once

#include <QByteArray>
#include <QString>

// The process-wide constants of the program, filled once at start-up by InitGlobals (app/).
struct GlobalConstants {
    double startTime = 0.0;                 // tick seconds when the program started
    float displayScaleFactor = 0.0f;        // 1 until the environment measures the screen
    bool busyPointerEnabled = false;        // the busy-pointer stack works only once set
    QString productName;                    // folder names and the run-at-logon value
    QString makerName;                      // the settings root
    QString programVersion;
    QString programFolder;                  // with a trailing "/"
    QString adminGroupName;                 // the user group that cannot be deleted
    QString homePageAddress;
    QString catalogTablePrefix;             // physical table names of user catalogs
    QString catalogColumnPrefix;            // physical column names of user catalogs
    int fieldPlacementHeight = 0;           // twips, new field placements
    int maxFilesPerSubFolder = 0;           // attachment store
    int twipsPerPixelX = 0;
    int twipsPerPixelY = 0;
    QByteArray utf8ByteOrderMark;
};

GlobalConstants &globalConstants();
