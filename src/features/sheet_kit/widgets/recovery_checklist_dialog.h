#pragma once

#include "features/sheet_kit/widgets/recovery_form_widgets.h"

#include <QDialog>
#include <QSet>

class QCheckBox;

// The checklist dialog: a "Select All" row with a three-state box, then one box per option.
// "Done" accepts, "Cancel" (or closing) rejects.
class RecoveryChecklistDialog : public QDialog
{
    Q_OBJECT
public:
    RecoveryChecklistDialog(const RecoveryChecklistOptions &options, const QStringList &ticked,
                            const QString &title, QWidget *parent = nullptr);

    // The option keys in the selection, in option order.
    QStringList selectedKeys() const;

private:
    void toggleAll();
    void refresh();

    RecoveryChecklistOptions m_options;
    QSet<QString> m_selection;
    QCheckBox *m_all = nullptr;
    QList<QCheckBox *> m_boxes;
};
