/*
 * Builds the values of an expression and tells their subtype and number. Each factory sets the
 * type and the one member that belongs to it; the other members keep their defaults, so text() of
 * a Long is an empty string and longPart() of a String is 0.
 */
#include "script/ScriptValue.h"

ScriptValue ScriptValue::boolean(bool value)
{
    ScriptValue v(Type::Boolean);
    v.m_bool = value;
    return v;
}

ScriptValue ScriptValue::longValue(qint32 value)
{
    ScriptValue v(Type::Long);
    v.m_long = value;
    return v;
}

ScriptValue ScriptValue::doubleValue(double value)
{
    ScriptValue v(Type::Double);
    v.m_double = value;
    return v;
}

ScriptValue ScriptValue::date(double serial)
{
    // Shares m_double with the Double subtype; only the type tells a date from a plain number.
    ScriptValue v(Type::Date);
    v.m_double = serial;
    return v;
}

ScriptValue ScriptValue::string(const QString &value)
{
    ScriptValue v(Type::String);
    v.m_text = value;
    return v;
}

bool ScriptValue::isNumeric() const
{
    return m_type == Type::Boolean || m_type == Type::Long || m_type == Type::Double
        || m_type == Type::Date;
}

double ScriptValue::number() const
{
    switch (m_type) {
    // True counts as -1, so True + True adds up to -2 when taken through this number.
    case Type::Boolean: return m_bool ? -1.0 : 0.0;
    case Type::Long: return m_long;
    case Type::Double:
    case Type::Date: return m_double;
    default: return 0.0;
    }
}

QString ScriptValue::typeName() const
{
    // There is no default case, so a compiler can warn when a new subtype is not handled here.
    switch (m_type) {
    case Type::Empty: return QStringLiteral("Empty");
    case Type::Null: return QStringLiteral("Null");
    case Type::Boolean: return QStringLiteral("Boolean");
    case Type::Long: return QStringLiteral("Long");
    case Type::Double: return QStringLiteral("Double");
    case Type::Date: return QStringLiteral("Date");
    case Type::String: return QStringLiteral("String");
    case Type::Missing: return QStringLiteral("Error");
    case Type::Object: return QStringLiteral("Nothing");
    }
    return QString();
}

int ScriptValue::varType() const
{
    switch (m_type) {
    case Type::Empty: return 0;
    case Type::Null: return 1;
    case Type::Long: return 3;
    case Type::Double: return 5;
    case Type::Date: return 7;
    case Type::String: return 8;
    case Type::Object: return 9;
    case Type::Missing: return 10;
    case Type::Boolean: return 11;
    }
    return 0;
}
