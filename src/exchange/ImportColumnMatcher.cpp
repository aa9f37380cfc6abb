/*
 * Pairs the columns of an import source with table fields and turns the pairs back into map
 * entries for storing. Rebuild takes the parsed map and the source keys and lets AutoMatchColumn
 * propose a field for each; SetColumnMatch then changes single pairs. m_sourceKeys and m_matches
 * run in parallel, one entry per source column, and ImportMapWrites relies on that. Positions
 * passed in and out count from 1, the lists from 0.
 */
#include "exchange/ImportColumnMatcher.h"

#include "schema/dbColumn.h"
#include "schema/dbTable.h"

#include <algorithm>

ImportColumnMatcher::ImportColumnMatcher(const dbTable *table, std::function<bool(const dbColumn *)> isTarget)
    : m_table(table), m_isTarget(std::move(isTarget))
{
}

// Splits at the first "=" only: "Name=a=b" gives key "Name" and value "a=b". Lines without "=" are
// dropped, while "Name=" is kept with an empty value, which AutoMatchColumn treats differently
// from a missing entry.
QList<ImportColumnMatcher::MapEntry> ImportColumnMatcher::ParseImportMap(const QStringList &sectionLines)
{
    QList<MapEntry> entries;
    for (const QString &line : sectionLines) {
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            continue;
        entries.append({line.left(equals), line.mid(equals + 1)});
    }
    return entries;
}

// Without headings the key is the position, such as "c3" for column 3. With headings only plain
// blanks are cut from both ends; tabs and other white space stay part of the key.
QString ImportColumnMatcher::SourceKey(const QString &headerText, int columnNumber, bool headersInFirstLine)
{
    if (!headersInFirstLine)
        return QStringLiteral("c%1").arg(columnNumber);
    qsizetype start = 0, end = headerText.size();
    while (start < end && headerText.at(start) == u' ')
        ++start;
    while (end > start && headerText.at(end - 1) == u' ')
        --end;
    return headerText.mid(start, end - start);
}

// Refuses keys that would not come back from a stored "key=value" line. A key "a=b", for instance,
// would be split by ParseImportMap after "a".
bool ImportColumnMatcher::CanBeMapKey(const QString &key)
{
    return !key.isEmpty() && !key.contains(u'\r') && !key.contains(u'\n') && !key.contains(u'=')
           && !key.contains(u'[') && !key.startsWith(u';');
}

void ImportColumnMatcher::Rebuild(const QList<MapEntry> &importMap, const QStringList &sourceKeys,
                                  bool headersInFirstLine)
{
    m_map = importMap;
    m_headersInFirstLine = headersInFirstLine;
    m_sourceKeys.clear();
    m_matches.clear();
    // Order matters: AutoMatchColumn looks at the matches made so far, so when two source columns
    // lead to the same field the earlier one gets it and the later one stays unmatched.
    for (const QString &key : sourceKeys) {
        dbColumn *target = AutoMatchColumn(key);
        m_sourceKeys.append(key);
        m_matches.append(target);
    }
}

dbColumn *ImportColumnMatcher::AutoMatchColumn(const QString &sourceKey) const
{
    if (!m_table)
        return nullptr;
    const MapEntry *entry = nullptr;
    // The first entry with exactly this key decides, even if later ones repeat it.
    for (const MapEntry &candidate : m_map) {
        if (candidate.key == sourceKey) {
            entry = &candidate;
            break;
        }
    }
    dbColumn *field = nullptr;
    // The heading is tried as a field name only if the map has no entry for it. An entry with an
    // empty value is a remembered skip and leaves the column unmatched.
    if (!entry) {
        if (m_headersInFirstLine && !sourceKey.trimmed().isEmpty())
            field = m_table->GetColumnObjectFromLocalName(sourceKey);
    } else if (!entry->value.isEmpty()) {
        field = m_table->GetColumnObjectFromDBName(entry->value);
    }
    if (!field || m_matches.contains(field))
        return nullptr;
    return m_isTarget && m_isTarget(field) ? field : nullptr;
}

void ImportColumnMatcher::SetColumnMatch(int position, dbColumn *field)
{
    // Positions out of range are ignored, and a null field clears the match.
    if (position >= 1 && position <= m_matches.size())
        m_matches[position - 1] = field;
}

dbColumn *ImportColumnMatcher::matchedColumn(int position) const
{
    // Position 0 or one past the end gives null, as an unmatched column does.
    return m_matches.value(position - 1, nullptr);
}

int ImportColumnMatcher::PositionOfField(const dbColumn *field) const
{
    if (!field)
        return 0;
    // indexOf() gives -1 for a field that is not matched, which becomes 0 here. The cast only
    // serves the comparison.
    return int(m_matches.indexOf(const_cast<dbColumn *>(field))) + 1;
}

int ImportColumnMatcher::CountMatchedColumns() const
{
    return int(std::count_if(m_matches.cbegin(), m_matches.cend(), [](dbColumn *c) { return c != nullptr; }));
}

int ImportColumnMatcher::CountUnmatchedColumns() const
{
    return int(m_matches.size()) - CountMatchedColumns();
}

QList<ImportColumnMatcher::Choice> ImportColumnMatcher::TargetChoices() const
{
    QList<Choice> choices{{QStringLiteral("<Skip This Field>"), 0}};
    if (m_table) {
        for (int i = 0; i < m_table->dbColsByID.Count(); ++i) {
            dbColumn *field = m_table->dbColsByID.at(i);
            if (field && m_isTarget && m_isTarget(field))
                choices.append({field->colLocalName, field->ID});
        }
    }
    // Compares without regard to case. Being stable, it keeps fields whose captions differ only in
    // case in the order of dbColsByID.
    std::stable_sort(choices.begin(), choices.end(), [](const Choice &a, const Choice &b) {
        return a.first.toLower() < b.first.toLower();
    });
    return choices;
}

QString ImportColumnMatcher::KeyFieldText(int position, const QString &headerText, bool headersInFirstLine) const
{
    if (headersInFirstLine)
        return SourceKey(headerText, position, true);
    if (dbColumn *target = matchedColumn(position))
        return target->colLocalName;
    return QStringLiteral("Column [%1]").arg(position);
}

QList<ImportColumnMatcher::MapEntry> ImportColumnMatcher::ImportMapWrites() const
{
    QList<MapEntry> writes;
    for (int i = 0; i < m_matches.size(); ++i) {
        const QString &key = m_sourceKeys.at(i);
        if (!CanBeMapKey(key))
            continue;
        // An unmatched column is written with an empty value, so that the next Rebuild skips it
        // again and does not match it by its heading.
        writes.append({key, m_matches.at(i) ? m_matches.at(i)->colDBname : QString()});
    }
    return writes;
}
