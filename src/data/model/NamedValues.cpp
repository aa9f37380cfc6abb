/*
 * Turns a stored identifier into its display text by the field's dataType, and hands back
 * unchanged what has no such text.
 */
#include "data/model/NamedValues.h"

#include "common/NumberHelpers.h"
#include "schema/dbColumn.h"
#include "users/UserLookup.h"
#include "users/dbUser.h"

namespace {

QString optionText(const dbColumn *field, const QString &t)
{
    // The field can be nullptr when a computed field's path ends on none; the text is then empty.
    return field ? field->GetOptionNameFromOptionID(LeadingWholeNumber(t)) : QString();
}

QString userName(const QString &t)
{
    const dbUser *user = GetUserByID(LeadingWholeNumber(t), true);
    return user ? user->realName : QString();
}

} // namespace

QString NamedValueText(const dbColumn *field, const QString &t, NamedValueReader reader)
{
    if (!field)
        return t;
    switch (field->dataType) {
    case 30:
        return optionText(field, t);
    case 35:
        return userName(t);
    case 16:
        // A Row reader stops here and keeps the raw value: for a copied option 12 it returns "12",
        // where Cursor returns the option's text.
        if (reader != NamedValueReader::Cursor || field->optMathTask != 3)
            return t;
        if (field->optMathDataType == 30)
            return optionText(field->GetMathXrefDataColumn(), t);
        if (field->optMathDataType == 35)
            return userName(t);
        return t;
    default:
        return t;
    }
}
