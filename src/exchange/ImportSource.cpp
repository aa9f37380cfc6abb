#include "exchange/ImportSource.h"

#include "common/MessageBox.h"
#include "common/MousePointer.h"
#include "common/PathHelpers.h"

#include <QFile>
#include <QFileInfo>

namespace {

constexpr int kindWorkbook = 1;
constexpr int firstPictureKind = 3;

int sourceKind(const QString &path)
{
    if (QFileInfo(path).suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0)
        return kindWorkbook;
    return GetFileKind(path);
}

} // namespace

QString ImportSource::GetSourceFileKind(const QString &path)
{
    return QString::number(sourceKind(path));
}

int ImportSource::LoadSourceSample(const Settings &settings)
{
    const int kind = sourceKind(settings.filePath);
    if (kind >= firstPictureKind) {
        m_text = DelimitedRecordReader();
        return 0;
    }
    if (kind == kindWorkbook)
        return ReadWorkbook(settings, true, nullptr);
    PushPopMousePointer(13);
    const int result = ReadDelimitedTextFile(settings, true, nullptr);
    PushPopMousePointer(-1);
    return result;
}

int ImportSource::LoadSourceData(const Settings &settings, ProgressReporter *progress)
{
    const int kind = sourceKind(settings.filePath);
    if (kind >= firstPictureKind) {
        m_text = DelimitedRecordReader();
        return 0;
    }
    if (kind == kindWorkbook)
        return ReadWorkbook(settings, false, progress);
    return ReadDelimitedTextFile(settings, false, progress);
}

int ImportSource::ReadDelimitedTextFile(const Settings &settings, bool sampleOnly, ProgressReporter *progress)
{
    m_text = DelimitedRecordReader();
    QFile file(settings.filePath);
    QByteArray bytes;
    bool readable = QFileInfo(settings.filePath).isFile() && file.open(QIODevice::ReadOnly);
    if (readable) {
        bytes = file.readAll();
        readable = file.error() == QFileDevice::NoError;
    }
    if (!readable) {
        ShowMessageBox(QStringLiteral("Could not read from file!"), 1, 0, QStringLiteral("File Access Error"));
        return -1;
    }
    const int result = m_text.read(DelimitedRecordReader::DecodeSourceBytes(bytes), settings.fieldSeparator,
                                   settings.lineSeparator, sampleOnly, progress);
    if (result == -1)
        ShowMessageBox(m_text.errorText(), 1, 0, QStringLiteral("Read Error"));
    return result;
}

int ImportSource::ReadWorkbook(const Settings &, bool, ProgressReporter *)
{
    // Workbooks are not read yet: they fail like an unreadable one.
    m_text = DelimitedRecordReader();
    ShowMessageBox(QStringLiteral("Could not read data from file!"), 2, 0, QStringLiteral("Error"));
    return -1;
}

QString ImportSource::GetSourceCellText(int rowIndex, int columnIndex) const
{
    return m_text.cellText(rowIndex, columnIndex);
}

int ImportSource::sourceRowCount() const
{
    return m_text.rowCount();
}

int ImportSource::sourceColumnCount() const
{
    return m_text.columnCount();
}

int ImportSource::sourceLineNumber(int rowIndex) const
{
    return m_text.lineNumber(rowIndex);
}
