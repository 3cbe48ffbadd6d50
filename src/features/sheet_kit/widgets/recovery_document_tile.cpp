/*
 * Draws a document tile from one Params value. The constructor and setParams() both store the
 * parameters and call rebuild(), which replaces the whole inner widget instead of updating its
 * parts. statusOf() derives the status from the same parameters, for the head of the tile as well
 * as for statusText(). Only the footer lives through a rebuild, since it is a child of the tile
 * and not of the inner widget.
 */
#include "features/sheet_kit/widgets/recovery_document_tile.h"

#include "core/theme/icons.h"
#include "core/widgets/elided_label.h"
#include "features/sheet_kit/recovery_look.h"
#include "features/sheet_kit/widgets/recovery_file_box.h"
#include "features/sheet_kit/widgets/recovery_file_parts.h"
#include "features/sheet_kit/widgets/recovery_form_widgets.h"
#include "features/sheet_kit/widgets/recovery_tint_box.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace recovery_look;
using recovery_file_parts::plainFileName;

namespace {

// Callers append to the row and replace the object name with their own; the role stays. They cast
// box->layout() to QHBoxLayout, so the layout type here must not change alone.
QFrame *fileRow(QWidget *parent)
{
    auto *box = new QFrame(parent);
    box->setObjectName(QStringLiteral("tileFileBox"));
    setRole(box, "tileFileBox");
    box->setMinimumHeight(fileBoxMinHeight);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(cardGap, 4, 4, 4);
    row->setSpacing(wrapSpacing);
    row->addWidget(iconLabel(QStringLiteral("attach_file"), color(slate), fileIcon, box));
    return box;
}

} // namespace

// The first match wins: prepared, then anything waiting for upload, then a stored file, then
// nothing. A pickedName that is set but empty counts as not picked.
RecoveryDocumentTile::Status RecoveryDocumentTile::statusOf(const Params &p)
{
    const bool picked = p.pickedName && !p.pickedName->isEmpty();
    const bool stored = !p.storedName.isEmpty();
    bool pendingExtra = false;
    for (const RecoveryTileFile &file : p.extraFiles)
        pendingExtra = pendingExtra || !file.saved;

    Status s;
    // Tests whether the optional is set, not its text: an empty name still means prepared and just
    // leaves out "by".
    if (p.preparedBy) {
        s = {StatusKind::Prepared,
             p.preparedBy->isEmpty() ? QStringLiteral("To be prepared")
                                     : QStringLiteral("To be prepared by ") + *p.preparedBy,
             color(statusViolet), QStringLiteral("edit_note")};
        return s; // a prepared document has no files to count
    }
    if (picked || pendingExtra)
        s = {StatusKind::Ready, QStringLiteral("Ready to upload"), color(brandBlue),
             QStringLiteral("upload_file")};
    else if (stored)
        s = {StatusKind::OnFile, QStringLiteral("On file"), color(statusGreen),
             QStringLiteral("task")};
    else
        s = {StatusKind::NotUploaded, QStringLiteral("Not uploaded"), color(statusAmber),
             QStringLiteral("description")};
    // A picked file stands in for the stored one, so the two count once. Picked, stored and two
    // extra files give 1 + 2 = 3, shown as "Ready to upload · 3 files"; a single file gets no
    // count.
    const qsizetype count = p.extraFiles.size() + ((picked || stored) ? 1 : 0);
    if (count > 1)
        s.text += QStringLiteral(" · ") + QString::number(count) + QStringLiteral(" files");
    return s;
}

RecoveryDocumentTile::RecoveryDocumentTile(Params params, QWidget *footer, QWidget *parent)
    : QFrame(parent), m_params(std::move(params)), m_footer(footer)
{
    recovery_look::apply(this);
    setObjectName(QStringLiteral("documentTile"));
    setRole(this, "documentTile");
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(tilePadding, tilePadding, tilePadding, tilePadding);
    m_column->setSpacing(cardGap);
    // Parented to the tile and not to m_inner, so that replacing m_inner leaves the footer alone.
    if (m_footer)
        m_footer->setParent(this);
    rebuild();
}

// Replaces the whole set and merges nothing: a handler or file left out of the new params is gone
// from the tile.
void RecoveryDocumentTile::setParams(Params params)
{
    m_params = std::move(params);
    rebuild();
}

// Worked out from the parameters and not read from the label, which may show the text cut short.
QString RecoveryDocumentTile::statusText() const
{
    return statusOf(m_params).text;
}

void RecoveryDocumentTile::rebuild()
{
    // Taken out of the column first and added again at the end, so it lands below the new inner
    // widget.
    if (m_footer)
        m_column->removeWidget(m_footer);
    // m_inner is still null on the first build.
    retire(m_inner);
    m_inner = new QWidget(this);
    m_column->insertWidget(0, m_inner);
    QVBoxLayout *column = columnLayout(m_inner, fileGap);

    const Params &p = m_params;
    const Status status = statusOf(p);
    const bool prepared = status.kind == StatusKind::Prepared;
    const QString picked = p.pickedName ? plainFileName(*p.pickedName) : QString();
    const QString stored = plainFileName(p.storedName);
    const bool hasPicked = !picked.isEmpty();
    const bool hasStored = !stored.isEmpty();

    // Head: tinted icon, title over the status line.
    auto *head = new QHBoxLayout;
    head->setSpacing(actionsBelowGap);
    auto *mark = new RecoveryTintBox(status.icon, status.color, statusTint, tileIconBox, tileIcon,
                                     tileRadius - 2, m_inner);
    head->addWidget(mark, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel *title = label(p.title, "tileTitle", "tileTitle", m_inner);
    title->setWordWrap(true);
    // Room for two lines: with a line spacing of 18 px the limit is 2 * 18 + 2 = 38 px. A longer
    // title is clipped there.
    title->setMaximumHeight(2 * title->fontMetrics().lineSpacing() + 2);
    texts->addWidget(title);
    auto *statusRow = new QHBoxLayout;
    statusRow->setSpacing(wrapSpacing);
    // With no icon and a radius of half its size, the tint box becomes a round dot in the status
    // colour.
    statusRow->addWidget(
        new RecoveryTintBox(QString(), status.color, 1.0, dotSize, 0, dotSize / 2, m_inner));
    auto *statusLabel = new ElidedLabel(status.text, m_inner);
    statusLabel->setObjectName(QStringLiteral("tileStatus"));
    setRole(statusLabel, "tileStatus");
    QPalette pal = statusLabel->palette();
    pal.setColor(QPalette::WindowText, status.color);
    statusLabel->setPalette(pal);
    statusRow->addWidget(statusLabel, 1);
    texts->addLayout(statusRow);
    head->addLayout(texts, 1);
    column->addLayout(head);

    // A prepared document shows only its head and footer, even if the parameters name files.
    if (!prepared) {
        column->addSpacing(wrapSpacing - fileGap);
        QFrame *box = fileRow(m_inner);
        box->setObjectName(QStringLiteral("tileMainFile"));
        auto *row = static_cast<QHBoxLayout *>(box->layout());
        // The picked file hides the stored name, as it is the one that would replace it. It is
        // plain text, while a stored file is a link.
        if (hasPicked) {
            auto *name = new ElidedLabel(picked, box);
            name->setObjectName(QStringLiteral("fileName"));
            setRole(name, "fileName");
            row->addWidget(name, 1);
        } else if (hasStored) {
            row->addWidget(
                recovery_file_parts::fileLink(stored, QStringLiteral("Open "), p.onOpenStored, box),
                1, Qt::AlignLeft | Qt::AlignVCenter);
        } else {
            QLabel *none =
                label(QStringLiteral("No file chosen"), "fileNoneLight", "fileNone", box);
            row->addWidget(none, 1);
        }
        if (hasPicked)
            row->addWidget(
                recovery_file_parts::removeButton(p.onRemovePicked, p.enabled, box, viewIcon));
        // A locked stored file gets a lock in place of the button, also while a picked file is
        // shown. storedLocked has no effect without a stored name.
        if (hasStored && p.storedLocked) {
            row->addWidget(new RecoverySavedLock(box));
        } else {
            auto *pick = new QPushButton(
                hasPicked || hasStored ? QStringLiteral("Replace") : QStringLiteral("Upload"), box);
            pick->setObjectName(QStringLiteral("tilePick"));
            recovery_form_widgets::recoveryCompactButton(pick);
            pick->setEnabled(p.enabled && p.onPick);
            // Calling an empty std::function throws, so it is connected only when set. connect()
            // keeps its own copy, which does not depend on m_params staying the same.
            if (p.onPick)
                connect(pick, &QPushButton::clicked, pick, p.onPick);
            row->addWidget(pick);
        }
        column->addWidget(box);

        for (const RecoveryTileFile &file : p.extraFiles) {
            QFrame *extra = fileRow(m_inner);
            extra->setObjectName(QStringLiteral("tileExtraFile"));
            auto *extraRow = static_cast<QHBoxLayout *>(extra->layout());
            const QString name = plainFileName(file.name);
            if (file.saved) {
                extraRow->addWidget(recovery_file_parts::fileLink(name, QStringLiteral("Open "),
                                                                  file.onOpen, extra),
                                    1, Qt::AlignLeft | Qt::AlignVCenter);
            } else {
                auto *plain = new ElidedLabel(name, extra);
                plain->setObjectName(QStringLiteral("fileName"));
                setRole(plain, "fileName");
                extraRow->addWidget(plain, 1);
            }
            // A remove handler takes precedence over the lock. A saved file without one shows the
            // lock; an unsaved file without one shows neither.
            if (file.onRemove)
                extraRow->addWidget(
                    recovery_file_parts::removeButton(file.onRemove, p.enabled, extra, viewIcon));
            else if (file.saved)
                extraRow->addWidget(new RecoverySavedLock(extra));
            column->addWidget(extra);
        }

        // Offered once the main file is picked or stored; extra files alone do not bring it up.
        if (hasPicked || hasStored) {
            auto *more = new QPushButton(QStringLiteral("Add more files"), m_inner);
            more->setObjectName(QStringLiteral("tileAddMore"));
            recovery_form_widgets::recoveryCompactButton(more);
            more->setIcon(icons::icon(QStringLiteral("add"), color(brandBlue), viewIcon));
            more->setEnabled(p.enabled && p.onAddMore);
            if (p.onAddMore)
                connect(more, &QPushButton::clicked, more, p.onAddMore);
            column->addWidget(more, 0, Qt::AlignLeft);
        }
    }

    // The rule belongs to the inner widget and is made anew each time, while the footer goes into
    // the outer column.
    if (m_footer) {
        column->addWidget(divider("divider", m_inner));
        m_column->addWidget(m_footer);
    }
    m_inner->show(); // built after the tile was shown
}
