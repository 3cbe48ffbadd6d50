/*
 * Lays out the three captioned mail inputs above a single error label, and provides the Send
 * button with its spinner. read() is the gate before sending: it returns the trimmed texts, or
 * shows the error and returns nothing. The same label later carries a failed send's message
 * through showFailure(), so each new message replaces the one before, and clearError() empties and
 * hides it.
 */
#include "features/lead_followups/widgets/mail_fields.h"

#include "core/theme/theme_css.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/spinner.h"
#include "core/widgets/wrapped_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

// Bare declarations without a selector, so that each field can wrap them in a rule for its own
// type.
const QString kFieldLook = QStringLiteral(
    "background:#EEF3F9;border:none;border-radius:10px;padding:8px 10px;color:#0F172A;");
const QString kSendText = QStringLiteral("➤  Send");
const QString kRequired = QStringLiteral("To, subject and message are all required");

} // namespace

QLabel *MailFields::caption(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setStyleSheet(QStringLiteral("color:#64748B;font-size:11px;font-weight:700;"));
    return l;
}

MailFields::MailFields(const Options &options, QWidget *parent) : QWidget(parent)
{
    // options.names is the prefix of the object names: "mail" gives mailFields, mailTo,
    // mailSubject and mailMessage.
    setObjectName(options.names + QStringLiteral("Fields"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(6);
    m_column->addWidget(caption(QStringLiteral("TO"), this));
    m_to = new QLineEdit(options.to, this);
    m_to->setObjectName(options.names + QStringLiteral("To"));
    m_to->setPlaceholderText(QStringLiteral("name@example.com"));
    m_to->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    m_to->setStyleSheet(QStringLiteral("QLineEdit{") + kFieldLook + QLatin1Char('}') +
                        theme::offFieldRule(QStringLiteral("QLineEdit")));
    m_column->addWidget(m_to);
    m_column->addWidget(caption(QStringLiteral("SUBJECT"), this));
    m_subject = new QLineEdit(this);
    m_subject->setObjectName(options.names + QStringLiteral("Subject"));
    m_subject->setPlaceholderText(QStringLiteral("Subject line..."));
    m_subject->setStyleSheet(QStringLiteral("QLineEdit{") + kFieldLook + QLatin1Char('}') +
                             theme::offFieldRule(QStringLiteral("QLineEdit")));
    m_column->addWidget(m_subject);
    m_column->addWidget(caption(QStringLiteral("MESSAGE"), this));
    m_message = new QPlainTextEdit(options.message, this);
    m_message->setObjectName(options.names + QStringLiteral("Message"));
    m_message->setPlaceholderText(QStringLiteral("Message to send..."));
    m_message->setStyleSheet(QStringLiteral("QPlainTextEdit{") + kFieldLook + QLatin1Char('}') +
                             theme::offFieldRule(QStringLiteral("QPlainTextEdit")));
    // The height follows the font: a line spacing of 16 and 6 lines give 16 * 6 + 20 = 116 px.
    m_message->setFixedHeight(m_message->fontMetrics().lineSpacing() * options.messageLines + 20);
    m_column->addWidget(m_message);
    m_error = wrappedLabel({}, QStringLiteral("color:#DC2626;font-size:12px;"), options.errorName, this);
    m_error->hide();
    m_column->addWidget(m_error);
}

void MailFields::addBelowMessage(QWidget *row)
{
    // Inserting at the error label's index keeps that label last. It starts at index 6, so a first
    // row lands at 6 and a second at 7, below the first.
    m_column->insertWidget(m_column->indexOf(m_error), row, 0, Qt::AlignLeft);
}

std::optional<MailFields::Texts> MailFields::read()
{
    // The initialisers follow the member order of Texts. Trimming comes first, so a field with
    // only spaces counts as empty.
    Texts t{m_to->text().trimmed(), m_subject->text().trimmed(), m_message->toPlainText().trimmed()};
    if (t.to.isEmpty() || t.subject.isEmpty() || t.message.isEmpty()) {
        m_error->setText(kRequired);
        m_error->show();
        SheetHost::reveal(m_error);
        return std::nullopt;
    }
    return t;
}

void MailFields::clearError()
{
    m_error->clear();
    m_error->hide();
}

void MailFields::showFailure(const QString &message)
{
    QString text = message;
    // Drops the prefix wherever it occurs, not just at the start: "Exception: Mailbox full"
    // becomes "Mailbox full".
    text.remove(QStringLiteral("Exception: "));
    m_error->setText(text.trimmed());
    m_error->show();
    SheetHost::reveal(m_error);
}

QString MailFields::errorText() const
{
    // isHidden() reports an explicit hide, so an error set before the sheet is on screen is still
    // returned; isVisible() would miss it.
    return m_error->isHidden() ? QString() : m_error->text();
}

MailSendButton::MailSendButton(QWidget *parent) : QPushButton(kSendText, parent)
{
    setMinimumHeight(46);
    setStyleSheet(QStringLiteral(
        "QPushButton{background:#004B93;color:white;border:none;border-radius:10px;font-weight:700;}"
        "QPushButton:disabled{background:#7FA5C9;}"));
    // The layout holds only the spinner; the button paints its own text, and the stretch keeps the
    // spinner at the left edge.
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 0, 14, 0);
    m_spinner = new Spinner(18, 2.0, Qt::white, this);
    m_spinner->hide();
    row->addWidget(m_spinner, 0, Qt::AlignLeft | Qt::AlignVCenter);
    row->addStretch(1);
}

void MailSendButton::setSending(bool sending)
{
    // Changes the flag and the look only; enabling or disabling the button is left to the caller.
    // The arrow is dropped while the spinner turns.
    m_sending = sending;
    m_spinner->setVisible(sending);
    setText(sending ? QStringLiteral("Send") : kSendText);
}
