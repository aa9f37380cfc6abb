/*
 * Carries values between parts of the program, copying a font from one target to another,
 * gathering text in a growing buffer and testing whether a record belongs to a selection. SaveFont
 * fills the font members that LoadFont later applies; AddData and GetData share one buffer.
 */
#include "data/model/dataStore.h"

#include "common/CollectionHelpers.h"
#include "common/Trace.h"
#include "data/model/FontTarget.h"

namespace {
enum : int {
    procSaveFont = 6311,
    procLoadFont = 6312,
    procAddData = 6313,
    procGetData = 6314,
    procCheckSelection = 6315
};

constexpr qsizetype firstBufferStep = 1000000;
constexpr qsizetype laterBufferStep = 10000000;

// True tells the caller to stop. The report carries the negated procedure number.
bool reportMissingTarget(const FontTarget *target, int procNo)
{
    if (target && target->available())
        return false;
    TraceProcedure(-procNo, 91, __LINE__, QStringLiteral("No object with a font given"));
    return true;
}
} // namespace

void dataStore::SaveFont(FontTarget *fontObject)
{
    TraceProcedure(procSaveFont);
    if (reportMissingTarget(fontObject, procSaveFont))
        return;
    const QFont font = fontObject->font();
    fontName = font.family();
    // A font set by its pixel size has no point size: 96 pixels make 72 points.
    fontSize = float(font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 0.75);
    fontBold = font.bold();
    fontItalic = font.italic();
    fontHeight = float(fontObject->textHeight(QStringLiteral("M")));
}

void dataStore::LoadFont(FontTarget *fontObject)
{
    TraceProcedure(procLoadFont);
    if (reportMissingTarget(fontObject, procLoadFont))
        return;
    // Starting from the target's own font keeps the attributes that are not stored here, such as
    // underline.
    QFont font = fontObject->font();
    if (!fontName.isEmpty())
        font.setFamily(fontName);
    if (fontSize > 0)
        font.setPointSizeF(fontSize);
    font.setBold(fontBold);
    font.setItalic(fontItalic);
    fontObject->setFont(font);
}

void dataStore::AddData(const QString &sInData)
{
    TraceProcedure(procAddData);
    const qsizetype need = sDataBuffer.size() + sInData.size();
    // An empty buffer given 10 characters reserves 1,000,010; once that is outgrown, each new
    // reserve adds 10,000,000 to the need.
    if (sDataBuffer.capacity() < need)
        sDataBuffer.reserve(need + (sDataBuffer.capacity() == 0 ? firstBufferStep : laterBufferStep));
    sDataBuffer += sInData;
}

QString dataStore::GetData() const
{
    TraceProcedure(procGetData);
    return sDataBuffer;
}

bool dataStore::CheckRecordInSelection(int lReqRecordID)
{
    TraceProcedure(procCheckSelection);
    if (dtScope != 15)
        return true;
    // Records 12 and 7 become "/12/7/". The slashes at both ends keep record 1 from matching
    // inside 12. An empty selection is not remembered, so the list is looked at again next time.
    if (sSelRecListText.isEmpty() && !dtSelRecList.isEmpty()) {
        QStringList ids;
        for (int id : std::as_const(dtSelRecList))
            ids << QString::number(id);
        sSelRecListText = QLatin1Char('/') + JoinItems(ids, QStringLiteral("/")) + QLatin1Char('/');
    }
    return sSelRecListText.contains(QLatin1Char('/') + QString::number(lReqRecordID) + QLatin1Char('/'));
}

void dataStore::Kill()
{
    // The fields themselves are not deleted.
    condColumn = nullptr;
    condCompColumn = nullptr;
    sortColumn = nullptr;
}
