#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

// One element of a template document as the export builds it: its name, its attributes in
// the order they were set, and its child elements in order. The document has no text
// content, so an element holds nothing else. Attribute order matters to the file format,
// which is why the export builds this tree rather than a DOM that reorders attributes.
class TemplateElement
{
public:
    explicit TemplateElement(QString name) : m_name(std::move(name)) {}
    TemplateElement(const TemplateElement &) = delete;
    TemplateElement &operator=(const TemplateElement &) = delete;

    const QString &name() const { return m_name; }
    // Sets an attribute: a new name goes to the end, a name already set keeps its place and
    // takes the new value.
    void setAttribute(const QString &attributeName, const QString &value);
    void setAttribute(const QString &attributeName, qint64 value);
    const QList<std::pair<QString, QString>> &attributes() const { return m_attributes; }
    // The value of an attribute; empty when it is not set.
    QString attribute(const QString &attributeName) const;
    bool hasAttribute(const QString &attributeName) const;

    // Appends a new child element and returns it (owned by this element).
    TemplateElement &appendChild(const QString &childName);
    // Removes the last child again (an element that turned out to be left out).
    void removeLastChild();
    int childCount() const { return int(m_children.size()); }
    const TemplateElement &child(int index) const { return *m_children.at(size_t(index)); }

private:
    QString m_name;
    QList<std::pair<QString, QString>> m_attributes;
    std::vector<std::unique_ptr<TemplateElement>> m_children;
};

// Writes a template document as its file holds it: the declaration <?xml version='1.0'?>,
// then one tag a line, each line indented by one tab a level of nesting (the root at none),
// lines ended by CR LF, the last line too. An element without children is one empty-element
// tag; any other element an opening tag, its children and a closing tag. In attribute values
// "&", "<", ">" and the double quote are written as references, and CR, LF and tab as
// character references, so that a reader gets every value back as it was. Encoded as UTF-8
// without a byte-order mark.
class TemplateWriter
{
public:
    static QByteArray write(const TemplateElement &root);
    // The attribute value as the file carries it between its double quotes.
    static QString escapeAttribute(const QString &value);

private:
    static void writeElement(const TemplateElement &element, int depth, QString &out);
};
