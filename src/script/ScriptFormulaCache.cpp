/*
 * Stores parsed formula trees by their text and numbers the evaluations, so that a tree already
 * charged for can be told from one merely kept.
 */
#include "script/ScriptFormulaCache.h"

#include "common/LocaleValues.h"
#include "script/ScriptNode.h"

quint64 ScriptFormulaCache::startEvaluation()
{
    const QString &separator = localeValues().localeDateSeparator;
    if (m_trees.size() >= kMaxFormulas || m_characters >= kMaxCharacters || m_dateSeparator != separator) {
        m_trees.clear();
        m_characters = 0;
        m_dateSeparator = separator;
    }
    // The first number is 1, so the initial chargedIn of 0 matches no started evaluation.
    return ++m_evaluation;
}

ScriptFormulaCache::Kept *ScriptFormulaCache::find(const QString &expression)
{
    const auto it = m_trees.find(expression);
    return it == m_trees.end() ? nullptr : &it.value();
}

ScriptFormulaCache::Kept *ScriptFormulaCache::keep(const QString &expression, const std::shared_ptr<const ScriptNode> &tree)
{
    // A new text gets an entry with a null tree, which shows that its characters are not counted
    // yet; replacing a tree does not count them twice.
    Kept &kept = m_trees[expression];
    if (!kept.tree)
        m_characters += expression.size();
    kept.tree = tree;
    return &kept;
}
