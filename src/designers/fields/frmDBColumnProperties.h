#pragma once

#include "ui/DialogRegistry.h"

#include <QDialog>
#include <QHash>

#include <memory>

class dataStore;
// An option item carried as the item data of a row of the option list.
Q_DECLARE_METATYPE(std::shared_ptr<dataStore>)

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QWidget;
class dbColumn;
class dbDesObject;
class dbTable;
class numericData;
class ucQuickTip;

// The field property dialog: creates a field of any data type on a catalog (task 4) or shows an
// existing field (task 6). The dialog keeps only the identifiers of its catalog and field and
// looks them up on every read. Its layout per data type, its description texts, its fixed lists
// and the paths of computed fields are the table rules of ColumnPropertiesRules; the dialog
// applies them whenever a choice changes (ArrangeForDataType). Values set from code raise the
// same change handling as a user's changes; the handlers that must not react while the dialog
// fills its own controls test bFillingControls. Form "frmDBColumnProperties".
class frmDBColumnProperties : public QDialog
{
    Q_OBJECT

public:
    explicit frmDBColumnProperties(QWidget *owner = nullptr);
    ~frmDBColumnProperties() override;

    // 4 create a field, 6 show an existing field; set before the dialog loads.
    int currentTask = 0;
    // The identifier of the field a creation made (0 until one is made).
    int retNewFieldID = 0;

    // The catalog of the field: kept as its identifier; reading looks it up (nullptr for none,
    // a missing identifier reported).
    void setTargetTable(const dbTable *table);
    dbTable *targetTable() const;
    void setTargetColumn(const dbColumn *column);
    dbColumn *targetColumn() const;
    int targetTableID() const { return m_targetTableID; }
    int targetColumnID() const { return m_targetColumnID; }

    // The load sequence; runs once, when the dialog is first shown or called here.
    void LoadDialog();
    bool isLoaded() const { return m_loaded; }
    // True once the dialog has unloaded itself (an abandoned relationship preset).
    bool isUnloaded() const { return m_unloaded; }

    // Presets a relationship of kind 3 to the partner catalog, locking type, kind and partner;
    // call after LoadDialog and before showing. Unloads the dialog when the partner is not a
    // user catalog.
    void InitiateCreateRelationShip(const dbTable *xRefTable);
    // Opens the help page of the dialog ("columnproperties").
    void cmdHelp_Click();

    // The registry's factory: reads "currentTask", "targetTable" (dbTable *) and "targetColumn"
    // (identifier), shows a fresh dialog modally over the owner, hands back "retNewFieldID".
    static DialogRegistry::Values openFromRegistry(QWidget *owner, bool modal, const DialogRegistry::Values &handed);

    // The readers of the current choices (0 when nothing is chosen).
    int SelectedDataType() const;
    int EffectiveColumnKind() const;
    int SelectedComputeTask() const;
    int ComputedResultDataType() const;
    int SelectedTextFilter() const;

    // Brings every governed control into line with the current choices.
    void ArrangeForDataType();

    // The settings taken from the controls: the 40-character option string of a scratch field,
    // the display settings of a placement, the text stored as the field's default.
    QString BuildFieldOptionString() const;
    void FillDesignObject(dbDesObject &placement) const;
    QString EncodeDefaultValue() const;
    // True when a setting is missing or invalid; the message of the last failing check has been
    // shown ("Missing/Invalid Settings").
    bool ValidateFieldSettings();
    // The build step of the chosen data type on the dialog's catalog: 1 created, else the
    // model's status, 0 when it stopped before the model. Sets retNewFieldID on success.
    int CreateFieldFromDialog();
    int CreateStandardField(dbTable *table);
    int CreateOptionListField(dbTable *table);
    // A relationship: the pair of fields of the chosen kind between the catalog and the partner,
    // with the data menus of the kind, in one transaction.
    int CreateRelationshipField(dbTable *table);
    // Writes the settings of the shown field the dialog lets the user change, reloads the model
    // and recalculates a computed field whose formula changed: 1 written, else the model's
    // status (nothing changed).
    int UpdateFieldFromDialog(dbColumn &field, dbTable &table);

    // The commands.
    void cmdCreateNewUserColumn_Click();
    void cmdUpdateToDBandExit_Click();
    void cmdRecalculate_Click();
    void cmdAddOption_Click();
    void cmdDeleteOption_Click();
    void cmdDeleteAllOptions_Click();
    void cmdImportOptions_Click();
    void cmdSaveOptionSettings_Click();
    void cmdMoveUp_Click();
    void cmdMoveDown_Click();
    void cmdSortOptionsAZ_Click();
    void cmdCreateAllReminders_Click();
    void cmdDeleteAllReminders_Click();
    void cmdCancel_Click();

    // A control by object name (indexed controls as "rdStorageMethod3"), for tests and callers.
    template <class T>
    T *control(const QString &name) const { return findChild<T *>(name); }
    // The up and down arrows of the decimal count.
    void stepDecimalCount(bool up);
    // The widest data path measured in this opening, in twips.
    int maxDataPathWidth() const { return m_maxDataPathWidth; }
    bool lowResWarningShown() const { return bLowResWarningShown; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Building (frmDBColumnPropertiesBuild.cpp).
    void buildControls();
    void buildHeader();
    void buildGeneralFrame();
    void buildNumberFrames();
    void buildDateFrame();
    void buildOptionFrame();
    void buildFileFrame();
    void buildRelationshipFrame();
    void buildHelpFrame();
    void buildButtons();
    void connectHandlers();
    void fillFixedLists();
    void setBalloons();
    void setToolTips();
    void FillSelectionCombos();

    // Layout and texts (frmDBColumnPropertiesLayout.cpp).
    void applyStates();
    void ApplyDescriptionTexts();
    void placeNumberDigits(int dataType);
    void arrangeReminders(int dataType);

    // Showing a field (frmDBColumnPropertiesLoad.cpp).
    void LoadFieldIntoDialog();
    void loadComputedSource(const dbColumn *field);
    void loadRelationship(const dbColumn *field);
    void loadFileSettings(const dbColumn *field);
    void LoadOptionItems(bool bKeepSelection);
    void LoadComputedDataPaths(dbTable *table);
    void dataPathChanged();
    void ProposeRelationshipTitles();
    void unloadSelf();
    // The whole number a stored default begins with (0 for none).
    static int ValDefault(const QString &text);

    // Handlers with decisions (frmDBColumnPropertiesHandlers.cpp).
    void dataTypeChanged();
    void relationshipKindChanged();
    void partnerChanged();
    void textFilterChanged();
    void lowResRule();
    void saveLowResToggled(bool checked);
    void reminderFeatureToggled(bool checked);
    void recurrenceChanged();
    void computeTaskChanged();
    void FormatDefaultNumber();
    void defaultValueEntered();
    void defaultValueTextChanged();
    void defaultValueLeft();
    void fixedDecimalsToggled(bool checked);
    void decimalCountChanged();
    void trimOnLeave(QLineEdit *box);
    bool IsTextFilterInUse() const;

    // Option items (frmDBColumnPropertiesOptions.cpp).
    QListWidget *optionList() const;
    void optionRowSelected(int row);
    int FindOptionItemIndex(const QString &text, int exceptIndex) const;
    int InsertOptionItem(const QString &text);
    void SaveOptionItems();
    void moveOptionRow(int step);
    void writeOptionDefault(int defaultID);
    // An import file's text: UTF-8 (byte-order mark dropped) when the bytes are valid UTF-8,
    // else the local code page. Its pieces at the first separator found (CR LF, LF, tab, ",",
    // ";"; `found` false when none), the text trimmed first; a piece cut to 100 characters,
    // without double quotation marks and surrounding blanks.
    static QString DecodeImportText(const QByteArray &bytes);
    static QStringList SplitImportText(const QString &text, bool *found);
    static QString CleanImportPiece(const QString &piece);

    // Creation helpers (frmDBColumnPropertiesCreate.cpp).
    QString settingsProblem() const;
    QString failedFieldName() const;
    // The critical "SQL Error" message of a field write that failed, opened by the lead text.
    void showWriteFailure(const QString &lead) const;
    void fillNumberMembers(dbDesObject &placement, bool withFixedDecimals) const;
    void fillNewFieldMembers(dbColumn &field, dbTable *table, int dataType) const;
    static int nextZorder(const dbTable *table);
    int selectedStorageMethod() const;
    // Saving (frmDBColumnPropertiesSave.cpp): a title as stored — trimmed, the field's own kept
    // when it equals the typed one but for case, else made unique within the catalog on request;
    // one side of a relationship's lookup field and "list with ID" from its shown controls.
    static QString savedTitle(const QString &typed, const dbColumn &field, const dbTable *catalog, bool makeUnique);
    void takeRelationshipSide(dbColumn &changed, const dbColumn &field, int side) const;

    int m_targetTableID = 0;
    int m_targetColumnID = 0;
    bool m_loaded = false;
    bool m_unloaded = false;
    bool bFillingControls = false;
    bool bLowResWarningShown = false;
    int m_maxDataPathWidth = 0;     // lMaxDataPathWidth
    std::unique_ptr<numericData> defaultNumber;

    QWidget *m_shpBG3 = nullptr;
};
