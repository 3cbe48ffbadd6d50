/*
 * Keeps the ticked keys in one set, m_selection, and draws the boxes from it. A click on an option
 * or on "Select All" edits the set and then calls refresh(), which sets the boxes again from the
 * set. The set changes while the dialog is open and Cancel does not restore it, so callers should
 * look at the result code before they use selectedKeys().
 */
#include "features/sheet_kit/widgets/recovery_checklist_dialog.h"

#include "features/sheet_kit/recovery_look.h"
#include "features/sheet_kit/widgets/recovery_dialog_support.h"

#include <QCheckBox>
#include <QFrame>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

RecoveryChecklistDialog::RecoveryChecklistDialog(const RecoveryChecklistOptions &options,
                                                 const QStringList &ticked, const QString &title,
                                                 QWidget *parent)
    : QDialog(parent), m_options(options), m_selection(ticked.cbegin(), ticked.cend())
{
    using namespace recovery_look;
    setObjectName(QStringLiteral("recoveryChecklist"));
    const recovery_dialogs::Frame frame =
        recovery_dialogs::buildFrame(this, title, nullptr, checklistWidth);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *list = new QWidget;
    QVBoxLayout *rows = columnLayout(list, 0);

    m_all = new QCheckBox(QStringLiteral("Select All"), list);
    m_all->setObjectName(QStringLiteral("checklistSelectAll"));
    setRole(m_all, "checklistAll");
    m_all->setTristate(true);
    m_all->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    // clicked fires for the user's clicks but not for setChecked() or setCheckState(), so
    // refresh() can set the boxes without calling these handlers again.
    connect(m_all, &QCheckBox::clicked, this, &RecoveryChecklistDialog::toggleAll);
    rows->addWidget(m_all);

    rows->addWidget(divider("divider", list));

    for (int i = 0; i < m_options.size(); ++i) {
        const QString key = m_options.at(i).first;
        auto *box = new QCheckBox(plainButtonText(m_options.at(i).second), list);
        box->setObjectName(QStringLiteral("checklistOption_") + key);
        setRole(box, "checklistOption");
        box->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        // The key is captured by value because the handler outlives this loop pass.
        connect(box, &QCheckBox::clicked, this, [this, key](bool checked) {
            if (checked)
                m_selection.insert(key);
            else
                m_selection.remove(key);
            refresh();
        });
        rows->addWidget(box);
        // refresh() pairs boxes and options by index, so exactly one box is appended per option,
        // in option order.
        m_boxes.append(box);
    }
    rows->addStretch(1);
    // QScrollArea needs the widget's layout in place before setWidget(), which also takes
    // ownership of the parentless list.
    scroll->setWidget(list);
    frame.content->addWidget(scroll);

    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("checklistCancel"));
    cancel->setProperty(theme::variantProperty, QLatin1String(theme::variantText));
    // Push buttons in a QDialog are auto-default, so without this Enter could press Cancel.
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *done = new QPushButton(QStringLiteral("Done"), this);
    done->setObjectName(QStringLiteral("checklistDone"));
    done->setAutoDefault(false);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    frame.actions->addWidget(cancel);
    frame.actions->addWidget(done);
    refresh();
}

QStringList RecoveryChecklistDialog::selectedKeys() const
{
    // Walks the options because a QSet has no order. A ticked key that matches no option stays in
    // the set but is not returned.
    QStringList keys;
    for (const auto &option : m_options) {
        if (m_selection.contains(option.first))
            keys.append(option.first);
    }
    return keys;
}

// Ignores the state Qt gave the three-state box on the click. With 1 of 3 options ticked, all is
// false and the other two are added; the next click finds all three and removes them.
void RecoveryChecklistDialog::toggleAll()
{
    bool all = true;
    for (const auto &option : m_options)
        all = all && m_selection.contains(option.first);
    for (const auto &option : m_options) {
        if (all)
            m_selection.remove(option.first);
        else
            m_selection.insert(option.first);
    }
    refresh();
}

void RecoveryChecklistDialog::refresh()
{
    int ticked = 0;
    for (int i = 0; i < m_options.size(); ++i) {
        const bool on = m_selection.contains(m_options.at(i).first);
        m_boxes.at(i)->setChecked(on);
        ticked += on ? 1 : 0;
    }
    // Every one of no options counts as ticked.
    const Qt::CheckState state = ticked == m_options.size() ? Qt::Checked
                                 : ticked == 0              ? Qt::Unchecked
                                                            : Qt::PartiallyChecked;
    m_all->setCheckState(state);
}
