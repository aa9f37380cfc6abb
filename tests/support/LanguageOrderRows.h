#pragma once

#include <QString>
#include <QStringList>
#include <QTest>

// The rows of a test of an alphabetical list under the languages that order letters their own
// way: the columns "locale", "names" (in the order given) and "sorted" (as the list must show
// them). French puts accented capitals beside their base letters; Turkish, without its
// character set, takes the common order of dotted and dotless i.
inline void addLanguageOrderRows()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("sorted");
    QTest::newRow("fr") << QStringLiteral("fr_FR")
                        << QStringList{QStringLiteral("Nom"), QStringLiteral("Âge"), QStringLiteral("zone"),
                                       QStringLiteral("Échéance"), QStringLiteral("adresse")}
                        << QStringList{QStringLiteral("adresse"), QStringLiteral("Âge"), QStringLiteral("Échéance"),
                                       QStringLiteral("Nom"), QStringLiteral("zone")};
    QTest::newRow("tr") << QStringLiteral("tr_TR")
                        << QStringList{QStringLiteral("İl"), QStringLiteral("Işık"), QStringLiteral("Çeşit"),
                                       QStringLiteral("Cadde"), QStringLiteral("ışın")}
                        << QStringList{QStringLiteral("Cadde"), QStringLiteral("Çeşit"), QStringLiteral("Işık"),
                                       QStringLiteral("ışın"), QStringLiteral("İl")};
}
