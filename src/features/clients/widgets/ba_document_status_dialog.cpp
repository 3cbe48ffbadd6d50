/*
 * Lets the user pick one of two document statuses and, for the partial one, tick missing documents
 * and write remarks. The tile and chip handlers mark the input guard dirty and then change
 * m_status or m_ticked, after which refresh() or rebuildChips() redraws the widgets from those two
 * fields. confirm() checks the input and fills m_result before it accepts, so statusResult() has
 * content only after a confirmed run. The coroutine at the end builds the dialog, waits for it and
 * returns that map, or nothing.
 */
#include "features/clients/widgets/ba_document_status_dialog.h"

#include "core/widgets/dialog_leave.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/retire_widget.h"
#include "core/widgets/wrapped_label.h"
#include "features/clients/models/ba_document_status.h"
#include "features/sheet_kit/widgets/recovery_dialog_support.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// These codes are the keys of m_tiles, the tail of the tiles' object names and the document_status
// value handed back, so a change here reaches the caller too.
const QString kFull = QStringLiteral("FULLY_COMPLETE");
const QString kPartial = QStringLiteral("PARTIALLY_COMPLETE");

// %1 stands twice in the chosen style, and the first arg() fills both the border and the text
// colour with it. The next three fill the background's channels, whose alpha of 20 out of 255
// leaves a faint tint.
QString statusTileStyle(bool chosen, const QColor &accent)
{
    if (!chosen)
        return QStringLiteral("QPushButton{text-align:left;padding:10px;border:1px solid #E0E0E0;"
                              "border-radius:8px;background:white;color:#212121;}");
    return QStringLiteral("QPushButton{text-align:left;padding:10px;border:1px solid %1;"
                          "border-radius:8px;background:rgba(%2,%3,%4,20);color:%1;}")
        .arg(accent.name())
        .arg(accent.red())
        .arg(accent.green())
        .arg(accent.blue());
}

} // namespace

BaDocumentStatusDialog::BaDocumentStatusDialog(const QVariantMap &initial,
                                               const QStringList &options, const QString &title,
                                               const QString &confirmLabel, QWidget *parent)
    : GuardedDialog<QDialog>(parent), m_options(options.isEmpty() ? defaultDocuments() : options)
{
    setObjectName(QStringLiteral("baDocumentStatusDialog"));
    const recovery_dialogs::Frame frame = recovery_dialogs::buildFrame(this, title, nullptr, 440);

    // With no stored status m_status stays empty: no tile starts chosen, and confirm() then asks
    // for one.
    const QString initialStatus = initial.value(QStringLiteral("document_status")).toString();
    if (!initialStatus.isEmpty())
        m_status = initialStatus;
    // A value that is not a list leaves nothing ticked. Repeated names are dropped, so COI, COI
    // gives one tick.
    const QVariant missing = initial.value(QStringLiteral("missing_documents"));
    if (missing.typeId() == QMetaType::QVariantList || missing.typeId() == QMetaType::QStringList) {
        for (const QVariant &m : missing.toList()) {
            const QString name = m.toString();
            if (!m_ticked.contains(name))
                m_ticked.append(name);
        }
    }

    for (const auto &[code, label, line] :
         {std::tuple{kFull, QStringLiteral("Fully Complete"),
                     QStringLiteral("All documents received and verified.")},
          std::tuple{kPartial, QStringLiteral("Partially Complete"),
                     QStringLiteral("Some documents are still pending.")}}) {
        auto *tile = new QPushButton(label + QLatin1Char('\n') + line, this);
        tile->setObjectName(QStringLiteral("status_") + code);
        tile->setCheckable(true);
        // The tuples end with the loop, so the click handler keeps its own copy of the code.
        const QString chosenCode = code;
        // The dirty mark is set here and not in chooseStatus(), so a choice made from code does
        // not count as the user's edit.
        connect(tile, &QPushButton::clicked, this, [this, chosenCode] {
            guardInputs()->markDirty();
            chooseStatus(chosenCode);
        });
        m_tiles.insert(code, tile);
        frame.content->addWidget(tile);
    }

    m_missingBlock = new QWidget(this);
    auto *missingColumn = new QVBoxLayout(m_missingBlock);
    missingColumn->setContentsMargins(0, 8, 0, 0);
    missingColumn->addWidget(new QLabel(QStringLiteral("Missing documents"), m_missingBlock));
    m_chipColumn = new QVBoxLayout;
    missingColumn->addLayout(m_chipColumn);
    m_remarks = new QPlainTextEdit(m_missingBlock);
    m_remarks->setObjectName(QStringLiteral("remarks"));
    m_remarks->setPlaceholderText(QStringLiteral("Anything else pending, or when it's expected"));
    // The stored remarks go in before textChanged is connected: the handler calls setError(),
    // which needs m_error, and that label is created further down.
    m_remarks->setPlainText(initial.value(QStringLiteral("document_remarks")).toString());
    // Room for three lines: a line spacing of 17 gives 17 * 3 + 16 = 67 pixels.
    m_remarks->setMaximumHeight(m_remarks->fontMetrics().lineSpacing() * 3 + 16);
    missingColumn->addWidget(new QLabel(QStringLiteral("Remarks"), m_missingBlock));
    missingColumn->addWidget(m_remarks);
    connect(m_remarks, &QPlainTextEdit::textChanged, this, [this] { setError({}); });
    frame.content->addWidget(m_missingBlock);

    m_error = wrappedLabel({}, QStringLiteral("color:#D32F2F;"), QStringLiteral("statusError"), this);
    m_error->hide();
    frame.content->addWidget(m_error);

    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("statusCancel"));
    auto *ok = new QPushButton(confirmLabel, this);
    ok->setObjectName(QStringLiteral("statusConfirm"));
    ok->setStyleSheet(QStringLiteral("QPushButton{background:#388E3C;color:white;padding:6px 16px;"
                                     "border-radius:6px;}"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok, &QPushButton::clicked, this, &BaDocumentStatusDialog::confirm);
    frame.actions->addWidget(cancel);
    frame.actions->addWidget(ok);

    // Both calls need the widgets built above: the chips go into m_chipColumn, and refresh() walks
    // m_tiles and may focus m_remarks.
    rebuildChips();
    refresh();
    guardInputs();
}

const QStringList &BaDocumentStatusDialog::defaultDocuments()
{
    static const QStringList docs{"Aadhaar Card", "PAN Card",       "Bank Proof",
                                  "Photograph",   "Address Proof",  "COI",
                                  "MOA",          "AOA",            "GST Certificate",
                                  "Partnership Deed", "Board Resolution", "Other"};
    return docs;
}

// isHidden() reports the label's own hidden flag, so the text can be read even while the dialog
// itself is not on screen.
QString BaDocumentStatusDialog::errorText() const
{
    return m_error->isHidden() ? QString() : m_error->text();
}

// Offered documents come first in their own order, then ticked names outside the offer. Options A,
// B with ticks X, B give A, B, X, so a stored name that is no longer offered can still be seen and
// unticked.
QStringList BaDocumentStatusDialog::offeredAndTicked() const
{
    QStringList out = m_options;
    for (const QString &name : m_ticked) {
        if (!out.contains(name))
            out.append(name);
    }
    return out;
}

// The whole row is built anew because a toggle can change which chips exist: unticking a name
// outside m_options removes its chip.
void BaDocumentStatusDialog::rebuildChips()
{
    // A chip's own click rebuilds them: the old ones go once that click is done.
    retireWidget(m_chips);
    m_chips = new QWidget(m_missingBlock);
    auto *flow = new FlowLayout(m_chips, 6, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const QString &name : offeredAndTicked()) {
        auto *chip = new QPushButton(name, m_chips);
        chip->setObjectName(QStringLiteral("missing_") + name);
        chip->setCheckable(true);
        chip->setChecked(m_ticked.contains(name));
        connect(chip, &QPushButton::clicked, this, [this, name] {
            guardInputs()->markDirty();
            toggleDocument(name);
        });
        flow->addWidget(chip);
    }
    m_chipColumn->addWidget(m_chips);
}

void BaDocumentStatusDialog::refresh()
{
    for (auto it = m_tiles.cbegin(); it != m_tiles.cend(); ++it) {
        const bool chosen = it.key() == m_status;
        // A checkable button flips itself when clicked, so a second click on the chosen tile would
        // uncheck it. Setting the state from m_status puts that right.
        it.value()->setChecked(chosen);
        it.value()->setStyleSheet(statusTileStyle(chosen, BaDocumentStatus::color(it.key())));
    }
    const bool partial = m_status == kPartial;
    // This must be read before setVisible() changes it. Focus moves to the remarks just when the
    // block appears with nothing ticked, not when the same tile is clicked again.
    const bool wasHidden = m_missingBlock->isHidden();
    m_missingBlock->setVisible(partial);
    if (partial && wasHidden && m_ticked.isEmpty())
        m_remarks->setFocus();
}

void BaDocumentStatusDialog::setError(const QString &error)
{
    m_error->setText(error);
    m_error->setVisible(!error.isEmpty());
}

// Ticks and remarks survive a change to the full status, so going back to the partial one shows
// them again.
void BaDocumentStatusDialog::chooseStatus(const QString &code)
{
    m_status = code;
    setError({});
    refresh();
}

void BaDocumentStatusDialog::toggleDocument(const QString &name)
{
    if (m_ticked.contains(name))
        m_ticked.removeAll(name);
    else
        m_ticked.append(name);
    setError({});
    rebuildChips();
}

void BaDocumentStatusDialog::confirm()
{
    // Trimmed first, so remarks made of spaces count as empty in the checks below.
    const QString remarks = m_remarks->toPlainText().trimmed();
    if (m_status.isEmpty()) {
        setError(QStringLiteral("Select Fully Complete or Partially Complete."));
        return;
    }
    const bool partial = m_status == kPartial;
    if (partial && m_ticked.isEmpty() && remarks.isEmpty()) {
        setError(QStringLiteral("Select the missing documents or write them in remarks."));
        return;
    }
    if (partial && m_ticked.contains(QStringLiteral("Other")) && remarks.isEmpty()) {
        setError(QStringLiteral("You ticked \"Other\" -- name it in remarks."));
        return;
    }
    // Stays empty for a status other than the partial one, even if ticks remain from before.
    QStringList missing;
    if (partial) {
        // Walking the offered order instead of m_ticked makes the result independent of click
        // order: ticking MOA and then PAN Card returns PAN Card, MOA.
        for (const QString &name : offeredAndTicked()) {
            if (m_ticked.contains(name))
                missing.append(name);
        }
    }
    m_result = {{QStringLiteral("document_status"), m_status},
                {QStringLiteral("missing_documents"), missing},
                {QStringLiteral("document_remarks"), remarks}};
    accept();
}

namespace ba_document_status_dialog {

QCoro::Task<std::optional<QVariantMap>> showBaDocumentStatusDialog(QWidget *context,
                                                                   Options options)
{
    // The dialog belongs to context and can be destroyed with it during the wait. The QPointer
    // turns null then, and the caller gets nothing, as after a cancel.
    QPointer<BaDocumentStatusDialog> dialog = new BaDocumentStatusDialog(
        options.initial, options.options, options.title, options.confirmLabel, context);
    const int code = co_await recovery_dialogs::run(dialog);
    std::optional<QVariantMap> result;
    if (dialog) {
        if (code == QDialog::Accepted)
            result = dialog->statusResult();
        dialog->deleteLater();
    }
    co_return result;
}

} // namespace ba_document_status_dialog
