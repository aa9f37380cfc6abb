#pragma once

#include <QHash>
#include <QString>

#include <memory>

struct ScriptNode;

// The parsed trees of the formulas an engine has evaluated, by formula text, kept from one
// evaluation to the next: a recalculation evaluates the same few formulas for every record. A
// tree depends on its text and, through its date literals, on the date separator only; the
// trees are dropped when the separator changes. Bounded by formulas and characters: a formula
// that would go beyond either starts the cache afresh.
class ScriptFormulaCache
{
public:
    static constexpr int kMaxFormulas = 256;
    static constexpr qint64 kMaxCharacters = 1 << 20;

    // The tree of a formula parsed before under the same date separator, or nullptr.
    std::shared_ptr<const ScriptNode> find(const QString &expression);
    // Keeps the tree of a formula.
    void keep(const QString &expression, const std::shared_ptr<const ScriptNode> &tree);
    int count() const { return int(m_trees.size()); }

private:
    QHash<QString, std::shared_ptr<const ScriptNode>> m_trees;
    qint64 m_characters = 0;
    QString m_dateSeparator;
};
