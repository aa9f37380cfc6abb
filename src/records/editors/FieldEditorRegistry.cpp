/*
 * Maps editor kinds to the functions that build their controls and answers nullptr where there is
 * none. makeEditorFor finds the kind of a field, and makeEditor looks up its maker and calls it.
 * The shared registry fills itself on first use and can be changed afterwards through
 * registerMaker.
 */
#include "records/editors/FieldEditorRegistry.h"

#include "common/Trace.h"
#include "records/editors/ucCheckBox.h"
#include "records/editors/ucDateBox.h"
#include "records/editors/ucFileBox.h"
#include "records/editors/ucOptionListBox.h"
#include "records/editors/ucTextGuided.h"
#include "records/editors/ucTextSimple.h"

namespace {

enum : int { procRegisterMaker = 14112, procMakeEditor = 14113 };

template <class Editor>
FieldEditorRegistry::Maker makerOf()
{
    return [](QWidget *parent) -> RecordFormItem * { return new Editor(parent); };
}

} // namespace

void FieldEditorRegistry::registerMaker(FieldEditorKind kind, const Maker &maker)
{
    TraceProcedure(procRegisterMaker);
    // Calling an empty std::function throws, so none is ever stored and a kind found in the hash
    // can be called.
    if (maker)
        m_makers.insert(int(kind), maker);
    else
        m_makers.remove(int(kind));
}

bool FieldEditorRegistry::hasMaker(FieldEditorKind kind) const
{
    // None is refused even if a maker was registered under it.
    return kind != FieldEditorKind::None && m_makers.contains(int(kind));
}

RecordFormItem *FieldEditorRegistry::makeEditor(FieldEditorKind kind, QWidget *parent) const
{
    TraceProcedure(procMakeEditor);
    if (!hasMaker(kind))
        return nullptr;
    return m_makers.value(int(kind))(parent);
}

RecordFormItem *FieldEditorRegistry::makeEditorFor(const dbColumn &field, QWidget *parent) const
{
    return makeEditor(FieldEditorKindFor(field), parent);
}

FieldEditorRegistry &fieldEditorRegistry()
{
    // The lambda runs once, at the first call. DataTable gets no maker here, so makeEditor answers
    // nullptr for it until one is registered.
    static FieldEditorRegistry registry = [] {
        FieldEditorRegistry r;
        r.registerMaker(FieldEditorKind::CheckBox, makerOf<ucCheckBox>());
        r.registerMaker(FieldEditorKind::OptionListBox, makerOf<ucOptionListBox>());
        r.registerMaker(FieldEditorKind::TextSimple, makerOf<ucTextSimple>());
        r.registerMaker(FieldEditorKind::TextGuided, makerOf<ucTextGuided>());
        r.registerMaker(FieldEditorKind::DateBox, makerOf<ucDateBox>());
        r.registerMaker(FieldEditorKind::FileBox, makerOf<ucFileBox>());
        return r;
    }();
    return registry;
}
