#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringView>

struct sqlite3;

// The order in which texts sort: by the rules of the user's language (ICU's), accented letters
// beside their base letters and the case of letters ignored; the Turkish rules (dotted and
// dotless i among them) under the Turkish character set. Both engines sort by it, and the
// indexes of text fields carry it, so that a sorted page reads an index.
//
// On the local database file the order is kept as data: the sort key of a text (sortKey), whose
// bytes compare in the texts' order, is stored beside an indexed text field, so that the index
// that serves a sorted page is a plain one that every SQLite tool can check and write. The
// stamp of the rules (rulesStamp) is recorded with the keys: keys made under other rules are
// made again. A statement may also sort by the collation QVSORT_<language>_<version> of this
// program (the slower way, where no current key serves the sort); the schema never names it.
// On the server it is the server's own ICU collation of the language ("de-x-icu"), applied to
// the lower-cased text.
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
    // Makes every collation QVSORT_... known to an SQLite connection, each registered with the
    // rules of its language when a statement first names it, and the function qv_sortkey(text)
    // (the sort key of a text under the rules of now, NULL for NULL). False with the reason
    // when the engine refuses.
    static bool install(sqlite3 *connection, QString *error);
    // The sort key of a text under the rules texts sort by now: bytes that compare byte by byte
    // (the shorter first where one begins the other) as the texts compare, equal where the
    // texts are equal but for case. Never empty (the key of "" has bytes too).
    static QByteArray sortKey(QStringView text);
    // True when an index ordered by the collation of that name (as SQLite names it) keeps its
    // order under this program: a built-in collation, the program's case folding, or a
    // collation of the language whose rules this program's ICU has in the same version.
    static bool keepsOrderOf(const QString &collation);
    // The rules sort keys are made under now: the language, the version of its rules and ICU's
    // version ("de 99780000 ICU 72.1"); keys recorded under another stamp are made again.
    static QString rulesStamp();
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
