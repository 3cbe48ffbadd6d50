/*
 * Carries a form from its submit buttons through one guarded send to its closing, and builds the
 * side panel and bar around it. formPanel() and addSectionChecks() create the widgets, which
 * showBar(), showSectionChecks() and the setPanel functions then keep up to date, finding some
 * labels by object name. formSendGuard() makes the guard that sendAndTell() runs; success and
 * refusals go to the caller's tell, while time-outs are told by the guard's own notifier.
 * findSaved() and the comparison helpers serve the check after a time-out, and closeSaved() ends
 * the form.
 */
#include "features/deals/widgets/purchase_screen_support.h"

#include "core/json.h"
#include "core/navigator.h"
#include "core/send/told.h"
#include "core/session/live_state.h"
#include "core/utils/date_utils.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/snack_bar.h"
#include "features/deals/models/purchase_arithmetic.h"
#include "features/deals/purchase_list_look.h"
#include "features/sheet_kit/widgets/recovery_sheet_widgets.h"
#include "features/sheet_kit/widgets/recovery_side_panel.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <QWidget>

namespace purchase_screens {

bool closeScreen(QWidget *screen, const QVariant &result)
{
    // A null screen, or one without a navigator, gives false rather than an error, so callers can
    // pass on a screen that may be gone.
    Navigator *navigator = screen ? Navigator::of(screen) : nullptr;
    return navigator && navigator->closeRoute(screen, result);
}

QString unknownOutcomeText(const QString &what, const QString &done)
{
    return QStringLiteral("No answer from the server in time: ") + what +
           QStringLiteral(" may or may not have been ") + done +
           QStringLiteral(". Check before trying again.");
}

} // namespace purchase_screens

namespace purchase_screens {

send::CheckResult findSaved(const CrmList &records,
                            const std::function<bool(const QJsonObject &)> &isSame)
{
    // A list that could not be fetched proves nothing about the save, so it must not end as
    // notFound().
    if (!records.ok)
        return send::CheckResult::unknown(records.error);
    for (const QJsonObject &record : records.value) {
        if (isSame(record))
            return send::CheckResult::found(record);
    }
    return send::CheckResult::notFound();
}

QString savedText(const QString &saved, const QString &code)
{
    // With saved "Sale saved" and code "S-7" this reads "Sale saved (S-7)."; with an empty code it
    // reads "Sale saved."
    return saved + (code.isEmpty() ? QString() : QStringLiteral(" (") + code + QLatin1Char(')')) +
           QLatin1Char('.');
}

bool sameText(const QJsonObject &record, const QJsonObject &body, const QString &key)
{
    return json::text(record, key) == json::text(body, key);
}

bool sameMicros(const QJsonObject &record, const QJsonObject &body, const QString &key)
{
    const auto a = purchase_arithmetic::microsFromJson(record.value(key));
    // The test of a comes first because two empty optionals compare equal: without it, two
    // unreadable numbers would count as a match.
    return a && a == purchase_arithmetic::microsFromJson(body.value(key));
}

bool createdSince(const QJsonObject &record, const QDateTime &sentAt)
{
    const QDateTime created = date_utils::parseMoment(record.value(QStringLiteral("created_at")));
    // For a send at 12:00 a record made at 11:50 passes and one made at 11:49 does not. An
    // unreadable moment passes too, so this test alone does not identify a record.
    return !created.isValid() || created >= sentAt.addSecs(-10 * 60);
}

QCoro::Task<>
sendAndTell(QWidget *screen, LiveState *live, send::SendGuard *guard, QJsonObject body,
            std::function<QCoro::Task<send::Outcome>(QJsonObject, QString)> post,
            std::function<QCoro::Task<send::CheckResult>(QJsonObject, QDateTime)> find,
            SavedTexts texts, std::function<void(const QString &, bool error)> tell,
            std::function<void()> onSaved)
{
    QPointer<QWidget> self(screen);
    // Taken before the send starts, so the check searches from this moment however long the wait
    // for an answer was.
    const QDateTime sentAt = QDateTime::currentDateTimeUtc();
    // Both steps hold their own copies of what they need, so neither depends on this coroutine's
    // frame.
    send::SendStep step = [body, post](QString key) { return post(body, key); };
    send::CheckStep check = [body, sentAt, find] { return find(body, sentAt); };
    // Named first: temporaries inside a co_await expression are not safe with every compiler.
    QCoro::Task<send::Outcome> sending = guard->run(send::fingerprint(body), step, check);
    const send::Outcome outcome = co_await std::move(sending);
    // The screen may have been destroyed during the wait. self is tested first, so live is not
    // touched once the screen is gone.
    if (!self || !live->isLive())
        co_return;
    if (outcome.ok()) {
        // Trimmed so that a code of blanks counts as none and savedText() leaves the brackets out.
        const QString code = json::text(outcome.reply, texts.codeKey).trimmed();
        tell(outcome.confirmedByCheck ? savedText(texts.checked, code) : texts.plain, false);
        // Runs after the message has been told, since onSaved may close the screen. Outcome kinds
        // that match neither branch end here without a word.
        onSaved();
    } else if (outcome.kind == send::Outcome::Kind::Refused ||
               outcome.kind == send::Outcome::Kind::Failed) {
        tell(outcome.message, true);
    }
}

bool closeSaved(LeaveGuard *leave, QWidget *screen)
{
    // Marked clean before closing, so that the leave guard holds no unsaved input when the route
    // goes.
    leave->markClean();
    return closeScreen(screen, true);
}

send::SendGuard *formSendGuard(QWidget *screen, send::Texts texts,
                               std::initializer_list<QWidget *> controls,
                               std::function<void()> onBusy)
{
    auto *guard = new send::SendGuard(screen, std::move(texts));
    guard->addControls(controls);
    // Refusals and failures reach the user through the tell of sendAndTell(), so the guard is kept
    // from showing them as well.
    guard->setShowsErrors(false);
    noticesInSnackBar(guard, screen);
    // With screen as the context object, Qt drops this connection when the screen is destroyed,
    // and onBusy is not called after that.
    QObject::connect(guard, &send::SendGuard::busyChanged, screen, std::move(onBusy));
    return guard;
}

QPushButton *panelCancelButton(const QString &objectName)
{
    auto *button = new QPushButton(QStringLiteral("Cancel"));
    button->setObjectName(objectName);
    // In a QDialog a push button is auto-default, and Enter could then press Cancel and leave the
    // form.
    button->setAutoDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(purchase_look::panelCancelSheet());
    return button;
}

// Both submits run the same onSubmit, each with its own label and object name for lookup. The
// panel and the bar get no parent here, so the caller has to place both in its layout.
FormPanel formPanel(QWidget *content, const QString &submitLabel, const QString &submitName,
                    const QString &barLabel, const QString &barName,
                    const std::function<void()> &onSubmit, std::function<void()> onCancel)
{
    FormPanel made;
    auto *footer = new QWidget;
    auto *footerColumn = new QVBoxLayout(footer);
    footerColumn->setContentsMargins(0, 0, 0, 0);
    made.submit = new RecoverySubmitButton(submitLabel, false, onSubmit, true);
    made.submit->setObjectName(submitName);
    made.cancel = panelCancelButton(QStringLiteral("cancelButton"));
    QObject::connect(made.cancel, &QPushButton::clicked, made.cancel, std::move(onCancel));
    footerColumn->addWidget(made.submit);
    footerColumn->addWidget(made.cancel);
    made.panel = new RecoverySidePanel({content}, footer);
    made.barSubmit = new RecoverySubmitButton(barLabel, false, onSubmit);
    made.barSubmit->setObjectName(barName);
    made.bar = new RecoverySheetBar(QString(), QString(), made.barSubmit);
    return made;
}

void showBar(RecoverySheetBar *bar, const QString &caption, int ready, const QString &value)
{
    // For the caption "Total" and ready 1 this gives "Total  ·  1 of 2 sections ready". The 2 is
    // fixed and matches the two checks addSectionChecks() makes.
    bar->setCaption(caption + QStringLiteral("  ·  ") + QString::number(ready) +
                    QStringLiteral(" of 2 sections ready"));
    bar->setValue(value);
}

void setChildText(QWidget *row, const char *name, const QString &text)
{
    // The search goes through all descendants of row; when no label has that name, the call does
    // nothing.
    if (auto *label = row->findChild<QLabel *>(QLatin1String(name)))
        label->setText(text);
}

void setPanelFigure(QWidget *row, bool shown, const QString &value, const QString &label)
{
    row->setVisible(shown);
    setChildText(row, "panelFigureValue", value);
    // An empty label means "keep the present one", so a caller can update the value alone.
    if (!label.isEmpty())
        setChildText(row, "panelFigureLabel", label);
}

void setPanelTotal(QWidget *row, const QString &value)
{
    // An unchanged value is skipped, which saves the refit below on repeated updates.
    if (auto *total = row->findChild<QLabel *>(QStringLiteral("panelTotalValue"));
        total && total->text() != value) {
        total->setText(value);
        // Setting text does not resize the label, so a resize event with equal old and new sizes
        // is sent by hand to trigger the fitting. sendEvent() delivers at once and does not take
        // ownership, so the event can live on the stack.
        QResizeEvent refit(total->size(), total->size()); // shrinks the new text to fit
        QCoreApplication::sendEvent(total, &refit);
    }
}

SectionChecks addSectionChecks(QVBoxLayout *layout, const QString &entityLabel,
                               const QString &entityName, std::function<void()> toEntity,
                               std::function<void()> toPricing)
{
    SectionChecks made;
    QWidget *heading = recovery_sheet_widgets::recoveryPanelHeading(QStringLiteral("Sections"),
                                                                    QStringLiteral("0 of 2 ready"));
    layout->addWidget(heading);
    // showSectionChecks() writes through this pointer, so the heading must keep a label of this
    // name.
    made.count = heading->findChild<QLabel *>(QStringLiteral("panelHeadingTrailing"));
    made.entity = new RecoveryPanelCheck(entityLabel, QStringLiteral("To fill"),
                                         RecoveryCheck::missing, std::move(toEntity));
    made.entity->setObjectName(entityName);
    made.pricing =
        new RecoveryPanelCheck(QStringLiteral("Pricing & Taxes"), QStringLiteral("To fill"),
                               RecoveryCheck::missing, std::move(toPricing));
    made.pricing->setObjectName(QStringLiteral("checkPricing"));
    layout->addWidget(made.entity);
    layout->addWidget(made.pricing);
    return made;
}

void showSectionChecks(const SectionChecks &checks, bool entityReady, bool pricingReady)
{
    // With the entity ready and the pricing not, 1 + 0 gives "1 of 2 ready".
    checks.count->setText(QString::number((entityReady ? 1 : 0) + (pricingReady ? 1 : 0)) +
                          QStringLiteral(" of 2 ready"));
    checks.entity->setState(entityReady ? RecoveryCheck::done : RecoveryCheck::missing);
    checks.entity->setDetail(entityReady ? QStringLiteral("Done") : QStringLiteral("To fill"));
    checks.pricing->setState(pricingReady ? RecoveryCheck::done : RecoveryCheck::missing);
    checks.pricing->setDetail(pricingReady ? QStringLiteral("Done") : QStringLiteral("To fill"));
}

void noticesInSnackBar(send::SendGuard *send, QWidget *screen)
{
    send->setNotifier([screen](const QString &text, send::SendGuard::Tone tone) {
        const SnackBar::Kind look = send::snackKind(tone);
        // The tone changes only the look: each notice, a confirmed save included, stays for the 10
        // seconds of an unknown outcome.
        SnackBar::show(screen, text, look, kUnknownOutcomeMs);
    });
}

void followSend(RecoverySubmitButton *panelSubmit, RecoverySubmitButton *barSubmit, bool busy,
                bool saved)
{
    panelSubmit->setBusy(busy);
    barSubmit->setBusy(busy);
    // saved only switches the buttons off. It comes after setBusy(), so the disabled state is the
    // last one set and a saved form cannot be sent twice.
    if (saved) {
        panelSubmit->setEnabled(false);
        barSubmit->setEnabled(false);
    }
}

} // namespace purchase_screens
