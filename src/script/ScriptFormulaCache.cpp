#include "script/ScriptFormulaCache.h"

#include "common/LocaleValues.h"
#include "script/ScriptNode.h"

std::shared_ptr<const ScriptNode> ScriptFormulaCache::find(const QString &expression)
{
    if (m_trees.isEmpty())
        return nullptr;
    if (m_dateSeparator != localeValues().localeDateSeparator) {
        m_trees.clear();
        m_characters = 0;
        return nullptr;
    }
    return m_trees.value(expression);
}

void ScriptFormulaCache::keep(const QString &expression, const std::shared_ptr<const ScriptNode> &tree)
{
    if (!tree || expression.size() > kMaxCharacters || m_trees.contains(expression))
        return;
    const QString &separator = localeValues().localeDateSeparator;
    if (m_trees.size() >= kMaxFormulas || m_characters + expression.size() > kMaxCharacters
        || m_dateSeparator != separator) {
        m_trees.clear();
        m_characters = 0;
    }
    m_dateSeparator = separator;
    m_trees.insert(expression, tree);
    m_characters += expression.size();
}
