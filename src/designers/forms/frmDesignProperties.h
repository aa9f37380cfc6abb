#pragma once

#include "designers/forms/DesignPropertiesRules.h"

#include <QDialog>
#include <QHash>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class QWidget;
class dbDesObject;
class dbPrintSection;

// The properties dialog of one design object, shared by the record-form and report designers:
// only the rows of the object's kind, stacked from the top; OK writes them into the object in
// memory (all or nothing), Cancel leaves it. The rules are DesignPropertiesRules.
// returnValue: 0 at load and after a close from the title bar, 1 after OK, -2 after Cancel.
class frmDesignProperties : public QDialog
{
    Q_OBJECT

public:
    // displayType: that of the object's field (field placements and report fields), else 0.
    frmDesignProperties(dbDesObject *object, int dataType, int displayType, QWidget *owner = nullptr);
    // The field facts taken from the object's own field.
    explicit frmDesignProperties(dbDesObject *object, QWidget *owner = nullptr);

    dbPrintSection *targetPrSection = nullptr;
    dbDesObject *targetDesignObject = nullptr;
    int returnValue = 0;

    // The controls of the page, by their names, for tests.
    QWidget *control(const QString &name) const { return m_controls.value(name); }
    QList<DesignPropertiesRules::RowPlacement> rows() const { return m_rows; }
    int fontSize() const { return m_values.fontSize; }

    // The buttons' commands.
    void Save();
    void Cancel();
    void PickColour(QPushButton *swatch);
    void PickFont();

private:
    void build(int dataType, int displayType);
    void ArrangeControlsForObject();
    void PlaceControlRow(QLabel *label, QWidget *control, int offset, bool colonCaption);
    void LoadObjectProperties();
    DesignPropertiesRules::Values valuesFromControls() const;
    void RefreshFontCaption();
    void RefreshTransparencyState();
    void stepBorder(bool up);
    static void setSwatch(QPushButton *swatch, int colourNumber);
    static int swatchColour(const QPushButton *swatch);

    DesignPropertiesRules::Values m_values;
    QList<DesignPropertiesRules::RowPlacement> m_rows;
    int m_kind = 0;
    int m_nextRowTop = DesignPropertiesRules::kFirstRowTop;
    QHash<QString, QWidget *> m_controls;
    QHash<QWidget *, QLabel *> m_labels;
    QTabWidget *m_ssTabStrip = nullptr;
    QWidget *m_fraStyle = nullptr;
    QLineEdit *m_txtBorderWidth = nullptr;
    QToolButton *m_updownUp = nullptr;
    QToolButton *m_updownDown = nullptr;
    QPushButton *m_cmdPickForeColor = nullptr;
    QCheckBox *m_chcIsTransparent = nullptr;
    QPushButton *m_cmdPickBackColor = nullptr;
    QPushButton *m_cmdPickTextColor = nullptr;
    QPushButton *m_cmdPickFont = nullptr;
    QLineEdit *m_txtTextContent = nullptr;
    QComboBox *m_cmbAlignment = nullptr;
    QCheckBox *m_chcMultiline = nullptr;
    QCheckBox *m_chcShowFieldLabel = nullptr;
    QCheckBox *m_chcAutoExpandRight = nullptr;
    QCheckBox *m_chcAutoExpandDown = nullptr;
    QPushButton *m_cmdSave = nullptr;
    QPushButton *m_cmdCancel = nullptr;
    bool m_settingWidth = false;
};
