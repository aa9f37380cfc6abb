/*
 * Wraps a QSaveFile so that the first failed write settles the outcome. Calls run open(), then
 * writeLine() per record, then commit() or cancel(). The methods share m_error: once set, it makes
 * writeLine() and commit() refuse until open() clears it.
 */
#include "exchange/DelimitedFileWriter.h"

#include "exchange/DelimitedRecordWriter.h"

#include <QSaveFile>

DelimitedFileWriter::DelimitedFileWriter(const QString &path, const QString &fieldSeparator)
    : m_path(path), m_fieldSeparator(fieldSeparator)
{
}

DelimitedFileWriter::~DelimitedFileWriter()
{
    cancel();
}

// Leaves m_file set, so after a failed write the error text is what stops later calls.
void DelimitedFileWriter::fail()
{
    m_error = QStringLiteral("Could not write to file\n%1").arg(m_path);
    if (m_file)
        m_file->cancelWriting();
}

bool DelimitedFileWriter::open()
{
    m_error.clear();
    m_file = std::make_unique<QSaveFile>(m_path);
    if (!m_file->open(QIODevice::WriteOnly)) {
        fail();
        m_file.reset();
        return false;
    }
    const QByteArray mark = DelimitedRecordWriter::FileSignature();
    if (m_file->write(mark) != mark.size()) {
        fail();
        return false;
    }
    return true;
}

bool DelimitedFileWriter::writeLine(const QStringList &fields)
{
    if (!m_file || !m_error.isEmpty())
        return false;
    const QByteArray bytes = DelimitedRecordWriter::FormatLine(fields, m_fieldSeparator).toUtf8();
    // A partial write counts as a failure too, not just -1.
    if (m_file->write(bytes) != bytes.size()) {
        fail();
        return false;
    }
    return true;
}

int DelimitedFileWriter::commit()
{
    if (!m_file || !m_error.isEmpty())
        return -1;
    const bool written = m_file->commit();
    // Released on either outcome, so a second commit() returns -1 without changing the error text.
    m_file.reset();
    if (!written) {
        m_error = QStringLiteral("Could not write to file\n%1").arg(m_path);
        return -1;
    }
    return 1;
}

void DelimitedFileWriter::cancel()
{
    if (m_file) {
        m_file->cancelWriting();
        m_file.reset();
    }
}
