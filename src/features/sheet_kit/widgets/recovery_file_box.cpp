/*
 * Builds the file slots from parameter structs instead of updating widgets in place. The box and
 * the list store their parameters, install an outer layout and then call rebuild(); setParams()
 * swaps the parameters and rebuilds again, so what is shown follows from m_params alone. Names go
 * through plainFileName first, and the box judges whether it holds a file by the cleaned name.
 * Clicks run the callbacks from the parameters and change no state here, so a new file appears
 * only once the owner calls setParams().
 */
#include "features/sheet_kit/widgets/recovery_file_box.h"

#include "core/theme/icons.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/flow_layout.h"
#include "features/sheet_kit/recovery_look.h"
#include "features/sheet_kit/widgets/recovery_file_parts.h"
#include "features/sheet_kit/widgets/recovery_form_widgets.h"
#include "features/sheet_kit/widgets/recovery_tap_area.h"
#include "core/widgets/layout_clear.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

using namespace recovery_look;
using recovery_file_parts::plainFileName;

using recovery_look::retire;

// ---- Saved lock

RecoverySavedLock::RecoverySavedLock(QWidget *parent) : QWidget(parent)
{
    recovery_look::apply(this);
    setObjectName(QStringLiteral("savedLock"));
    setToolTip(QStringLiteral("Saved -- it cannot be replaced or removed"));
    QHBoxLayout *row = rowLayout(this, 4);
    row->addWidget(iconLabel(QStringLiteral("lock"), color(slate), lockIcon, this));
    QLabel *word = label(QStringLiteral("Saved"), "savedLockText", "savedLockText", this);
    row->addWidget(word);
}

// ---- File box

RecoveryFileBox::RecoveryFileBox(Params params, QWidget *parent)
    : QFrame(parent), m_params(std::move(params))
{
    recovery_look::apply(this);
    setObjectName(QStringLiteral("fileBox"));
    // A QFrame is none of the input classes that take a placeholder, so this gives the box only
    // the look of a kit field.
    recovery_form_widgets::recoveryInput().apply(this);
    setProperty("recoveryFileBox", true);
    // rebuild() adds its inner widget to layout(), so this row has to exist first.
    rowLayout(this);
    rebuild();
}

// Replaces the whole set, callbacks included: a field left at its default clears the earlier
// value. To change one field, edit a copy of params() and pass that.
void RecoveryFileBox::setParams(Params params)
{
    m_params = std::move(params);
    rebuild();
}

// Uses the same order as the name part of rebuild(), and the two must stay in step. A picked name
// of only spaces cleans to empty, so a stored "id.pdf" is shown instead.
QString RecoveryFileBox::shownName() const
{
    const QString picked = plainFileName(m_params.pickedName);
    if (!picked.isEmpty())
        return picked;
    const QString stored = plainFileName(m_params.storedName);
    return stored.isEmpty() ? QStringLiteral("No file chosen") : stored;
}

// Puts everything into a fresh m_inner, so the outer layout survives each redraw. On the first
// call m_inner is still null.
void RecoveryFileBox::rebuild()
{
    retire(m_inner);
    m_inner = new QWidget(this);
    layout()->addWidget(m_inner);
    QHBoxLayout *row = rowLayout(m_inner, wrapSpacing);

    const Params &p = m_params;
    const QString picked = plainFileName(p.pickedName);
    const QString stored = plainFileName(p.storedName);
    const bool hasPicked = !picked.isEmpty();
    const bool hasStored = !stored.isEmpty();

    row->addWidget(iconLabel(QStringLiteral("attach_file"), color(slate), fileIcon, m_inner));
    if (hasPicked) {
        auto *name = new ElidedLabel(picked, m_inner);
        name->setObjectName(QStringLiteral("fileName"));
        setRole(name, "fileName");
        // The stretch gives the name the free width and keeps the buttons at the right end.
        row->addWidget(name, 1);
    } else if (hasStored) {
        QAbstractButton *link =
            recovery_file_parts::fileLink(stored, QStringLiteral("Open "), p.onOpenStored, m_inner);
        // With an alignment the link keeps its own width inside the stretched cell, so the empty
        // space beside it is not clickable.
        row->addWidget(link, 1, Qt::AlignLeft | Qt::AlignVCenter);
    } else {
        QLabel *none = label(QStringLiteral("No file chosen"), "fileNone", "fileNone", m_inner);
        row->addWidget(none, 1);
    }

    // View never depends on enabled.
    std::function<void()> view;
    if (hasPicked && p.onViewPicked)
        view = p.onViewPicked;
    else if (hasStored && p.onOpenStored)
        view = p.onOpenStored;
    if (view) {
        auto *eye = new QToolButton(m_inner);
        eye->setObjectName(QStringLiteral("fileView"));
        setRole(eye, "iconButton");
        eye->setToolTip(QStringLiteral("View"));
        eye->setIcon(icons::icon(QStringLiteral("visibility"), color(brandBlue), viewIcon));
        eye->setIconSize(QSize(viewIcon, viewIcon));
        eye->setCursor(Qt::PointingHandCursor);
        // The connection holds its own copy of the function, so replacing m_params later does not
        // touch it.
        connect(eye, &QToolButton::clicked, eye, view);
        row->addWidget(eye);
    }
    if (hasPicked)
        row->addWidget(recovery_file_parts::removeButton(p.onRemove, p.enabled, m_inner, viewIcon));
    // The lock counts only together with a stored file: a locked slot with nothing stored still
    // offers "Choose".
    if (hasStored && p.locked) {
        row->addWidget(new RecoverySavedLock(m_inner));
    } else {
        auto *pick = new QPushButton(
            hasPicked || hasStored ? QStringLiteral("Change") : QStringLiteral("Choose"), m_inner);
        pick->setObjectName(QStringLiteral("filePick"));
        recovery_form_widgets::recoveryCompactButton(pick);
        pick->setIcon(icons::icon(QStringLiteral("upload_file"), color(brandBlue), viewIcon));
        pick->setEnabled(p.enabled && p.onPick);
        if (p.onPick)
            connect(pick, &QPushButton::clicked, pick, p.onPick);
        row->addWidget(pick);
    }
    m_inner->show(); // built after the box was shown
}

// ---- File strip

RecoveryFileList::RecoveryFileList(Params params, QWidget *parent)
    : QWidget(parent), m_params(std::move(params))
{
    recovery_look::apply(this);
    setObjectName(QStringLiteral("fileList"));
    auto *flow = new FlowLayout(this, fileGap, fileGap);
    flow->setContentsMargins(0, fileGap, 0, 0);
    rebuild();
}

void RecoveryFileList::setParams(Params params)
{
    m_params = std::move(params);
    rebuild();
}

// Fills the flow layout set by the constructor again from m_params, chips first and the add button
// last.
void RecoveryFileList::rebuild()
{
    QLayout *flow = layout();
    // A chip's click handler may call setParams() and land here while that chip is still emitting,
    // so the old widgets must not be deleted at once.
    clearLayout(flow, LayoutClear::HideAndDeleteLater);
    const Params &p = m_params;
    for (int i = 0; i < p.names.size(); ++i) {
        // A name that cleans to empty still gets its chip, which keeps chip positions equal to
        // positions in names.
        const QString name = plainFileName(p.names.at(i));
        auto *chip = new RecoveryTapArea(this);
        chip->setObjectName(QStringLiteral("fileChip"));
        setRole(chip, "fileChip");
        chip->setToolTip(plainTip(QStringLiteral("View ") + name));
        auto *row = new QHBoxLayout(chip);
        row->setContentsMargins(wrapSpacing, 2, 2, 2);
        row->setSpacing(4);
        row->addWidget(iconLabel(QStringLiteral("visibility"), color(brandBlue), chipIcon, chip));
        auto *text = new ElidedLabel(name, chip);
        text->setObjectName(QStringLiteral("fileChipName"));
        setRole(text, "fileChipName");
        text->setMaxTextWidth(chipMaxName);
        row->addWidget(text);
        // The index is fixed when the chip is built: with three names, the last chip calls
        // view(2). After the owner's list changes, setParams() has to follow, or the chips report
        // old positions.
        if (p.onView)
            connect(chip, &QAbstractButton::clicked, chip, [view = p.onView, i] { view(i); });
        else
            chip->setInert(true);
        // A disabled list has no close marks at all, while an enabled one without onRemove shows
        // them greyed out.
        if (p.enabled) {
            std::function<void()> remove;
            if (p.onRemove)
                remove = [cb = p.onRemove, i] { cb(i); };
            row->addWidget(recovery_file_parts::removeButton(remove, true, chip, chipIcon));
        }
        flow->addWidget(chip);
        chip->show();
    }
    // A set addLabel wins even when it is an empty string; the two defaults apply only when it
    // holds no value.
    const QString addText = p.addLabel          ? *p.addLabel
                            : p.names.isEmpty() ? QStringLiteral("Attach files")
                                                : QStringLiteral("Attach more");
    auto *add = new QPushButton(plainButtonText(addText), this);
    add->setObjectName(QStringLiteral("fileListAdd"));
    recovery_form_widgets::recoveryCompactButton(add);
    setRole(add, "fileListAdd");
    add->setIcon(icons::icon(QStringLiteral("attach_file"), color(brandBlue), chipIcon));
    add->setEnabled(p.enabled && p.onAdd);
    if (p.onAdd)
        connect(add, &QPushButton::clicked, add, p.onAdd);
    flow->addWidget(add);
    add->show();
    // Each rebuild makes a new button, so a pointer from addButton() must be fetched again after
    // setParams().
    m_add = add;
}
