#pragma once

#include <QString>
#include <QWidget>

class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;
class dbColumn;
class dbFilter;
class dbTable;
class dbView;

// One item of a view's filter tree in the filter editor: a logic container (one AND/OR button)
// or a condition (up to four field selectors through relationship fields, an operator and a
// value). The host sets the public variables, calls initializeFilterItem and, for a stored
// condition, setFilterContent; it reads the condition back with getFilterContent. The rules
// live in FilterConditionRules; the row writes nothing and follows the focus with its colours
// (focusEntered tells the host). Positions are twips: a condition uses the top 600 of its row.
class ucFilterItem : public QWidget
{
    Q_OBJECT

public:
    explicit ucFilterItem(QWidget *parent = nullptr);

    qint16 itemIndex = 0;
    qint16 parentItemIndex = 0;
    dbTable *hostTable = nullptr;     // the catalog on whose form the list is shown
    dbTable *targetTable = nullptr;   // the catalog whose records the view lists
    dbView *targetView = nullptr;
    bool isLogicalContainer = false;

    // The container's logic: 1 "AND", 2 "OR"; other values are kept and leave the caption.
    int logicVal() const { return m_logic; }
    void setLogicVal(int setType);
    // The field chosen at a level (1 to 4); an empty field (identifier 0) when none, for
    // "<<CURRENT ITEM>>" or when it is not loaded.
    dbColumn *selectedColumn(int iComboIndex) const;
    // The stored form of the condition; false when it is incomplete.
    bool getFilterContent(int &retColID1, int &retColID2, int &retColID3, int &retColID4, int &retCompType,
                          QString &retValue) const;
    // Shows a stored condition.
    void setFilterContent(const dbFilter *filterItem);
    // Prepares the row once the public variables are set: the button of a container, the first
    // field selector of a condition.
    void initializeFilterItem();

    // The parts, for the host and for tests.
    QPushButton *logicButton() const { return m_cmdLogic; }
    QComboBox *columnList(int level) const;
    QComboBox *compList() const { return m_cmbCompList; }
    QComboBox *optionValue() const { return m_cmbOptionValue; }
    QLineEdit *valueText() const { return m_txtValue; }
    int currentLevel() const { return m_currentLevel; }
    bool hasFocusColour() const { return m_focused; }
    // The row's background: the light yellow with a border of the row in use, else plain.
    void setFocusColour(bool focused);

signals:
    // The focus entered the row (or one of its parts).
    void focusEntered(ucFilterItem *row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void columnSelected(int level);
    void operatorSelected();
    void FillNextColumnLevel(dbTable *catalog);
    void FillOperatorList(const dbColumn *column);
    void FillValueChoices(const dbColumn *column);
    void placeTwips(QWidget *part, int left, int top, int width, int height = -1);
    int twipsLeft(const QWidget *part) const;
    int twipsWidth(const QWidget *part) const;
    int twipsTop(const QWidget *part) const;
    int textWidthTwips(const QComboBox *combo) const;

    int m_logic = 0;
    int m_currentLevel = 0;
    bool m_focused = false;
    QString m_tags[5];
    QPushButton *m_cmdLogic = nullptr;
    QComboBox *m_cmbColumnList[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
    QComboBox *m_cmbCompList = nullptr;
    QComboBox *m_cmbOptionValue = nullptr;
    QLineEdit *m_txtValue = nullptr;
    QFrame *m_framCont = nullptr;
};
