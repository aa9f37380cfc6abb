#pragma once

#include <QString>

// One value of an expression, with the subtypes a VBScript variant has. A Date holds the
// serial day number (days since 1899-12-30, the time as the fraction); Missing only ever stands
// for an argument left out of a call, and Object only for the literal Nothing.
class ScriptValue
{
public:
    enum class Type { Empty, Null, Boolean, Long, Double, Date, String, Missing, Object };

    ScriptValue() = default;
    static ScriptValue empty() { return ScriptValue(); }
    static ScriptValue null() { return ScriptValue(Type::Null); }
    static ScriptValue missing() { return ScriptValue(Type::Missing); }
    static ScriptValue nothing() { return ScriptValue(Type::Object); }
    static ScriptValue boolean(bool value);
    static ScriptValue longValue(qint32 value);
    static ScriptValue doubleValue(double value);
    static ScriptValue date(double serial);
    static ScriptValue string(const QString &value);

    Type type() const { return m_type; }
    bool isEmpty() const { return m_type == Type::Empty; }
    bool isNull() const { return m_type == Type::Null; }
    bool isMissing() const { return m_type == Type::Missing; }
    bool isString() const { return m_type == Type::String; }
    // Boolean, Long, Double or Date: a value that is a number without any conversion.
    bool isNumeric() const;

    bool boolValue() const { return m_bool; }
    qint32 longPart() const { return m_long; }
    // The number of a Boolean (-1 / 0), Long, Double or Date; 0 for any other subtype.
    double number() const;
    const QString &text() const { return m_text; }

    // VBScript's TypeName of the subtype ("Empty", "Null", "Boolean", "Long", "Double", ...).
    QString typeName() const;
    // VBScript's VarType code of the subtype.
    int varType() const;

private:
    explicit ScriptValue(Type type) : m_type(type) {}

    Type m_type = Type::Empty;
    bool m_bool = false;
    qint32 m_long = 0;
    double m_double = 0.0;
    QString m_text;
};
