#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

class dbColumn;
class FontTarget;
class sqlQuery;

// A general value holder passed between the parts of the program and kept in collections.
// Each use fills one group of members and leaves the others at their empty values: a query
// condition, a sort key, a join path, an option item, a record-list request, a data-browser
// tab or a font. It also serves as a growing text buffer.
class dataStore
{
public:
    // Query condition.
    dbColumn *condColumn = nullptr;       // the field compared (not owned)
    int condCompType = 0;                 // operator code
    QVariant condCompValue;               // the value compared with (see condCompColumn)
    dbColumn *condCompColumn = nullptr;   // set instead when a field is compared with a field
    int condJoin = 0;                     // 1 AND, 2 OR
    bool condOnReadable = false;          // holds only where the user may read the field
    QVariantList condOrValues;            // further values the field may equal instead (operator 1)

    // Sort key.
    dbColumn *sortColumn = nullptr;
    QString sortFinalTarget;              // ORDER BY expression when not the field's own column
    int sortDirection = 0;                // 1 ascending, -1 descending, 0 no keyword
    bool sortOnReadable = false;          // sorts only by values the user may read

    // Join path.
    QString joinColumnPath;
    QString joinMaskName;

    // Option item.
    QString dataValue;
    double dataNumValue = 0.0;
    int dataID = 0;
    bool dataIsDefault = false;

    // Record-list request.
    int dtObjectType = 0;                 // 4 record list, 5 record window
    // The windows of a request or a tab are not owned and read null once they are deleted;
    // their readers cast them to the window class they expect.
    QPointer<QObject> dtTargetDW;         // the record window concerned
    QPointer<QObject> dtTargetDT;         // the record list concerned
    sqlQuery *dtQuery = nullptr;
    QList<dbColumn *> dtDispColumnList;
    int dtScope = 0;                      // 15 selected, 16 all, 17 current query
    int dtQuerySkipCount = 0;
    int dtQueryReqCount = 0;
    QList<int> dtSelRecList;

    // Data-browser tab.
    int tabObjectType = 0;                // 3 desktop page, 4 record list, 5 record window
    int tabObjectID = 0;                  // never reused while the program runs
    QPointer<QObject> tabObjectRef;       // the record list or record window shown
    QString tabCaption;

    // Font.
    QString fontName;
    float fontSize = 0.0f;                // points
    bool fontBold = false;
    bool fontItalic = false;
    float fontHeight = 0.0f;              // height of "M" in the scale unit of the target measured
    qint16 fontCharset = 0;               // kept as given: fonts here carry no character set

    // Takes name, size, bold and italic from the target's font, and fontHeight from the
    // target's height of "M". A missing target is reported and changes nothing.
    void SaveFont(FontTarget *fontObject);
    // Sets the target's font name, size, bold and italic, in that order (an empty name or a
    // size of 0 leaves the target's own). fontHeight and fontCharset are not applied.
    void LoadFont(FontTarget *fontObject);
    // Appends a text to the buffer; the buffer grows in large steps (first 1,000,000
    // characters beyond the need, then 10,000,000), so an append copies only its own text.
    void AddData(const QString &sInData);
    // The text gathered by AddData.
    QString GetData() const;
    // True unless the scope is 15 (selected records) and the record is not among dtSelRecList.
    // The selection is read once, at the first call.
    bool CheckRecordInSelection(int lReqRecordID);
    // Releases the field references.
    void Kill();

private:
    QString sDataBuffer;
    QString sSelRecListText;
};
