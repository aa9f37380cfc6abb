#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QSaveFile;

// Streams a delimited record file (DelimitedRecordWriter's line format, UTF-8 after its mark)
// into a temporary file beside the target that replaces the target only on commit: a cancel,
// a failed write or a writer dropped without commit leaves an existing file as it was.
class DelimitedFileWriter
{
public:
    DelimitedFileWriter(const QString &path, const QString &fieldSeparator);
    ~DelimitedFileWriter();

    // Starts the file with its mark; false when it cannot be written (errorText() says so).
    bool open();
    // Appends one line; false once a write failed.
    bool writeLine(const QStringList &fields);
    // Replaces the target with what was written: 1 written, -1 failed.
    int commit();
    // Drops what was written.
    void cancel();
    // "Could not write to file" and the path after a failure; "" otherwise.
    QString errorText() const { return m_error; }

private:
    void fail();

    QString m_path;
    QString m_fieldSeparator;
    std::unique_ptr<QSaveFile> m_file;
    QString m_error;
};
