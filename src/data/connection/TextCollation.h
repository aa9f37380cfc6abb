#pragma once

#include <QSet>
#include <QString>

struct sqlite3;

// The order in which texts sort: by the rules of the user's language (ICU's), accented letters
// beside their base letters and the case of letters ignored; the Turkish rules (dotted and
// dotless i among them) under the Turkish character set. Both engines sort by it, and the
// indexes of text fields carry it, so that a sorted page reads an index.
//
// On the local database file it is the collation QVSORT_<language>_<version> of this program,
// which other SQLite tools do not know: an index that declares it cannot be written or checked
// there. The name holds the rules' language and ICU's version of them, so that an index built
// under other rules is seen as such. On the server it is the server's own ICU collation of the
// language ("de-x-icu"), applied to the lower-cased text.
class TextCollation
{
public:
    // The language whose rules texts sort by, as ICU names the rules it has: "tr" under the
    // Turkish character set (162); otherwise the rules of the user's collation locale, where
    // every language without rules of its own (de, fr, en, ...) shares "root", the common order.
    // The Turkish language without the Turkish character set sorts by the common order, as its
    // texts then compare without Turkish casing.
    static QString language();
    // The collation of the local database file under which texts sort now.
    static QString localName();
    // The language of a local collation name ("" when the name is none of this program's).
    static QString languageOfLocalName(const QString &name);
    // Makes every collation QVSORT_... known to an SQLite connection: each is registered with the
    // rules of its language when a statement or an index first names it (an index built under
    // another language keeps its order). False with the reason when the engine refuses.
    static bool install(sqlite3 *connection, QString *error);
    // The server collation of the language among the ICU collations a server has:
    // "<language>-x-icu" ("und-x-icu" for the common order), else the common order's where the
    // server's ICU lacks the language, else "" (the server has no ICU collation: texts sort by
    // the database's own collation).
    static QString serverName(const QSet<QString> &available);
    // The server collation of the language itself: "<language>-x-icu", "und-x-icu" for the
    // common order.
    static QString languageServerName();
    // The server collation of the common order.
    static QString commonServerName() { return QStringLiteral("und-x-icu"); }
};
