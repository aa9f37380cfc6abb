#include "ui/frmInputBox.h"

#include "common/PromptInterface.h"
#include "common/TextMeasure.h"
#include "common/Trace.h"
#include "ui/GuiPrompt.h"
#include "ui/ImageStore.h"
#include "ui/ShownText.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <algorithm>

namespace {

enum : int {
    procSetCustomButtons = 3101,
    procInitMessageBox = 3102,
    procInitTextInput = 3103,
    procInitSingleSelect = 3104,
    procInitOptionList = 3105,
    procInitXrefList = 3106,
    procInitDateFormat = 3107,
    procFire = 3108,
    procDisplayDescription = 3109
};

struct ModeHooks {
    frmInputBox::DataSource source;
    frmInputBox::Formatter formatter;
};

ModeHooks &optionListHooks() { static ModeHooks hooks; return hooks; }
ModeHooks &recordPickerHooks() { static ModeHooks hooks; return hooks; }
ModeHooks &dateFormatHooks() { static ModeHooks hooks; return hooks; }
frmInputBox::RecordPickerEditorMaker &recordPickerEditorMaker()
{
    static frmInputBox::RecordPickerEditorMaker maker;
    return maker;
}

QList<InputChoice> rowsFrom(const ModeHooks &hooks, const QVariant &context)
{
    QList<InputChoice> rows = hooks.source ? hooks.source(context) : QList<InputChoice>();
    if (hooks.formatter) {
        for (InputChoice &row : rows)
            row.text = hooks.formatter(row.text, context);
    }
    return rows;
}

constexpr int twipsPerPixel = 15;
const QDate sampleDate(2002, 4, 1);

QPixmap messageIcon(int msgType, const QStyle *style)
{
    const char *names[] = {"info", "warning", "critical", "question-right"};
    const QStyle::StandardPixmap standard[] = {QStyle::SP_MessageBoxInformation,
                                               QStyle::SP_MessageBoxWarning,
                                               QStyle::SP_MessageBoxCritical,
                                               QStyle::SP_MessageBoxQuestion};
    const int kind = (msgType >= 1 && msgType <= 3) ? msgType : 0;
    const QPixmap stored = imgIconStore32px().image(QLatin1String(names[kind]));
    if (!stored.isNull())
        return stored;
    return style->standardIcon(standard[kind]).pixmap(32, 32);
}

} // namespace

void frmInputBox::setOptionListHooks(DataSource source, Formatter formatter)
{
    optionListHooks() = {std::move(source), std::move(formatter)};
}

void frmInputBox::setRecordPickerHooks(DataSource source, Formatter formatter)
{
    recordPickerHooks() = {std::move(source), std::move(formatter)};
}

void frmInputBox::setRecordPickerEditorMaker(RecordPickerEditorMaker maker)
{
    recordPickerEditorMaker() = std::move(maker);
}

void frmInputBox::setDateFormatHooks(DataSource source, Formatter formatter)
{
    dateFormatHooks() = {std::move(source), std::move(formatter)};
}

frmInputBox::frmInputBox(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmInputBox"));
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    m_customCaptions = {QString(), QString(), QString(), QString()};
}

frmInputBox::~frmInputBox() = default;

void frmInputBox::setCustomButtons(const QString &sButton1, const QString &sButton2,
                                   const QString &sButton3, const QString &sButton4)
{
    TraceProcedure(procSetCustomButtons);
    m_customCaptions = {sButton1, sButton2, sButton3, sButton4};
}

void frmInputBox::displayDescription(const QString &text)
{
    TraceProcedure(procDisplayDescription);
    m_description = text;
}

void frmInputBox::setConfirmChecked(bool checked)
{
    m_confirmChecked = checked;
    if (m_chkConfirm)
        m_chkConfirm->setChecked(checked);
}

void frmInputBox::resetLayout()
{
    qDeleteAll(findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
    delete layout();
    m_layout = nullptr;
    m_buttonRow = nullptr;
    m_chkConfirm = nullptr;
    m_txtInput = nullptr;
    m_cboChoice = nullptr;
    m_lstRecords = nullptr;
    m_picker = RecordPickerEditor();
    m_txtFilter = nullptr;
    m_lblSample = nullptr;
    m_cmdOK = nullptr;
    m_result = ibrCancel;
    m_value = QVariant();
}

void frmInputBox::prepareFrame(const QString &title)
{
    resetLayout();
    m_title = title;
    setWindowTitle(ShownText::title(title));
    m_layout = new QVBoxLayout(this);
    m_layout->setSizeConstraint(QLayout::SetFixedSize);
    if (!m_description.isEmpty()) {
        auto *description = ShownText::newLabel(m_description, this);
        description->setObjectName(QStringLiteral("lblDescription"));
        description->setWordWrap(true);
        m_layout->addWidget(description);
    }
}

QPushButton *frmInputBox::addButton(const QString &caption, int code, const QString &objectName)
{
    if (!m_buttonRow) {
        m_buttonRow = new QHBoxLayout;
        m_buttonRow->addStretch(1);
        m_layout->addLayout(m_buttonRow);
    }
    auto *button = new QPushButton(caption, this);
    button->setObjectName(objectName);
    button->setAutoDefault(false);
    button->setMinimumWidth(80);
    m_buttonRow->addWidget(button);
    connect(button, &QPushButton::clicked, this, [this, code] { buttonPressed(code); });
    return button;
}

void frmInputBox::addOkCancel()
{
    m_cmdOK = addButton(QStringLiteral("OK"), ibrOk, QStringLiteral("cmdOK"));
    m_cmdOK->setDefault(true);
    addButton(QStringLiteral("Cancel"), ibrCancel, QStringLiteral("cmdCancel"));
}

void frmInputBox::applyWidth(int contentPixels, double formFactor)
{
    const QMargins margins = m_layout->contentsMargins();
    const int width = qRound((contentPixels + margins.left() + margins.right()) * (formFactor > 0 ? formFactor : 1.0));
    m_layout->setSizeConstraint(QLayout::SetDefaultConstraint);
    setFixedWidth(width);
}

void frmInputBox::initializeForMessageBox(const QString &sMessage, const QString &sFormTitle, int msgType,
                                          int buttonSet, int defaultButton, const QString &sConfirm)
{
    TraceProcedure(procInitMessageBox);
    prepareFrame(sFormTitle);
    m_mode = Mode::MessageBox;
    m_text = sMessage;
    m_msgType = msgType;
    m_buttonSet = buttonSet;
    m_defaultButton = (defaultButton == 0 && buttonSet == 0) ? int(ibrOk) : defaultButton;
    m_confirm = sConfirm;

    auto *row = new QHBoxLayout;
    auto *icon = ShownText::newLabel(this);
    icon->setObjectName(QStringLiteral("imgIcon"));
    icon->setPixmap(messageIcon(msgType, style()));
    icon->setAlignment(Qt::AlignTop);
    row->addWidget(icon);
    auto *message = ShownText::newLabel(sMessage, this);
    message->setObjectName(QStringLiteral("lblMessage"));
    message->setWordWrap(true);
    // As wide as the longest line of the text, within bounds: a message of a few long lines
    // keeps its own line breaks instead of leaving a word alone on a wrapped line.
    message->setMinimumWidth(qMin(600, qMax(200, qRound(GetTextWidth(sMessage, message->font(), 3)) + 10)));
    row->addWidget(message, 1);
    m_layout->addLayout(row);

    if (!sConfirm.isEmpty()) {
        m_chkConfirm = new QCheckBox(sConfirm, this);
        m_chkConfirm->setObjectName(QStringLiteral("chkConfirm"));
        m_chkConfirm->setChecked(m_confirmChecked);
        m_layout->addWidget(m_chkConfirm);
    }

    QList<QPushButton *> shown;
    switch (buttonSet) {
    case 1:
        shown << addButton(QStringLiteral("OK"), ibrOk, QStringLiteral("cmdOK"))
              << addButton(QStringLiteral("Cancel"), ibrCancel, QStringLiteral("cmdCancel"));
        break;
    case 2:
        shown << addButton(QStringLiteral("Yes"), ibrYes, QStringLiteral("cmdYes"))
              << addButton(QStringLiteral("No"), ibrNo, QStringLiteral("cmdNo"));
        break;
    case 3:
        shown << addButton(QStringLiteral("Yes"), ibrYes, QStringLiteral("cmdYes"))
              << addButton(QStringLiteral("No"), ibrNo, QStringLiteral("cmdNo"))
              << addButton(QStringLiteral("Cancel"), ibrCancel, QStringLiteral("cmdCancel"));
        break;
    case 4:
        shown << addButton(QStringLiteral("Retry"), ibrRetry, QStringLiteral("cmdRetry"))
              << addButton(QStringLiteral("Cancel"), ibrCancel, QStringLiteral("cmdCancel"));
        break;
    case 5: {
        // Every custom button is as wide as the widest caption plus 300 twips.
        double widest = 0;
        for (const QString &caption : std::as_const(m_customCaptions)) {
            QString shownText = caption;
            shownText.replace(QLatin1String("&&"), QLatin1String("&"));
            widest = qMax(widest, GetTextWidth(shownText, font(), 1));
        }
        const int width = qRound((widest + 300) / twipsPerPixel);
        for (int i = 0; i < 4; ++i) {
            if (m_customCaptions.at(i).isEmpty())
                continue;
            QPushButton *button = addButton(m_customCaptions.at(i), ibrCustom1 + i,
                                            QStringLiteral("cmdCustom%1").arg(i + 1));
            button->setMinimumWidth(0);
            button->setFixedWidth(qMax(width, button->sizeHint().width()));
            shown << button;
        }
        break;
    }
    default:
        shown << addButton(QStringLiteral("OK"), ibrOk, QStringLiteral("cmdOK"));
        break;
    }
    // The default button is the one whose result code was asked for; a code no shown
    // button has gives none.
    const QHash<int, QString> names = {{ibrOk, QStringLiteral("cmdOK")}, {ibrCancel, QStringLiteral("cmdCancel")},
                                       {ibrYes, QStringLiteral("cmdYes")}, {ibrNo, QStringLiteral("cmdNo")},
                                       {ibrRetry, QStringLiteral("cmdRetry")}, {ibrCustom1, QStringLiteral("cmdCustom1")},
                                       {ibrCustom2, QStringLiteral("cmdCustom2")}, {ibrCustom3, QStringLiteral("cmdCustom3")},
                                       {ibrCustom4, QStringLiteral("cmdCustom4")}};
    for (QPushButton *button : std::as_const(shown)) {
        const bool isDefault = names.value(m_defaultButton) == button->objectName();
        button->setDefault(isDefault);
        if (isDefault)
            button->setFocus();
    }
}

void frmInputBox::initializeForTextInput(const QString &sFormTitle, const QString &sInputHeader,
                                         const QString &sInitialValue, int maxCharCount,
                                         int inputBoxWidth, double formFactor, bool bReqPassword)
{
    TraceProcedure(procInitTextInput);
    prepareFrame(sFormTitle);
    m_mode = Mode::TextInput;
    m_text = sInputHeader;
    m_initialText = sInitialValue;
    m_maxChars = maxCharCount;
    m_password = bReqPassword;

    auto *header = ShownText::newLabel(sInputHeader, this);
    header->setObjectName(QStringLiteral("lblHeader"));
    header->setWordWrap(true);
    m_layout->addWidget(header);
    m_txtInput = new QLineEdit(this);
    m_txtInput->setObjectName(QStringLiteral("txtInput"));
    if (maxCharCount > 0)
        m_txtInput->setMaxLength(maxCharCount);
    m_txtInput->setText(sInitialValue);
    m_txtInput->selectAll();
    m_layout->addWidget(m_txtInput);
    if (bReqPassword) {
        m_txtInput->setEchoMode(QLineEdit::Password);
        m_txtInput->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
        auto *show = new QCheckBox(QStringLiteral("Show characters"), this);
        show->setObjectName(QStringLiteral("chkShowCharacters"));
        connect(show, &QCheckBox::toggled, m_txtInput, [this](bool on) {
            m_txtInput->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password);
        });
        m_layout->addWidget(show);
    }
    addOkCancel();
    applyWidth(inputBoxWidth / twipsPerPixel, formFactor);
    m_txtInput->setFocus();
}

void frmInputBox::fillChoiceCombo(const QList<InputChoice> &rows, const QVariant &defaultKey)
{
    m_choices = rows;
    m_defaultKey = defaultKey;
    int selected = -1;
    for (int i = 0; i < rows.size(); ++i) {
        m_cboChoice->addItem(rows.at(i).text, rows.at(i).key);
        if (selected < 0 && defaultKey.isValid() && !defaultKey.isNull()
            && rows.at(i).key.toString() == defaultKey.toString())
            selected = i;
    }
    m_cboChoice->setCurrentIndex(selected);
}

void frmInputBox::initializeForSingleSelect(const QString &sFormTitle, const QString &sInputHeader,
                                            const QList<InputChoice> &source, const QVariant &defaultKey,
                                            int boxWidth, double formFactor)
{
    TraceProcedure(procInitSingleSelect);
    prepareFrame(sFormTitle);
    m_mode = Mode::SingleSelect;
    m_text = sInputHeader;
    auto *row = new QHBoxLayout;
    auto *header = ShownText::newLabel(sInputHeader, this);
    header->setObjectName(QStringLiteral("lblHeader"));
    row->addWidget(header);
    m_cboChoice = new QComboBox(this);
    m_cboChoice->setObjectName(QStringLiteral("cboChoice"));
    m_cboChoice->setFixedWidth(boxWidth / twipsPerPixel);
    row->addWidget(m_cboChoice, 1);
    m_layout->addLayout(row);
    fillChoiceCombo(source, defaultKey);
    addOkCancel();
    // As wide as label and list together, times the form factor.
    applyWidth(header->sizeHint().width() + row->spacing() + boxWidth / twipsPerPixel, formFactor);
    m_cboChoice->setFocus();
}

void frmInputBox::initializeForDBOptionList(const QString &sFormTitle, const QString &sInputHeader,
                                            const QVariant &field, int boxWidth, double formFactor)
{
    TraceProcedure(procInitOptionList);
    initializeForSingleSelect(sFormTitle, sInputHeader, rowsFrom(optionListHooks(), field), QVariant(),
                              boxWidth, formFactor);
    m_mode = Mode::OptionList;
    m_context = field;
}

void frmInputBox::fillRecordList()
{
    const QString filter = m_txtFilter->text().trimmed();
    m_lstRecords->clear();
    for (const InputChoice &row : std::as_const(m_choices)) {
        if (!filter.isEmpty() && !row.text.contains(filter, Qt::CaseInsensitive))
            continue;
        auto *item = new QListWidgetItem(row.text, m_lstRecords);
        item->setData(Qt::UserRole, row.key);
    }
}

void frmInputBox::initializeForDBXrefList(const QString &sFormTitle, const QString &sInputHeader,
                                          const QVariant &dbObject, int inputBoxWidth, double formFactor)
{
    TraceProcedure(procInitXrefList);
    prepareFrame(sFormTitle);
    m_mode = Mode::RecordPicker;
    m_text = sInputHeader;
    m_context = dbObject;
    auto *header = ShownText::newLabel(sInputHeader, this);
    header->setObjectName(QStringLiteral("lblHeader"));
    m_layout->addWidget(header);
    // Shown as a window: the installed picker control in place of the filter and the list.
    if (recordPickerEditorMaker() && GuiPrompt::isInstalled()) {
        m_picker = recordPickerEditorMaker()(this, dbObject, inputBoxWidth);
        if (m_picker.widget) {
            m_layout->addWidget(m_picker.widget);
            addOkCancel();
            applyWidth(inputBoxWidth / twipsPerPixel, formFactor);
            m_picker.widget->setFocus();
            return;
        }
    }
    m_choices = rowsFrom(recordPickerHooks(), dbObject);
    m_txtFilter = new QLineEdit(this);
    m_txtFilter->setObjectName(QStringLiteral("txtFilter"));
    m_txtFilter->setPlaceholderText(QStringLiteral("Search"));
    m_layout->addWidget(m_txtFilter);
    m_lstRecords = new QListWidget(this);
    m_lstRecords->setObjectName(QStringLiteral("lstRecords"));
    m_lstRecords->setFixedHeight(150);
    m_layout->addWidget(m_lstRecords);
    connect(m_txtFilter, &QLineEdit::textChanged, this, [this] { fillRecordList(); });
    connect(m_lstRecords, &QListWidget::itemDoubleClicked, this, [this] { buttonPressed(ibrOk); });
    fillRecordList();
    addOkCancel();
    applyWidth(inputBoxWidth / twipsPerPixel, formFactor);
    m_txtFilter->setFocus();
}

void frmInputBox::refreshDateSample()
{
    const QString pattern = m_cboChoice->currentText();
    const ModeHooks &hooks = dateFormatHooks();
    m_lblSample->setText(hooks.formatter && !pattern.isEmpty() ? hooks.formatter(sampleDate, pattern) : QString());
    m_cmdOK->setEnabled(!pattern.trimmed().isEmpty());
}

void frmInputBox::initializeForDateFormatSelect(const QString &sFormTitle, const QString &sInputHeader)
{
    TraceProcedure(procInitDateFormat);
    prepareFrame(sFormTitle.isEmpty() ? QStringLiteral("Date Format") : sFormTitle);
    m_mode = Mode::DateFormat;
    m_text = sInputHeader.isEmpty() ? QStringLiteral("Long date format:") : sInputHeader;
    auto *header = ShownText::newLabel(m_text, this);
    header->setObjectName(QStringLiteral("lblHeader"));
    m_layout->addWidget(header);
    m_cboChoice = new QComboBox(this);
    m_cboChoice->setObjectName(QStringLiteral("cboChoice"));
    m_cboChoice->setEditable(true);
    m_cboChoice->setInsertPolicy(QComboBox::NoInsert);
    const ModeHooks &hooks = dateFormatHooks();
    m_choices = hooks.source ? hooks.source(QVariant()) : QList<InputChoice>();
    for (const InputChoice &row : std::as_const(m_choices))
        m_cboChoice->addItem(row.text, row.key);
    m_cboChoice->setCurrentIndex(-1);
    m_cboChoice->setEditText(QString());
    m_layout->addWidget(m_cboChoice);
    auto *sampleRow = new QHBoxLayout;
    auto *sampleCaption = ShownText::newLabel(QStringLiteral("Sample:"), this);
    sampleRow->addWidget(sampleCaption);
    m_lblSample = ShownText::newLabel(this);
    m_lblSample->setObjectName(QStringLiteral("lblSample"));
    sampleRow->addWidget(m_lblSample, 1);
    m_layout->addLayout(sampleRow);
    addOkCancel();
    connect(m_cboChoice, &QComboBox::editTextChanged, this, [this] { refreshDateSample(); });
    refreshDateSample();
    applyWidth(2500 / twipsPerPixel, 1.4);
    m_cboChoice->setFocus();
}

bool frmInputBox::confirmInput()
{
    switch (m_mode) {
    case Mode::TextInput: {
        const QString text = m_keepBlanks ? m_txtInput->text() : m_txtInput->text().trimmed();
        m_result = text.isEmpty() ? ibrOkEmpty : ibrOkValue;
        m_value = text;
        return true;
    }
    case Mode::SingleSelect:
    case Mode::OptionList: {
        const int row = m_cboChoice->currentIndex();
        if (row < 0) {
            m_result = ibrOkEmpty;
            m_value = m_mode == Mode::OptionList ? QVariant(-1) : QVariant();
        } else {
            m_result = ibrOkValue;
            m_value = m_cboChoice->itemData(row);
        }
        return true;
    }
    case Mode::RecordPicker: {
        if (m_picker.widget) {
            const int chosen = m_picker.chosenRecordID ? m_picker.chosenRecordID() : 0;
            if (chosen <= 0)
                return false;   // OK does nothing until a record is chosen
            m_result = ibrOkValue;
            m_value = chosen;
            return true;
        }
        QListWidgetItem *item = m_lstRecords->currentItem();
        if (!item || !item->isSelected())
            return false;   // OK does nothing until a record is chosen
        m_result = ibrOkValue;
        m_value = item->data(Qt::UserRole);
        return true;
    }
    case Mode::DateFormat: {
        const QString pattern = m_cboChoice->currentText().trimmed();
        if (pattern.isEmpty())
            return false;
        m_result = ibrOkValue;
        m_value = pattern;
        return true;
    }
    default:
        return true;
    }
}

void frmInputBox::buttonPressed(int code)
{
    if (m_mode == Mode::MessageBox || code == ibrCancel) {
        m_result = code;
        m_value = QVariant();
    } else if (!confirmInput()) {
        return;
    }
    QDialog::done(QDialog::Accepted);
}

void frmInputBox::keyPressEvent(QKeyEvent *event)
{
    // Enter presses the button that has the focus, as Space does; elsewhere (a text box, a
    // list, the check box) it presses the default button, when the dialog has one.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (enter && modifiers == Qt::NoModifier) {
        auto *focused = qobject_cast<QPushButton *>(focusWidget());
        if (focused && focused->window() == this && focused->isVisible() && focused->isEnabled()) {
            focused->click();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

void frmInputBox::reject()
{
    m_result = ibrCancel;
    m_value = QVariant();
    QDialog::reject();
}

void frmInputBox::placeDialog(bool centerScreen)
{
    adjustSize();
    QWidget *active = QApplication::activeWindow();
    QRect area;
    if (!centerScreen && active && active != this && active->isVisible()) {
        area = active->frameGeometry();
    } else {
        const QScreen *screen = active ? active->screen() : QGuiApplication::primaryScreen();
        if (screen)
            area = screen->availableGeometry();
    }
    if (m_besideActive && !centerScreen && active && active != this && active->isVisible()) {
        const QScreen *screen = active->screen();
        move(placedBeside(active->frameGeometry(), frameGeometry().size(),
                          screen ? screen->availableGeometry() : QRect()));
        return;
    }
    if (area.isValid())
        move(area.center() - QPoint(width() / 2, height() / 2));
}

QPoint frmInputBox::placedBeside(const QRect &window, const QSize &box, const QRect &area)
{
    constexpr int gap = 8;
    const int centredX = window.center().x() - box.width() / 2;
    const int centredY = window.center().y() - box.height() / 2;
    const QList<QPoint> candidates = {
        {centredX, window.bottom() + 1 + gap},
        {centredX, window.top() - gap - box.height()},
        {window.right() + 1 + gap, centredY},
        {window.left() - gap - box.width(), centredY},
    };
    QPoint chosen(centredX, centredY);
    for (const QPoint &candidate : candidates) {
        const QRect placed(candidate, box);
        // Beside the window and on the screen, at least from top to bottom or left to right.
        const bool fits = !area.isValid()
                          || (candidate.y() == centredY ? placed.left() >= area.left() && placed.right() <= area.right()
                                                        : placed.top() >= area.top() && placed.bottom() <= area.bottom());
        if (fits) {
            chosen = candidate;
            break;
        }
    }
    if (area.isValid()) {
        chosen.setX(std::clamp(chosen.x(), area.left(), std::max(area.left(), area.right() + 1 - box.width())));
        chosen.setY(std::clamp(chosen.y(), area.top(), std::max(area.top(), area.bottom() + 1 - box.height())));
    }
    return chosen;
}

int frmInputBox::fireThroughPrompt(QVariant &returnValue, bool centerScreen)
{
    PromptRequest request;
    request.title = m_title;
    request.message = m_text;
    request.centerScreen = centerScreen;
    request.context = m_context;
    switch (m_mode) {
    case Mode::MessageBox:
        request.kind = PromptKind::MessageBox;
        request.msgType = m_msgType;
        request.buttonSet = m_buttonSet;
        request.defaultButton = m_defaultButton;
        if (m_buttonSet == 5) {
            for (const QString &caption : std::as_const(m_customCaptions))
                request.customButtons << caption;
        }
        request.checkBoxText = m_confirm;
        request.checkBoxValue = m_confirmChecked;
        request.besideActiveWindow = m_besideActive;
        break;
    case Mode::TextInput:
        request.kind = m_password ? PromptKind::PasswordInput : PromptKind::TextInput;
        request.defaultText = m_initialText;
        request.keepBlanks = m_keepBlanks;
        break;
    case Mode::SingleSelect:
    case Mode::OptionList:
    case Mode::RecordPicker:
        request.kind = m_mode == Mode::SingleSelect ? PromptKind::SingleChoice
                     : m_mode == Mode::OptionList   ? PromptKind::OptionList
                                                    : PromptKind::RecordPicker;
        for (int i = 0; i < m_choices.size(); ++i) {
            request.choices << m_choices.at(i).text;
            if (m_defaultKey.isValid() && m_choices.at(i).key.toString() == m_defaultKey.toString()
                && request.defaultChoice < 0)
                request.defaultChoice = i;
        }
        break;
    case Mode::DateFormat:
        request.kind = PromptKind::DateFormat;
        break;
    case Mode::None:
        return ibrBoxFailed;
    }

    const PromptAnswer answer = promptInterface().ask(request);
    const int result = answer.result;
    returnValue = QVariant();
    if (m_mode == Mode::MessageBox) {
        if (!m_confirm.isEmpty())
            returnValue = answer.checked;
    } else if (result == ibrOkValue) {
        if (m_mode == Mode::TextInput && m_keepBlanks)
            returnValue = answer.text;
        else if (m_mode == Mode::TextInput || m_mode == Mode::DateFormat)
            returnValue = answer.text.trimmed();
        else if (answer.value.isValid())
            returnValue = answer.value;
        else if (answer.choice >= 0 && answer.choice < m_choices.size())
            returnValue = m_choices.at(answer.choice).key;
    }
    return result;
}

int frmInputBox::Fire(QVariant &returnValue, bool centerScreen)
{
    TraceProcedure(procFire);
    int result = ibrBoxFailed;
    if (m_mode == Mode::None) {
        TraceProcedure(-procFire, 1, __LINE__, QStringLiteral("The dialog was not prepared."));
        return ibrBoxFailed;
    }
    if (!GuiPrompt::isInstalled()) {
        result = fireThroughPrompt(returnValue, centerScreen);
    } else {
        placeDialog(centerScreen);
        // The answer is taken when the dialog finishes: the dialog may be gone once the modal
        // loop returns (deleted on close, or with its window); then nothing of it is touched.
        QPointer<frmInputBox> self(this);
        QVariant value;
        result = ibrCancel;
        const QMetaObject::Connection taken = connect(this, &QDialog::finished, this, [this, &result, &value] {
            result = m_result;
            value = m_value;
            if (m_mode == Mode::MessageBox && m_chkConfirm)
                value = m_chkConfirm->isChecked();
        });
        QApplication::setOverrideCursor(Qt::ArrowCursor);
        exec();
        QApplication::restoreOverrideCursor();
        returnValue = value;
        if (!self)
            return result;
        disconnect(taken);
    }
    // Unload: the next use starts from a clean dialog.
    hide();
    resetLayout();
    m_mode = Mode::None;
    m_customCaptions = {QString(), QString(), QString(), QString()};
    m_description.clear();
    m_confirm.clear();
    m_confirmChecked = false;
    m_choices.clear();
    m_context = QVariant();
    m_defaultKey = QVariant();
    m_keepBlanks = false;
    return result;
}
