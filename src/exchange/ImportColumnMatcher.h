#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

class dbColumn;
class dbTable;

// Which field of the destination catalog receives each source column of an import: the
// automatic match by the remembered column map or by field name, the user's own choices, and
// what the map remembers after a completed import. A field is the target of at most one column.
class ImportColumnMatcher
{
public:
    // One remembered entry of a catalog's section of the import map: the source key and the
    // database name of its field ("" keeps the column unmatched).
    struct MapEntry {
        QString key;
        QString value;
    };
    // One entry of the user's choice of a target field: its text and the field's identifier
    // (0 for "<Skip This Field>").
    using Choice = QPair<QString, int>;

    // isTarget says whether a field may receive imported values under the current task.
    ImportColumnMatcher(const dbTable *table, std::function<bool(const dbColumn *)> isTarget);

    // The entries of the section's lines, each split at its first "="; lines without "=" give none.
    static QList<MapEntry> ParseImportMap(const QStringList &sectionLines);
    // The source key of a column: its header without leading and trailing blanks, or "c" + n.
    static QString SourceKey(const QString &headerText, int columnNumber, bool headersInFirstLine);
    // Whether the map can remember the key: an INI key holds no line break, "=" or "[" and
    // does not begin with ";".
    static bool CanBeMapKey(const QString &key);

    // Starts again with the map and the source keys: every column gets its automatic target,
    // in source order.
    void Rebuild(const QList<MapEntry> &importMap, const QStringList &sourceKeys, bool headersInFirstLine);
    // The automatic target of a source key given the columns matched so far; nullptr for none.
    dbColumn *AutoMatchColumn(const QString &sourceKey) const;
    // Makes the field (or none) the target of the column (from 1).
    void SetColumnMatch(int position, dbColumn *field);
    // The target of the column (from 1), nullptr for none or outside the columns.
    dbColumn *matchedColumn(int position) const;
    // The column (from 1) whose target is the field; 0 when it is none's.
    int PositionOfField(const dbColumn *field) const;
    int columnCount() const { return int(m_matches.size()); }
    QString sourceKey(int position) const { return m_sourceKeys.value(position - 1); }
    int CountMatchedColumns() const;
    int CountUnmatchedColumns() const;

    // The choices for a column's target: "<Skip This Field>" and every field that may receive
    // values, sorted together by their lower-cased text.
    QList<Choice> TargetChoices() const;
    // The key-field list's text of a column (from 1): the header, or the target's name, or
    // "Column [n]".
    QString KeyFieldText(int position, const QString &headerText, bool headersInFirstLine) const;
    // What a completed import writes to the map, in column order: each column's key and its
    // target's database name ("" removes the key). Keys the map cannot hold are left out.
    QList<MapEntry> ImportMapWrites() const;

private:
    const dbTable *m_table;
    std::function<bool(const dbColumn *)> m_isTarget;
    QList<MapEntry> m_map;
    QStringList m_sourceKeys;
    QList<dbColumn *> m_matches;
    bool m_headersInFirstLine = false;
};
