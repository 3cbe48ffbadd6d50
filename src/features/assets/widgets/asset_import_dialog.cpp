/*
 * Shows a modal dialog that takes a filled .xlsx sheet and either registers new assets or assigns
 * existing ones, then reports what went through. The dialog keeps its state in a few members, and
 * rebuild() draws the whole page and button row anew from them: the form while there is no result,
 * the report once there is one. The coroutines for download, choosing a file and upload change
 * those members around their waits and then have the page rebuilt. Code that runs after a wait
 * must first check that the dialog still exists. The caller awaits showAssetImportDialog(), which
 * answers whether any upload changed assets.
 */
#include "features/assets/widgets/asset_import_dialog.h"
#include "features/assets/widgets/asset_controls.h"

#include "core/async.h"
#include "core/export/bytes_file_saver.h"
#include "core/send/send_guard.h"
#include "core/theme/icons.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/flow_layout.h"
#include "features/assets/models/asset_common.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/widgets/asset_icon_tile.h"
#include "features/hrms_client/widgets/state_page.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_ui.h"
#include "platform/file_selector.h"
#include "platform/platform.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/retire_widget.h"

#include <QCloseEvent>
#include <QDialog>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>
#include <qcoro/qcorosignal.h>

using namespace asset_common;

namespace asset_import {

// Rounds up to whole kilobytes, so a small file does not read as nothing: 1 byte gives (1 + 1023)
// / 1024 = 1 KB, 1024 gives 1 KB, 1025 gives 2 KB. Only 0 bytes gives 0 KB.
QString sizeText(qint64 bytes)
{
    return QString::number((bytes + 1023) / 1024) + QStringLiteral(" KB");
}

// Names a skipped row by whatever the reply holds of it. A name "Laptop" with tag "A-12" gives
// "Laptop · A-12", either one alone stands by itself, and a row with neither gives "(no name)".
QString skippedTitle(const QJsonObject &row)
{
    QStringList parts;
    // The order of the keys is the order in the title. Trimming first makes a value of blanks
    // count as missing, so no stray separator appears.
    for (const char *key : {"asset_name", "asset_tag"}) {
        const QString v = text(row.value(QLatin1String(key))).trimmed();
        if (!v.isEmpty())
            parts << v;
    }
    return parts.isEmpty() ? QStringLiteral("(no name)") : parts.join(QStringLiteral(" · "));
}

// The sentence for an upload without skipped rows; report() asks for it only when skipped_count is
// 0, which is what makes "every one" fit. The singular is chosen by the assigned or created count,
// while the number in the plural comes from total.
QString doneText(bool assign, const QJsonObject &r)
{
    const int total = r.value(QStringLiteral("total")).toInt();
    if (assign)
        return r.value(QStringLiteral("assigned")).toInt() == 1
                   ? QStringLiteral("The asset was assigned.")
                   : QStringLiteral("Every one of the %1 rows was assigned.").arg(total);
    return r.value(QStringLiteral("created")).toInt() == 1 ? QStringLiteral("The row was registered.")
                                                           : QStringLiteral("Every one of the %1 rows was registered.").arg(total);
}

namespace {

// Owns the fixed frame (title, close button, scroll area, button row) for its whole life; the page
// inside the scroll area and the buttons after the stretch are thrown away at each rebuild. Do not
// keep pointers to those, and put anything that must survive a rebuild in a member.
class ImportDialog : public QDialog
{
public:
    // Builds the parts that stay, connects the send guard, and calls rebuild() last, since that
    // writes to the title, close button, scroll area and button row and needs them to exist.
    explicit ImportDialog(QWidget *parent) : QDialog(parent)
    {
        setObjectName(QStringLiteral("assetImportDialog"));
        setModal(true);
        setWindowTitle(QStringLiteral("Bulk upload assets"));
        setStyleSheet(QStringLiteral("QDialog#assetImportDialog{background:white;}"));
        resize(560, 640);
        auto *col = new QVBoxLayout(this);
        col->setContentsMargins(18, 14, 18, 14);
        auto *head = new QHBoxLayout;
        head->addWidget(new AssetIconTile(QStringLiteral("upload_file"), QColor(0xFF004B93), 40));
        m_title = new QLabel;
        m_title->setObjectName(QStringLiteral("importTitle"));
        m_title->setStyleSheet(QStringLiteral("font-weight:700;font-size:16px;color:#0F172A;"));
        head->addWidget(m_title, 1);
        m_close = new QToolButton;
        m_close->setObjectName(QStringLiteral("importClose"));
        m_close->setToolTip(QStringLiteral("Close"));
        m_close->setAutoRaise(true);
        m_close->setIcon(icons::icon(QStringLiteral("close"), QColor(0xFF64748B), 20));
        connect(m_close, &QToolButton::clicked, this, [this] { finish(); });
        head->addWidget(m_close);
        col->addLayout(head);
        m_scroll = state_page::scrolled();
        col->addWidget(m_scroll, 1);
        m_buttons = new QHBoxLayout;
        // Added once and kept through each rebuild; it pushes the buttons to the right edge.
        m_buttons->addStretch(1);
        col->addLayout(m_buttons);
        m_send = new send::SendGuard(this, {QStringLiteral("the sheet"), QStringLiteral("uploaded")});
        // A refusal is shown in the dialog's error line; a time-out in the message bar.
        m_send->setShowsErrors(false);
        // The flag changes at once, so closing is blocked from the moment the guard turns busy.
        // The rebuild waits for the event loop because the guard can turn busy inside the click of
        // the upload button, which the rebuild removes. With the dialog as context, the queued
        // call is dropped if the dialog is deleted first.
        connect(m_send, &send::SendGuard::busyChanged, this, [this](bool busy) {
            m_uploading = busy;
            QMetaObject::invokeMethod(this, [this] { rebuild(); }, Qt::QueuedConnection);
        });
        rebuild();
    }

    bool changed() const { return m_changed; }

protected:
    // Escape arrives here. Going through finish() rather than QDialog::reject() keeps the result
    // code right: after an upload that changed something, Escape still closes with Accepted. While
    // an upload runs it does nothing.
    void reject() override
    {
        if (!m_uploading)
            finish();
    }
    // The window's own close button arrives here. QDialog::closeEvent() calls reject() for a
    // visible dialog, so this route ends in finish() too. An upload under way refuses the close; a
    // download does not, which is why download() checks for a deleted dialog.
    void closeEvent(QCloseEvent *e) override
    {
        if (m_uploading)
            e->ignore();
        else
            QDialog::closeEvent(e);
    }

private:
    // Green for assigning, blue for registering. Buttons and step discs bake the colour into their
    // style sheet when they are made, so a change of mode shows only after a rebuild.
    QColor tint() const { return m_assign ? QColor(0xFF0E9F6E) : QColor(0xFF004B93); }
    // The common end of each way out. done() emits finished, which showAssetImportDialog() is
    // waiting for.
    void finish() { done(m_changed ? QDialog::Accepted : QDialog::Rejected); }

    // Makes a button without a parent; the caller must put it in a layout, which then gives it an
    // owner. The colour is that of the mode at the time of the call.
    QPushButton *button(const QString &text, const QString &name, bool filled)
    {
        auto *b = new QPushButton(text);
        b->setObjectName(name);
        b->setMinimumHeight(38);
        b->setStyleSheet(filled ? QStringLiteral("QPushButton{background:%1;color:white;border:none;border-radius:10px;padding:0 16px;font-weight:700;}"
                                                 "QPushButton:disabled{background:#CBD5E1;}").arg(tint().name())
                                : QStringLiteral("QPushButton{background:white;color:%1;border:1px solid %1;border-radius:10px;padding:0 14px;}"
                                                 "QPushButton:disabled{color:#94A3B8;border-color:#E3E9F2;}").arg(tint().name()));
        return b;
    }

    // One numbered card of the form. It takes in control, which becomes a child of the card
    // through the layout and goes with it at the next rebuild.
    QWidget *step(const QString &n, const QString &title, const QString &body, QWidget *control)
    {
        auto *w = new QWidget;
        w->setObjectName(QStringLiteral("importStep"));
        // Has a bare QWidget paint the background and border of its style sheet. The #importStep
        // selector holds the border to the card, so the labels inside do not get one each.
        w->setAttribute(Qt::WA_StyledBackground);
        w->setStyleSheet(QStringLiteral("#importStep{border:1px solid #E3E9F2;border-radius:12px;background:white;}"));
        auto *l = new QHBoxLayout(w);
        l->setContentsMargins(12, 10, 12, 10);
        auto *disc = new QLabel(n);
        disc->setFixedSize(28, 28);
        disc->setAlignment(Qt::AlignCenter);
        // A radius of 14 is half of the 28 pixel side, which makes the square label a disc.
        disc->setStyleSheet(QStringLiteral("background:%1;color:white;border-radius:14px;font-weight:700;").arg(tint().name()));
        l->addWidget(disc, 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        auto *t = new QLabel(title);
        t->setStyleSheet(QStringLiteral("font-weight:700;color:#0F172A;background:transparent;"));
        texts->addWidget(t);
        texts->addWidget(asset_ui::smallNote(body));
        texts->addWidget(control);
        l->addLayout(texts, 1);
        return w;
    }

    // A scrolling list of rows for the report, each given as {label, {title, text}}. An empty
    // title leaves out the bold first line, as the warnings do. The height is capped at 280, so a
    // long list scrolls in its own area instead of stretching the page.
    QWidget *entries(const QList<std::pair<QString, std::pair<QString, QString>>> &rows, const QColor &c)
    {
        auto *scroll = state_page::scrolled();
        scroll->setMaximumHeight(280);
        auto *w = new QWidget;
        auto *l = new QVBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(6);
        for (const auto &[label, tt] : rows) {
            auto *box = new QWidget;
            box->setObjectName(QStringLiteral("importEntry"));
            box->setAttribute(Qt::WA_StyledBackground);
            // The colour's own parts with a low alpha (14 and 60 of 255) give a faint fill and a
            // stronger border of the same hue.
            box->setStyleSheet(QStringLiteral("#importEntry{background:rgba(%1,%2,%3,14);border:1px solid rgba(%1,%2,%3,60);border-radius:9px;}")
                                   .arg(c.red()).arg(c.green()).arg(c.blue()));
            auto *bl = new QHBoxLayout(box);
            bl->setContentsMargins(10, 6, 10, 6);
            auto *rl = new QLabel(label);
            rl->setFixedWidth(64);
            rl->setStyleSheet(QStringLiteral("font-weight:700;color:%1;background:transparent;").arg(c.name()));
            bl->addWidget(rl, 0, Qt::AlignTop);
            // The bold title makes the label read its text as HTML, so names and reasons are
            // escaped first; otherwise a "<" in a sheet's cell would be taken as the start of a
            // tag.
            auto *tl = new QLabel((tt.first.isEmpty() ? QString() : QStringLiteral("<b>%1</b><br>").arg(tt.first.toHtmlEscaped()))
                                  + tt.second.toHtmlEscaped());
            tl->setObjectName(QStringLiteral("importEntryText"));
            tl->setWordWrap(true);
            tl->setStyleSheet(QStringLiteral("color:#0F172A;background:transparent;"));
            bl->addWidget(tl, 1);
            l->addWidget(box);
        }
        scroll->setWidget(w);
        return scroll;
    }

    // Draws everything from the members, so callers set those first and call this afterwards. It
    // removes the buttons and replaces the page, including the widget whose click may have led
    // here; most click handlers therefore queue it instead of calling it directly.
    void rebuild()
    {
        m_title->setText(m_result ? QStringLiteral("Upload result") : QStringLiteral("Bulk upload assets"));
        m_close->setEnabled(!m_uploading);
        // Starts after item 0, the stretch, which is not added again below.
        clearLayoutItems(m_buttons, LayoutClear::Delete, 1);
        auto *page = new QWidget;
        auto *col = new QVBoxLayout(page);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(10);
        // The presence of a result alone picks the page; "Upload another sheet" gets back to the
        // form by dropping it.
        if (m_result)
            report(col);
        else
            form(col);
        col->addStretch(1);
        // The download button on the old page may be the one whose click rebuilds it.
        replaceScrollPage(m_scroll, page);
        if (m_result) {
            auto *again = button(QStringLiteral("Upload another sheet"), QStringLiteral("importAgain"), false);
            // The mode stays as it was, and the file was already dropped when the result came, so
            // the form opens asking for a new sheet. The rebuild is queued because it removes the
            // very button being clicked.
            connect(again, &QPushButton::clicked, this, [this] {
                m_result.reset();
                m_error.clear();
                QMetaObject::invokeMethod(this, [this] { rebuild(); }, Qt::QueuedConnection);
            });
            auto *done = button(QStringLiteral("Done"), QStringLiteral("importDone"), true);
            connect(done, &QPushButton::clicked, this, [this] { finish(); });
            m_buttons->addWidget(again);
            m_buttons->addWidget(done);
            // A widget added to a window already on screen is not visible at once; showing it here
            // avoids a moment with an empty button row.
            again->show();
            done->show();
        } else {
            auto *cancel = button(QStringLiteral("Cancel"), QStringLiteral("importCancel"), false);
            cancel->setEnabled(!m_uploading);
            connect(cancel, &QPushButton::clicked, this, [this] { finish(); });
            auto *go = button(m_uploading ? (m_assign ? QStringLiteral("Assigning…") : QStringLiteral("Registering…"))
                                          : (m_assign ? QStringLiteral("Assign assets") : QStringLiteral("Register assets")),
                              QStringLiteral("importUpload"), true);
            // Needs a chosen file and no running upload. upload() checks both again, because the
            // button is redrawn only once the queued rebuild has run.
            go->setEnabled(m_file.has_value() && !m_uploading);
            if (m_uploading) // a spinner in place of its icon
                asset_ui::setButtonBusy(go, true, go->text(), Qt::white);
            connect(go, &QPushButton::clicked, this, [this] { detach(upload()); });
            m_buttons->addWidget(cancel);
            m_buttons->addWidget(go);
            cancel->show();
            go->show();
        }
    }

    // The form page: mode tiles, a note on the mode, step 1 to get the sheet, step 2 to choose it,
    // and the last error if there is one. Controls that would disturb a running download or upload
    // are drawn disabled.
    void form(QVBoxLayout *col)
    {
        QList<QWidget *> tiles;
        // Register comes first and assign second; the columns below pick the tiles by that
        // position.
        for (const bool assign : {false, true}) {
            const QColor c = assign ? QColor(0xFF0E9F6E) : QColor(0xFF004B93);
            const bool on = assign == m_assign;
            auto *tile = new QPushButton;
            tile->setObjectName(assign ? QStringLiteral("importModeAssign") : QStringLiteral("importModeRegister"));
            tile->setCheckable(true);
            tile->setChecked(on);
            tile->setMinimumHeight(70);
            tile->setCursor(Qt::PointingHandCursor);
            auto *tl = new QHBoxLayout(tile);
            tl->setContentsMargins(12, 10, 12, 10);
            tl->setSpacing(10);
            auto *t = new QLabel(QStringLiteral("<b>%1</b><br><span style='color:#64748B'>%2</span>")
                                     .arg(assign ? QStringLiteral("Assign assets") : QStringLiteral("Register new assets"),
                                          assign ? QStringLiteral("Hand out stock, or move an assigned asset to someone else.")
                                                 : QStringLiteral("Add assets that are not on the register yet.")));
            t->setWordWrap(true);
            // The labels lie on top of the button, so they let the mouse through; without this a
            // press on the text would not reach the tile.
            t->setAttribute(Qt::WA_TransparentForMouseEvents);
            t->setStyleSheet(QStringLiteral("background:transparent;color:#0F172A;"));
            tl->addWidget(t, 1);
            auto *radio = new QLabel;
            radio->setObjectName(QStringLiteral("importModeRadio"));
            radio->setFixedSize(20, 20);
            radio->setAttribute(Qt::WA_TransparentForMouseEvents);
            radio->setPixmap(icons::icon(on ? QStringLiteral("radio_button_checked") : QStringLiteral("radio_button_unchecked"),
                                         on ? c : QColor(0xFF94A3B8), 20)
                                 .pixmap(20, 20));
            tl->addWidget(radio, 0, Qt::AlignTop);
            tile->setStyleSheet(on ? QStringLiteral("QPushButton{background:rgba(%1,%2,%3,20);border:1.5px solid %4;border-radius:12px;text-align:left;}")
                                         .arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.name())
                                   : QStringLiteral("QPushButton{background:white;border:1px solid #E3E9F2;border-radius:12px;}"));
            connect(tile, &QPushButton::clicked, this, [this, assign, tile, on] {
                // A checkable button flips itself on each press. Pressing the tile already active
                // would otherwise leave it unchecked with the mode unchanged and no rebuild to
                // restore it.
                tile->setChecked(on); // the tile shows the mode, not its own press
                if (m_downloading || m_uploading || assign == m_assign)
                    return;
                // A new mode starts clean: the chosen file belongs to the other kind of sheet, and
                // the download note and the error speak of the other mode.
                m_assign = assign;
                m_file.reset();
                m_downloaded = false;
                m_error.clear();
                QMetaObject::invokeMethod(this, [this] { rebuild(); }, Qt::QueuedConnection);
            });
            tiles << tile;
        }
        // side by side from 480 wide, else one above the other
        auto *modes = new AssetColumns({tiles.at(0)}, {tiles.at(1)}, asset_import::kModesSideBySide, 1, 1, 10);
        modes->setObjectName(QStringLiteral("importModes"));
        col->addWidget(modes);

        col->addWidget(new WfNote(m_assign ? QStringLiteral("Every asset in stock or assigned is already on the sheet. Put the Employee Code of whoever gets it against each one going out -- against one that is assigned, it moves to them. Blank rows are ignored, and nothing else about an asset changes.")
                                           : QStringLiteral("One row per new asset; every one goes into stock, with the picture in its Photo cell as its photo. An asset already on the register is skipped -- to hand assets out, use Assign assets."),
                                  WfTone::Info));
        auto *downloadBox = new QWidget;
        auto *dl = new QVBoxLayout(downloadBox);
        dl->setContentsMargins(0, 4, 0, 0);
        auto *db = button(m_downloading ? QStringLiteral("Preparing…")
                                        : (m_assign ? QStringLiteral("Download assign sheet") : QStringLiteral("Download template")),
                          QStringLiteral("importDownload"), false);
        db->setEnabled(!m_downloading && !m_uploading);
        if (m_downloading)
            asset_ui::setButtonBusy(db, true, QStringLiteral("Preparing…"), tint());
        connect(db, &QPushButton::clicked, this, [this] { detach(download()); });
        dl->addWidget(db, 0, Qt::AlignLeft);
        if (m_downloaded)
            dl->addWidget(new WfNote(m_assign ? QStringLiteral("Sheet downloaded. Fill in the Employee Code column, then choose it below.")
                                              : QStringLiteral("Template downloaded. Fill it in, then choose it below."),
                                     WfTone::Ok));
        col->addWidget(step(QStringLiteral("1"), QStringLiteral("Get the sheet"),
                            m_assign ? QStringLiteral("Lists every asset in stock or assigned right now, who has it, and the employee codes to pick from.")
                                     : QStringLiteral("The asset's details, with dropdowns for Category and Condition, and a Photo column -- Insert › Pictures › Place in Cell."),
                            downloadBox));
        auto *pick = new QWidget;
        auto *pl = new QHBoxLayout(pick);
        pl->setContentsMargins(0, 4, 0, 0);
        // Step 2 has two faces: a single button until a file is chosen, then the file's name and
        // size with a button to change it. Both buttons run pickSheet().
        if (!m_file) {
            auto *choose = button(QStringLiteral("Choose the filled sheet"), QStringLiteral("importChoose"), false);
            choose->setEnabled(!m_uploading);
            connect(choose, &QPushButton::clicked, this, [this] { detach(pickSheet()); });
            pl->addWidget(choose, 0, Qt::AlignLeft);
            pl->addStretch(1);
        } else {
            pl->addWidget(new AssetIconTile(QStringLiteral("table_view"), QColor(0xFF0E9F6E), 34));
            // Passing both texts to one arg() fills them in a single pass, so a "%2" inside a file
            // name stays as it is. A negative size is shown as 0 KB.
            auto *name = new QLabel(QStringLiteral("<b>%1</b><br><span style='color:#64748B'>%2</span>")
                                        .arg(m_file->name.toHtmlEscaped(), sizeText(qMax<qint64>(0, m_file->size))));
            name->setObjectName(QStringLiteral("importFile"));
            pl->addWidget(name, 1);
            auto *change = button(QStringLiteral("Change"), QStringLiteral("importChange"), false);
            change->setEnabled(!m_uploading);
            connect(change, &QPushButton::clicked, this, [this] { detach(pickSheet()); });
            pl->addWidget(change);
        }
        col->addWidget(step(QStringLiteral("2"), QStringLiteral("Upload it filled"),
                            m_assign ? QStringLiteral("Assets that cannot be handed out are listed with the reason; the rest go through.")
                                     : QStringLiteral("Rows that cannot be registered are listed with the reason; the rest go through."),
                            pick));
        // One line serves both download and upload errors. Starting either, choosing a file or
        // changing the mode clears it, so it speaks of the latest action.
        if (!m_error.isEmpty()) {
            auto *note = new WfNote(m_error, WfTone::Warn);
            note->setObjectName(QStringLiteral("importError"));
            col->addWidget(note);
        }
    }

    // The result page, read from the reply in m_result. The mode still matches the upload that
    // gave it, since the tiles refuse a press during an upload and are not on this page.
    void report(QVBoxLayout *col)
    {
        const QJsonObject &r = *m_result;
        // A count that is missing or not a number reads as 0, so its optional figure is left out.
        const auto n = [&](const char *key) { return r.value(QLatin1String(key)).toInt(); };
        auto *figures = new QWidget;
        auto *flow = new FlowLayout(figures, 8, 8);
        flow->setContentsMargins(0, 0, 0, 0);
        // The fixed width of 170 keeps the cards equal as the flow layout wraps them.
        const auto figure = [&](const QString &caption, int value, const QString &icon, const QColor &c) {
            auto *f = new AssetFigure(caption, QString::number(value), icon, c);
            f->setObjectName(QStringLiteral("importFigure"));
            f->setFixedWidth(170);
            flow->addWidget(f);
        };
        // The main count and Skipped are shown even at 0, Moved and Photos added only above 0. A
        // reply with created 18, photos 0 and skipped_count 2 gives two cards: Registered 18 and
        // Skipped 2, the latter in amber.
        if (m_assign) {
            figure(QStringLiteral("Assigned"), n("assigned"), assetStatusIcon(QStringLiteral("ASSIGNED")), assetStatusTint(QStringLiteral("ASSIGNED")));
            if (n("reassigned") > 0)
                figure(QStringLiteral("Moved"), n("reassigned"), QStringLiteral("swap_horiz"), QColor(0xFF004B93));
        } else {
            figure(QStringLiteral("Registered"), n("created"), QStringLiteral("check_circle"), QColor(0xFF0E9F6E));
            if (n("photos") > 0)
                figure(QStringLiteral("Photos added"), n("photos"), QStringLiteral("photo"), QColor(0xFF004B93));
        }
        figure(QStringLiteral("Skipped"), n("skipped_count"), QStringLiteral("block"),
               n("skipped_count") > 0 ? QColor(0xFFB45309) : QColor(0xFF64748B));
        col->addWidget(figures);
        // Either the skipped rows with their reasons or the line of full success, never both.
        if (n("skipped_count") != 0) {
            col->addWidget(new WfSectionLabel(QStringLiteral("Skipped rows"), QString::number(n("skipped_count")), QColor(0xFFB45309),
                                              m_assign ? QStringLiteral("Fix these rows and upload the sheet again. An asset already with the person named is skipped, so nothing is given twice.")
                                                       : QStringLiteral("Fix only these rows and upload them again. Uploading the whole sheet twice can register some assets twice.")));
            QList<std::pair<QString, std::pair<QString, QString>>> rows;
            for (const QJsonValue &v : r.value(QStringLiteral("skipped_rows")).toArray()) {
                const QJsonObject s = v.toObject();
                rows.append({QStringLiteral("Row ") + text(s.value(QStringLiteral("row"))),
                             {skippedTitle(s), text(s.value(QStringLiteral("reason")))}});
            }
            col->addWidget(entries(rows, QColor(0xFFB45309)));
        } else {
            col->addWidget(new WfNote(doneText(m_assign, r), WfTone::Ok));
        }
        // Warnings are separate from skipped rows and can stand below a full success. Their
        // entries have no title, only the message.
        const QJsonArray warnings = r.value(QStringLiteral("warnings")).toArray();
        if (!warnings.isEmpty()) {
            col->addWidget(new WfSectionLabel(QStringLiteral("Worth a look"), QString::number(warnings.size())));
            QList<std::pair<QString, std::pair<QString, QString>>> rows;
            for (const QJsonValue &v : warnings)
                rows.append({QStringLiteral("Row ") + text(v.toObject().value(QStringLiteral("row"))),
                             {QString(), text(v.toObject().value(QStringLiteral("message")))}});
            col->addWidget(entries(rows, QColor(0xFF64748B)));
        }
    }

    // Fetches the sheet for the current mode and hands it to the saver. The first rebuild shows
    // the spinner and disables the button, which prevents a second download; the last one shows
    // the note or the error.
    QCoro::Task<> download()
    {
        QPointer<ImportDialog> self(this);
        m_downloading = true;
        m_error.clear();
        rebuild();
        // Copied before the first wait, so the file name given to the saver fits the sheet that
        // was fetched.
        const bool assign = m_assign;
        QString error;
        try {
            auto fetching = assign ? HrmsService::downloadAssetAssignTemplate() : HrmsService::downloadAssetImportTemplate();
            const QByteArray bytes = co_await std::move(fetching);
            // The user may have closed the dialog during the fetch. Without this check the saver
            // would be handed a deleted window.
            if (!self)
                co_return;
            // The saver never replaces a file: a second download gets its own name.
            auto saver = bytes_file_saver_io::getBytesFileSaver();
            auto saving = saver->save(this, bytes,
                                      assign ? QStringLiteral("asset_assign_sheet.xlsx") : QStringLiteral("asset_import_template.xlsx"));
            co_await std::move(saving);
        } catch (...) {
            // Errors of both the fetch and the save end here. Only the local text is set, because
            // the dialog may be gone by now; the members follow after the check below.
            error = app_messages::userErrorText(std::current_exception());
        }
        if (!self)
            co_return;
        m_downloading = false;
        m_error = error;
        if (error.isEmpty())
            m_downloaded = true;
        rebuild();
    }

    // Asks for an .xlsx file. A cancelled pick leaves the file chosen earlier, and any error
    // shown, untouched.
    QCoro::Task<> pickSheet()
    {
        QPointer<ImportDialog> self(this);
        platform::PickOptions o;
        o.title = QStringLiteral("Choose the filled sheet");
        o.extensions = {QStringLiteral("xlsx")};
        auto picking = platform::fileSelector().pickFile(o);
        const auto picked = co_await std::move(picking);
        if (!self || !picked)
            co_return;
        m_file = *picked;
        m_error.clear();
        // Queued, so the button that opened the picker is not replaced inside its own click even
        // if the pick completes at once.
        QMetaObject::invokeMethod(this, [this] { rebuild(); }, Qt::QueuedConnection);
    }

    // Sends the chosen sheet through the guard and sorts the outcome: a reply becomes the result
    // page, a refusal or failure becomes the error line with the sheet kept for another try.
    QCoro::Task<> upload()
    {
        // A second press can land before the queued rebuild has disabled the button; the busy
        // check stops it there.
        if (!m_file || m_send->isBusy())
            co_return;
        QPointer<ImportDialog> self(this);
        m_error.clear();
        const bool assign = m_assign;
        const platform::PickedFile file = *m_file;
        // Holds its own copies of the mode and file, so the request does not depend on the dialog
        // or its members. The key is given by the guard and passed on with the request.
        send::SendStep step = [assign, file](QString key) {
            return send::outcomeOf(assign ? HrmsService::assignAssetsFromSheet(file, key)
                                          : HrmsService::importAssets(file, key));
        };
        // Mode, path and content together identify the upload. The same file sent for assigning
        // and for importing gives two different prints, and so does changed content under the same
        // path.
        const QByteArray print = send::fingerprint((assign ? QByteArray("assign\n") : QByteArray("import\n")) +
                                                   file.path.toUtf8() + '\n' + file.data);
        QCoro::Task<send::Outcome> sending = m_send->run(print, step);
        const send::Outcome outcome = co_await std::move(sending);
        if (!self)
            co_return;
        if (outcome.ok()) {
            const QJsonObject &answer = outcome.reply;
            // Set here and never cleared, so a later upload in which each row is skipped does not
            // hide that an earlier one changed assets.
            if (answer.value(assign ? QStringLiteral("assigned") : QStringLiteral("created")).toInt() > 0)
                m_changed = true;
            // Setting the result switches the next rebuild to the report. Dropping the file makes
            // a further upload start with a fresh choice.
            m_result = answer;
            m_file.reset();
        } else if (outcome.kind == send::Outcome::Kind::Refused || outcome.kind == send::Outcome::Kind::Failed) {
            m_error = outcome.message;
        }
        // A time-out keeps the sheet: the same sheet sent again carries the same key.
        rebuild();
    }

    // True for assigning, false for registering. Decides colours, texts, which sheet is downloaded
    // and which request is sent.
    bool m_assign = false;
    // The sheet waiting to be sent; empty until one is chosen, after a change of mode and after a
    // successful upload.
    std::optional<platform::PickedFile> m_file;
    // The first and third mark work under way and disable controls. m_downloaded only shows the
    // note under the download button. m_changed lasts for the dialog's life and becomes its
    // result.
    bool m_downloading = false, m_downloaded = false, m_uploading = false, m_changed = false;
    send::SendGuard *m_send = nullptr; // the upload; m_uploading follows it
    QString m_error;
    // The reply of the last successful upload; while it is set, the report is shown instead of the
    // form.
    std::optional<QJsonObject> m_result;
    QLabel *m_title = nullptr;
    QToolButton *m_close = nullptr;
    QScrollArea *m_scroll = nullptr;
    QHBoxLayout *m_buttons = nullptr;
};

} // namespace

// Opens the dialog and waits, without blocking the event loop, until it finishes. Gives true when
// at least one upload registered or assigned something, so the caller knows to load its list
// again.
QCoro::Task<bool> showAssetImportDialog(QWidget *parent)
{
    // The parent may delete the dialog while the coroutine waits; the QPointer then turns null and
    // the answer is false.
    QPointer<ImportDialog> dialog = new ImportDialog(parent);
    dialog->open();
    co_await qCoro(dialog.data(), &QDialog::finished);
    const bool changed = dialog && dialog->changed();
    // Finished is emitted from within the dialog's own done(), often inside a button's click, so
    // deletion is left to the event loop. The changed flag is read before that.
    if (dialog)
        dialog->deleteLater();
    co_return changed;
}

} // namespace asset_import
