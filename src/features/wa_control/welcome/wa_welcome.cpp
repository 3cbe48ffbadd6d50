/*
 * Loads the welcome setting, shows it as a one-line summary and lets the user change it in a
 * dialog. WaWelcomeSetting keeps the last loaded JSON object and gives it to WelcomeDialog, which
 * loads the templates, collects the choices in a DialogState and saves them through
 * WaWelcomeService. The answer to the save travels back through the dialog's result() and becomes
 * the new setting without another load. Both widgets draw from their state, so a change is stored
 * first and render() called afterwards. The coroutines that touch a widget check a QPointer after
 * each wait, because the widget may be gone by then.
 */
#include "features/wa_control/welcome/wa_welcome.h"

#include "features/wa_control/widgets/wa_control_widgets.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/widgets/loaded_state.h"
#include "core/theme/icons.h"
#include "core/net/net.h"
#include "core/session/live_state.h"
#include "core/widgets/wrapped_label.h"
#include "features/whatsapp/services/meta_template_service.h"
#include "features/whatsapp/services/wa_request.h"
#include "features/whatsapp/widgets/wa_dialog_kit.h"

#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <memory>

namespace {

const QString kPath = QStringLiteral("settings/welcome/");

// Numbers are written with up to 15 significant digits, so 12 gives "12". Booleans, null, lists,
// objects and missing values give an empty string, which the callers treat as no text.
QString textOf(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 15);
    return {};
}

} // namespace

// A success status alone is not enough: a 200 whose body is a list throws "Failed (200)". A 400
// with {"error":"","detail":"Bad id"} throws "Bad id".
QJsonObject WaWelcomeService::decode(const net::Response &response)
{
    const QJsonDocument doc = QJsonDocument::fromJson(response.body);
    const QString fallback = QStringLiteral("Failed (%1)").arg(response.status);
    if (response.isSuccess() && doc.isObject())
        return doc.object();
    if (doc.isObject()) {
        for (const char *key : {"error", "detail"}) {
            const QString t = textOf(doc.object().value(QString::fromLatin1(key)));
            // A blank "error" must not end the search, so that "detail" still gets its turn.
            if (!t.trimmed().isEmpty())
                throw AppError(t, response.status);
        }
    }
    throw AppError(fallback, response.status);
}

QCoro::Task<QJsonObject> WaWelcomeService::get()
{
    const QString path = kPath;
    const net::Response r = co_await wa_request::send(wa_request::kGet, path);
    co_return decode(r);
}

QCoro::Task<QJsonObject> WaWelcomeService::save(std::optional<qint64> templateId, QJsonArray body)
{
    const QJsonObject o{{QStringLiteral("template_id"),
                         templateId ? QJsonValue(*templateId) : QJsonValue(QJsonValue::Null)},
                        {QStringLiteral("body"), body}};
    const QByteArray payload = wa_request::body(o);
    const QString path = kPath;
    const net::Response r = co_await wa_request::send(wa_request::kPut, path, payload);
    co_return decode(r);
}

// The dialog has input rows for body values alone, so a template that needs a header value, header
// media or a button value could not be completed there. Both the list and the check before saving
// rely on this test.
bool wa_welcome::fits(const MetaTemplate &t)
{
    return t.needsHeaderText == 0 && !t.needsHeaderMedia && t.needsUrlButtons.isEmpty();
}

// Goes by the nested "template" object, not by "template_id". A name "hello" with the label
// "English" gives "Welcome message: hello (English)"; without a label the plain "language" value
// stands in the brackets.
QString wa_welcome::summaryText(const QJsonObject &setting)
{
    const QJsonValue t = setting.value(QStringLiteral("template"));
    if (!t.isObject())
        return QStringLiteral("No welcome template picked -- new leads get nothing until you pick "
                              "one.");
    const QJsonObject o = t.toObject();
    QString lang = textOf(o.value(QStringLiteral("language_label")));
    if (lang.isEmpty())
        lang = textOf(o.value(QStringLiteral("language")));
    return QStringLiteral("Welcome message: ") + textOf(o.value(QStringLiteral("name"))) +
           QStringLiteral(" (") + lang + QLatin1Char(')');
}

// ---- the dialog ----

namespace {

// What the dialog knows and what the user has entered, kept apart from the widgets because
// render() throws the form away and builds it anew. The load and save coroutines hold their own
// share, so it outlives a closed dialog until they end.
struct DialogState
{
    // Holds the whole loaded list, including templates that do not fit; the fits() filter is
    // applied on reading.
    QList<MetaTemplate> templates;
    bool loaded = false;
    // May name a template that is missing from the list or no longer fits. It is kept, but
    // fitting() then finds nothing and Save stays disabled.
    std::optional<qint64> chosen;
    // Runs parallel to texts: index i of both belongs to the placeholder numbered i + 1, so the
    // two lists must grow together.
    QStringList sources;
    QStringList texts;
    bool saving = false;
    std::optional<QString> error;
    // Set only by a successful save, before the dialog is accepted.
    std::optional<QJsonObject> result;
    QList<QPair<QString, QString>> sourceLabels;

    // Grows the lists but never shrinks them, so entries survive a switch to a template with fewer
    // values and back. From empty lists, n = 3 gives the sources first_name, text, text and the
    // texts "there", "", "". If one entry is already there, the added ones are all "text".
    void sizeTo(qint64 n)
    {
        while (sources.size() < n) {
            const bool first = sources.isEmpty();
            sources.append(first ? QStringLiteral("first_name") : QStringLiteral("text"));
            texts.append(first ? QStringLiteral("there") : QString());
        }
    }
    // The pointer leads into templates and is valid only until that list is replaced, so take what
    // you need from it before a wait instead of keeping it.
    const MetaTemplate *fitting(std::optional<qint64> id) const
    {
        if (!id)
            return nullptr;
        for (const MetaTemplate &t : templates)
            if (t.id == *id && wa_welcome::fits(t))
                return &t;
        return nullptr;
    }
};

// Edits a copy of the setting's values and closes as accepted only after the server has taken the
// save; a failed save leaves it open with the entries intact.
class WelcomeDialog : public QDialog
{
public:
    WelcomeDialog(const QJsonObject &setting, QWidget *parent)
        : QDialog(parent), m_hadTemplate(!setting.value(QStringLiteral("template_id")).isNull() &&
                                         !setting.value(QStringLiteral("template_id")).isUndefined())
    {
        setObjectName(QStringLiteral("waWelcomeDialog"));
        setWindowTitle(QStringLiteral("Welcome message for new leads"));
        setFixedWidth(480);
        const QJsonValue id = setting.value(QStringLiteral("template_id"));
        // An id that is not a number leaves the choice empty, so the list starts without a
        // selection.
        if (id.isDouble())
            m_st->chosen = qint64(id.toDouble());
        for (const QJsonValue &e : setting.value(QStringLiteral("body")).toArray()) {
            const QJsonObject o = e.toObject();
            const QString src = textOf(o.value(QStringLiteral("source")));
            // Both lists are appended once per entry, even when a field is missing, to keep their
            // indexes aligned.
            m_st->sources.append(src.isEmpty() ? QStringLiteral("first_name") : src);
            m_st->texts.append(textOf(o.value(QStringLiteral("text"))));
        }
        const QJsonObject sources = setting.value(QStringLiteral("sources")).toObject();
        // QJsonObject keeps its keys sorted; the choices follow that order.
        for (auto it = sources.begin(); it != sources.end(); ++it)
            m_st->sourceLabels.append({it.key(), textOf(it.value())});
        auto *v = new QVBoxLayout(this);
        v->addWidget(new QLabel(QStringLiteral("<b>Welcome message for new leads</b>"), this));
        m_body = new QScrollArea(this);
        m_body->setWidgetResizable(true);
        m_body->setFrameShape(QFrame::NoFrame);
        m_body->setMinimumHeight(120);
        m_list = new LoadedStateView(m_body, this);
        m_list->setObjectName(QStringLiteral("waWelcomeListState"));
        connect(m_list, &LoadedStateView::retryRequested, this, [this] { startLoad(); });
        v->addWidget(m_list, 1);
        auto *actions = new QHBoxLayout;
        m_remove = new QPushButton(QStringLiteral("Remove"), this);
        m_remove->setObjectName(QStringLiteral("waWelcomeRemove"));
        m_remove->setStyleSheet(QStringLiteral("color: #C0392B;"));
        // Removing makes sense only when the setting arrived with a template id. This is decided
        // once, as a successful save closes the dialog.
        m_remove->setVisible(m_hadTemplate);
        auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
        cancel->setObjectName(QStringLiteral("waWelcomeCancel"));
        m_save = new QPushButton(QStringLiteral("Save"), this);
        m_save->setObjectName(QStringLiteral("waWelcomeSave"));
        actions->addWidget(m_remove);
        actions->addStretch();
        actions->addWidget(cancel);
        actions->addWidget(m_save);
        v->addLayout(actions);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        connect(m_remove, &QPushButton::clicked, this, [this] { startSave(false); });
        connect(m_save, &QPushButton::clicked, this, [this] { startSave(true); });
        // The first render() gives the scroll area a widget and disables Save. It needs the
        // buttons and the area created above, just as startLoad() needs m_list.
        render();
        startLoad();
    }

    // Hides the int result() of QDialog, so only a call through a WelcomeDialog pointer yields the
    // saved setting. It is empty unless a save succeeded.
    std::optional<QJsonObject> result() const { return m_st->result; }

private:
    // Captureless and static: the dialog may go before the answer comes.
    static QCoro::Task<> loadTemplates(QPointer<QDialog> guard, std::shared_ptr<DialogState> st,
                                       WelcomeDialog *self, int load)
    {
        try {
            const MetaTemplateList list = co_await MetaTemplateService::list(true);
            // The guard must be tested first, since self may dangle once the dialog is gone. The
            // second test drops an answer that a newer load, started by a retry, has overtaken.
            if (!guard || !self->m_list->isCurrent(load))
                co_return;
            st->templates = list.templates;
        } catch (const std::exception &e) {
            if (!guard)
                co_return;
            self->m_list->fail(load, wa_control_widgets::waError(e));
            co_return;
        }
        // loaded has to be set before render(), which draws the form only then, and the form is
        // built before the view is told of the success.
        st->loaded = true;
        self->render();
        self->m_list->succeed(load, 1);
    }

    void startLoad()
    {
        const int load = m_list->begin();
        // The callback is empty because loadTemplates() handles both success and failure itself.
        QCoro::connect(loadTemplates(QPointer<QDialog>(this), m_st, this, load), this, [] {});
    }

    static QCoro::Task<> save(QPointer<QDialog> guard, std::shared_ptr<DialogState> st,
                              WelcomeDialog *self, std::optional<qint64> id, QJsonArray body)
    {
        try {
            const QJsonObject answer = co_await WaWelcomeService::save(id, body);
            if (!guard)
                co_return;
            // The result must be stored before accept(), because edit() reads it once the dialog
            // has been accepted.
            st->result = answer;
            st->saving = false;
            self->accept();
            co_return;
        } catch (const std::exception &e) {
            if (!guard)
                co_return;
            // A failure does not return: it runs on to the lines below, which clear saving and
            // redraw, so the message appears and the user can try again.
            st->error = wa_control_widgets::waError(e);
        }
        st->saving = false;
        self->render();
    }

    // With true it saves the chosen template and its values; with false it sends no template and
    // an empty body, which is how Remove works.
    void startSave(bool withTemplate)
    {
        // One save at a time: a second request is dropped until the first one has ended.
        if (m_st->saving)
            return;
        const MetaTemplate *t = withTemplate ? m_st->fitting(m_st->chosen) : nullptr;
        if (withTemplate && !t)
            return; // only a fitting template shown in the list is saved
        QJsonArray body;
        if (t) {
            // Ensures that both lists reach needsBody before they are indexed. Entries beyond that
            // count, left from a template with more values, are not sent.
            m_st->sizeTo(t->needsBody);
            for (qint64 i = 0; i < t->needsBody; ++i)
                body.append(QJsonObject{{QStringLiteral("source"), m_st->sources[i]},
                                        {QStringLiteral("text"), m_st->texts[i].trimmed()}});
        }
        // The flag is set before render(), which reads it to disable Remove and Save and to show
        // "Saving...".
        m_st->saving = true;
        m_st->error.reset();
        render();
        QCoro::connect(save(QPointer<QDialog>(this), m_st, this,
                            t ? std::optional<qint64>(t->id) : std::nullopt, body),
                       this, [] {});
    }

    // Rebuilds the whole form from m_st. This destroys the previous form, so it must not be called
    // directly from a signal of one of the form's own widgets.
    void render()
    {
        m_remove->setEnabled(!m_st->saving);
        m_save->setText(m_st->saving ? QStringLiteral("Saving...") : QStringLiteral("Save"));
        m_save->setEnabled(!m_st->saving && m_st->fitting(m_st->chosen));
        auto *w = new QWidget;
        auto *v = new QVBoxLayout(w);
        if (m_st->loaded) {
            auto *note = new QLabel(
                QStringLiteral("A brand-new lead with a mobile number gets this approved template "
                               "once, from the RM's name. Only templates whose values are all in "
                               "the message body show here."),
                w);
            note->setWordWrap(true);
            v->addWidget(note);
            v->addWidget(new QLabel(QStringLiteral("Approved template"), w));
            auto *combo = new QComboBox(w);
            combo->setObjectName(QStringLiteral("waWelcomeTemplate"));
            for (const MetaTemplate &t : m_st->templates)
                if (wa_welcome::fits(t))
                    combo->addItem(t.name + QStringLiteral("  \u00B7  ") + t.languageLabel, t.id);
            // findData() gives -1 for a stored template that is not among the fitting ones, so the
            // box shows no selection instead of a wrong one.
            combo->setCurrentIndex(m_st->chosen ? combo->findData(*m_st->chosen) : -1);
            // activated fires only on a choice by the user, so setting the index while building
            // does not start another redraw.
            connect(combo, &QComboBox::activated, this, [this, combo](int i) {
                m_st->chosen = combo->itemData(i).toLongLong();
                // Queued because render() deletes the very combo box that is still emitting this
                // signal; the redraw waits until control is back in the event loop.
                QMetaObject::invokeMethod(this, [this] { render(); }, Qt::QueuedConnection);
            });
            v->addWidget(combo);
            if (combo->count() == 0) {
                auto *none = new QLabel(QStringLiteral("No approved template fits yet -- create "
                                                       "one in WhatsApp Templates."),
                                        w);
                none->setObjectName(QStringLiteral("waWelcomeNone"));
                none->setStyleSheet(QStringLiteral("color: #C0392B;"));
                v->addWidget(none);
            }
            if (const MetaTemplate *t = m_st->fitting(m_st->chosen)) {
                // The rows below index sources and texts up to needsBody - 1, so the lists must be
                // long enough first.
                m_st->sizeTo(t->needsBody);
                auto *bubble = wrappedLabel(t->body, {}, {}, w);
                bubble->setStyleSheet(QStringLiteral("background: #DCF8C6; padding: 8px; "
                                                     "border-radius: 8px;"));
                v->addWidget(bubble);
                for (qint64 i = 0; i < t->needsBody; ++i) {
                    auto *row = new QHBoxLayout;
                    row->addWidget(new QLabel(QStringLiteral("<b>{{%1}}</b>").arg(i + 1), w));
                    auto *src = new QComboBox(w);
                    src->setObjectName(QStringLiteral("waWelcomeSource_%1").arg(i + 1));
                    for (const auto &[key, label] : m_st->sourceLabels)
                        src->addItem(label, key);
                    // A stored source without a matching label leaves the box unselected, but m_st
                    // keeps the value, and it is saved unchanged unless the user picks another.
                    src->setCurrentIndex(src->findData(m_st->sources[i]));
                    auto *field = new QLineEdit(m_st->texts[i], w);
                    field->setObjectName(QStringLiteral("waWelcomeText_%1").arg(i + 1));
                    field->setPlaceholderText(m_st->sources[i] == u"text"
                                                  ? QStringLiteral("Text")
                                                  : QStringLiteral("If blank, use..."));
                    // The handlers outlive this loop, so they capture the row's index by value.
                    const int at = int(i);
                    connect(src, &QComboBox::activated, this, [this, src, field, at](int k) {
                        const QString key = src->itemData(k).toString();
                        m_st->sources[at] = key.isEmpty() ? QStringLiteral("text") : key;
                        // Only the hint of this row depends on the source, so it is changed in
                        // place and the form is not rebuilt.
                        field->setPlaceholderText(m_st->sources[at] == u"text"
                                                      ? QStringLiteral("Text")
                                                      : QStringLiteral("If blank, use..."));
                    });
                    // Typing goes straight to the state without a redraw, which would replace the
                    // field and lose the cursor. The text is kept as typed and trimmed only when
                    // startSave() builds the body.
                    connect(field, &QLineEdit::textChanged, this,
                            [this, at](const QString &t) { m_st->texts[at] = t; });
                    row->addWidget(src);
                    row->addWidget(field, 1);
                    v->addLayout(row);
                }
            }
            // Holds a failed save only; a failed template load is shown by m_list. startSave()
            // clears it before the next attempt.
            if (m_st->error) {
                auto *e = wrappedLabel(*m_st->error, QStringLiteral("color: #C0392B;"), QStringLiteral("waWelcomeError"), w);
                v->addWidget(e);
            }
        }
        v->addStretch();
        // QScrollArea takes ownership of the new widget and deletes the one it held, together with
        // its fields and their connections.
        m_body->setWidget(w);
    }

    // Created before the constructor's body runs, which fills it from the setting.
    std::shared_ptr<DialogState> m_st = std::make_shared<DialogState>();
    bool m_hadTemplate = false;
    QScrollArea *m_body = nullptr;
    LoadedStateView *m_list = nullptr;
    QPushButton *m_remove = nullptr;
    QPushButton *m_save = nullptr;
};

} // namespace

// ---- the summary ----

WaWelcomeSetting::WaWelcomeSetting(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("waWelcomeSetting"));
    // Without this attribute a plain QWidget subclass does not paint the background that render()
    // sets by style sheet.
    setAttribute(Qt::WA_StyledBackground);
    m_live = new LiveState(this, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *row = new QWidget(this);
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(10, 6, 6, 6);
    m_icon = new QLabel(row);
    h->addWidget(m_icon);
    m_text = wrappedLabel({}, {}, QStringLiteral("waWelcomeSummary"), row);
    h->addWidget(m_text, 1);
    m_button = new QPushButton(row);
    m_button->setObjectName(QStringLiteral("waWelcomeEdit"));
    m_button->setFlat(true);
    connect(m_button, &QPushButton::clicked, this, [this] { detach(edit()); });
    h->addWidget(m_button);
    m_state = new LoadedStateView(row, this);
    m_state->setObjectName(QStringLiteral("waWelcomeState"));
    m_state->setLoadingText(QStringLiteral("Loading the welcome message..."));
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });
    outer->addWidget(m_state);
    // Draws the state without a setting, with the button disabled, before the first load starts.
    render();
    detach(load());
}

QCoro::Task<> WaWelcomeSetting::load()
{
    // Taken before the wait; afterwards members may be touched only once this pointer has been
    // found alive.
    QPointer<WaWelcomeSetting> self(this);
    const int load = m_state->begin();
    // Only the error is cleared. The previous m_setting stays through a reload and also after a
    // failed one.
    m_error.reset();
    render();
    try {
        const QJsonObject s = co_await WaWelcomeService::get();
        // The short-circuit matters: m_state is a member and may be read only if the widget still
        // exists. An answer overtaken by a newer load is dropped.
        if (!self || !m_state->isCurrent(load))
            co_return;
        m_setting = s;
    } catch (const std::exception &e) {
        if (!self || !m_state->isCurrent(load))
            co_return;
        m_error = wa_control_widgets::waError(e);
        m_state->fail(load, *m_error);
        co_return;
    }
    render();
    m_state->succeed(load, 1);
}

QCoro::Task<> WaWelcomeSetting::edit()
{
    // Before the first successful load there is nothing to edit, and the dereference below needs a
    // value.
    if (!m_setting)
        co_return;
    QPointer<WaWelcomeSetting> self(this);
    // The window is the parent, not this widget, so the dialog is not deleted as a child when the
    // summary goes away.
    auto *dialog = new WelcomeDialog(*m_setting, window());
    auto shown = wa_dialog_kit::exec(this, dialog);
    const int code = co_await std::move(shown);
    // The dialog lives until this coroutine resumes.
    const std::optional<QJsonObject> result =
        code == QDialog::Accepted ? dialog->result() : std::nullopt;
    // Cancel gives no result and leaves the setting as it was. The widget may also have gone while
    // the dialog was open, so self is tested before a member is written.
    if (!self || !result)
        co_return;
    // The server's answer replaces the setting as a whole, so the summary relies on it having the
    // same shape as the one from get().
    m_setting = *result;
    render();
}

void WaWelcomeSetting::render()
{
    // Uses the same test as summaryText(), so colour, icon and button label agree with the text.
    // Before a setting is loaded this is false and the warning look applies.
    const bool hasTemplate =
        m_setting && m_setting->value(QStringLiteral("template")).isObject();
    setStyleSheet(hasTemplate ? QStringLiteral("#waWelcomeSetting { background: #F1F5F9; border-radius: 8px; }")
                              : QStringLiteral("#waWelcomeSetting { background: #FEF3C7; border-radius: 8px; }"));
    m_icon->setPixmap(icons::icon(hasTemplate ? QStringLiteral("waving_hand") : QStringLiteral("warning_amber"),
                                  hasTemplate ? QColor(0x334155) : QColor(0xB45309), 18)
                          .pixmap(18, 18));
    m_text->setText(m_setting ? wa_welcome::summaryText(*m_setting) : QString());
    m_button->setText(hasTemplate ? QStringLiteral("Change") : QStringLiteral("Pick"));
    m_button->setEnabled(m_setting.has_value());
}
