#pragma once

#include <QHash>
#include <QString>

#include <memory>

struct ScriptNode;

// The parsed trees of the formulas an engine has evaluated, by formula text, kept from one
// evaluation to the next: a recalculation evaluates the same few formulas for every record.
// Each tree notes the evaluation that was last charged for it, so that every evaluation is
// charged for a formula once, as for its parse. A tree depends on its text and, through its
// date literals, on the date separator only: the trees are dropped when an evaluation starts
// under another separator. Bounded by formulas and characters: an evaluation that starts with
// either reached starts the cache afresh (within one evaluation its budget bounds what it adds).
class ScriptFormulaCache
{
public:
    static constexpr int kMaxFormulas = 256;
    static constexpr qint64 kMaxCharacters = 1 << 20;

    struct Kept {
        std::shared_ptr<const ScriptNode> tree;
        quint64 chargedIn = 0;  // the evaluation last charged for the formula
    };

    // A new evaluation (not a nested one): its number.
    quint64 startEvaluation();
    quint64 evaluation() const { return m_evaluation; }
    // The kept tree of a formula, or nullptr; valid until the next keep().
    Kept *find(const QString &expression);
    // Keeps the tree of a formula parsed now.
    Kept *keep(const QString &expression, const std::shared_ptr<const ScriptNode> &tree);
    int count() const { return int(m_trees.size()); }

private:
    QHash<QString, Kept> m_trees;
    qint64 m_characters = 0;
    QString m_dateSeparator;
    quint64 m_evaluation = 0;
};
