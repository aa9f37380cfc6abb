#pragma once

#include "common/PromptInterface.h"

#include <QDialog>

class QCheckBox;

// The application error dialog: what failed (error, procedure, line, description, version,
// system and the procedure stack), a choice between ignoring the error and terminating the
// application, and whether an anonymous bug report is sent.
class frmErrorReport : public QDialog
{
    Q_OBJECT

public:
    // Lays the dialog out from an error-report request: its title, message, the two button
    // captions, the default button (ibrCustom1 or ibrCustom2), the check box caption and state,
    // and the details in the context map ("stack", "error", "proc", "line", "desc",
    // "version", "os").
    explicit frmErrorReport(const PromptRequest &request, QWidget *parent = nullptr);

    // Shows the dialog modally. result ibrCustom1 (ignore and continue) or ibrCustom2
    // (terminate); closing the window counts as ignoring. checked: the check box.
    PromptAnswer Fire();

    void reject() override;

private:
    int m_result = ibrCustom1;
    QCheckBox *m_chkReport = nullptr;
};
