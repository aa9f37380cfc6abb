/*
 * Builds the tree of a template document in memory and turns it into the bytes of its file.
 * appendChild hands back the new element, which is then filled in place, with attributes set in
 * the order the file is to show them. TemplateWriter walks the finished tree depth first and
 * appends to one string, which is encoded as UTF-8 only at the end.
 */
#include "templates/TemplateElement.h"

void TemplateElement::setAttribute(const QString &attributeName, const QString &value)
{
    for (auto &attribute : m_attributes) {
        if (attribute.first == attributeName) {
            attribute.second = value;
            return;
        }
    }
    m_attributes.append({attributeName, value});
}

void TemplateElement::setAttribute(const QString &attributeName, qint64 value)
{
    setAttribute(attributeName, QString::number(value));
}

QString TemplateElement::attribute(const QString &attributeName) const
{
    for (const auto &attribute : m_attributes) {
        if (attribute.first == attributeName)
            return attribute.second;
    }
    return QString();
}

bool TemplateElement::hasAttribute(const QString &attributeName) const
{
    for (const auto &attribute : m_attributes) {
        if (attribute.first == attributeName)
            return true;
    }
    return false;
}

TemplateElement &TemplateElement::appendChild(const QString &childName)
{
    // Each child is a heap object of its own, so the returned reference stays valid when later
    // appends make the vector move its pointers. It ends when removeLastChild drops that child or
    // this element is destroyed.
    m_children.push_back(std::make_unique<TemplateElement>(childName));
    return *m_children.back();
}

void TemplateElement::removeLastChild()
{
    // pop_back on an empty vector is undefined behaviour, so a call without children does nothing.
    if (!m_children.empty())
        m_children.pop_back();
}

QByteArray TemplateWriter::write(const TemplateElement &root)
{
    QString out = QStringLiteral("<?xml version='1.0'?>\r\n");
    writeElement(root, 0, out);
    return out.toUtf8();
}

QString TemplateWriter::escapeAttribute(const QString &value)
{
    QString escaped;
    escaped.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
        case u'&': escaped += QLatin1String("&amp;"); break;
        case u'<': escaped += QLatin1String("&lt;"); break;
        case u'>': escaped += QLatin1String("&gt;"); break;
        case u'"': escaped += QLatin1String("&quot;"); break;
        // An XML parser turns a raw CR, LF or tab inside an attribute value into a space; only a
        // character reference brings the character back.
        case u'\r': escaped += QLatin1String("&#13;"); break;
        case u'\n': escaped += QLatin1String("&#10;"); break;
        case u'\t': escaped += QLatin1String("&#9;"); break;
        default: escaped += c;
        }
    }
    return escaped;
}

void TemplateWriter::writeElement(const TemplateElement &element, int depth, QString &out)
{
    out += QString(depth, QLatin1Char('\t'));
    out += QLatin1Char('<') + element.name();
    for (const auto &attribute : element.attributes())
        out += QLatin1Char(' ') + attribute.first + QLatin1String("=\"") + escapeAttribute(attribute.second)
               + QLatin1Char('"');
    // The closing tag below repeats the indentation because the children end their own lines; this
    // short form needs none.
    if (element.childCount() == 0) {
        out += QLatin1String("/>\r\n");
        return;
    }
    out += QLatin1String(">\r\n");
    for (int i = 0; i < element.childCount(); ++i)
        writeElement(element.child(i), depth + 1, out);
    out += QString(depth, QLatin1Char('\t')) + QLatin1String("</") + element.name() + QLatin1String(">\r\n");
}
