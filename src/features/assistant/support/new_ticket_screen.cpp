#include "features/assistant/support/new_ticket_screen.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/navigator.h"
#include "core/send/send_guard.h"
#include "core/widgets/effects.h"
#include "features/shell/widgets/common_app_bar.h"
#include "core/widgets/snack_bar.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

NewTicketScreen::NewTicketScreen(QString portal, QWidget *parent)
    : QWidget(parent), m_portal(portal.isEmpty() ? QStringLiteral("crm") : portal.toLower())
{
    setObjectName(QStringLiteral("newTicketScreen"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#newTicketScreen { background: #F6F8FB; }"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    CommonAppBar::Options bar;
    bar.title = QStringLiteral("Raise a Ticket");
    outer->addWidget(new CommonAppBar(bar, this));
    auto *root = new QVBoxLayout;
    root->setContentsMargins(24, 12, 24, 16);
    root->setSpacing(8);
    outer->addLayout(root, 1);

    root->addWidget(new QLabel(QStringLiteral("What is it about?"), this));
    m_category = new QComboBox(this);
    m_category->setObjectName(QStringLiteral("ticketCategory"));
    root->addWidget(m_category);
    root->addWidget(new QLabel(QStringLiteral("Tell us what happened"), this));
    m_subject = new QLineEdit(this);
    m_subject->setObjectName(QStringLiteral("ticketSubject"));
    m_subject->setPlaceholderText(QStringLiteral("Title — short summary of the problem"));
    root->addWidget(m_subject);
        m_body = new QPlainTextEdit(this);
    m_body->setObjectName(QStringLiteral("ticketBody"));
    m_body->setPlaceholderText(QStringLiteral("What happened? What you were doing, what you expected, what you saw instead."));
    m_body->setMinimumHeight(120);
    root->addWidget(m_body, 1);

    auto *filesRow = new QHBoxLayout;
    m_addFiles = new QPushButton(QStringLiteral("Attach"), this);
    m_addFiles->setObjectName(QStringLiteral("ticketAddFiles"));
    connect(m_addFiles, &QPushButton::clicked, this, [this] {
        const QStringList paths = QFileDialog::getOpenFileNames(this, QStringLiteral("Add files"));
        QList<SupportFile> picked;
        for (const QString &p : paths)
            picked.append({QFileInfo(p).fileName(), p});
        addFiles(picked);
    });
    filesRow->addWidget(m_addFiles);
    filesRow->addStretch(1);
    root->addLayout(filesRow);
    m_fileList = new QListWidget(this);
    m_fileList->setObjectName(QStringLiteral("ticketFiles"));
    m_fileList->setMaximumHeight(90);
    m_fileList->hide();
    root->addWidget(m_fileList);

    m_triageCard = new QFrame(this);
    m_triageCard->setObjectName(QStringLiteral("triageCard"));
    auto *tv = new QVBoxLayout(m_triageCard);
    m_triageLabel = new QLabel(m_triageCard);
    m_triageLabel->setWordWrap(true);
    m_triageLabel->setTextFormat(Qt::PlainText);
    tv->addWidget(m_triageLabel);
    m_triageCard->hide();
    root->addWidget(m_triageCard);

    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("ticketError"));
    m_error->setStyleSheet(QStringLiteral("color: #B3261E;"));
    m_error->hide();
    root->addWidget(m_error);

    auto *foot = new QLabel(QStringLiteral("Your name, the app you are on and the build number are attached automatically. IT is emailed as soon as you submit."), this);
    foot->setWordWrap(true);
    foot->setAlignment(Qt::AlignCenter);
    foot->setStyleSheet(QStringLiteral("color: #5F6B7A; font-size: 12px;"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_ask = new QPushButton(QStringLiteral("Ask first"), this);
    m_ask->setObjectName(QStringLiteral("ticketAskFirst"));
    m_ask->hide();
    connect(m_ask, &QPushButton::clicked, this, [this] { detach(askFirst()); });
    buttons->addWidget(m_ask);
    m_submit = new QPushButton(QStringLiteral("Submit ticket"), this);
    m_submit->setObjectName(QStringLiteral("ticketSubmit"));
    m_submit->setStyleSheet(QStringLiteral("QPushButton { background: #004B93; color: white; padding: 7px 18px; border-radius: 8px; font-weight: 600; } QPushButton:disabled { background: #9AA5B1; }"));
    connect(m_submit, &QPushButton::clicked, this, [this] { detach(submit()); });
    buttons->addWidget(m_submit);
    root->addLayout(buttons);
    root->addWidget(foot);

    m_send = new send::SendGuard(this, {QStringLiteral("the ticket"), QStringLiteral("raised")});
    m_send->addControls({m_submit, m_ask, m_addFiles});
    detach(loadMeta());
}

QCoro::Task<> NewTicketScreen::loadMeta()
{
    QPointer<NewTicketScreen> self(this);
    try {
        auto loading = SupportService::meta();
        const SupportMeta meta = co_await std::move(loading);
        if (!self)
            co_return;
        self->m_meta = meta;
        const QString current = self->m_category->currentData().toString();
        self->m_category->clear();
        for (const SupportOption &o : meta.categories)
            self->m_category->addItem(o.label.isEmpty() ? o.value : o.label, o.value);
        const int at = self->m_category->findData(current.isEmpty() ? QStringLiteral("other") : current);
        if (at >= 0)
            self->m_category->setCurrentIndex(at);
        self->m_ask->setVisible(meta.aiEnabled);
    } catch (const AppError &e) {
        if (self)
            SnackBar::show(self, AppError::userText(e.message()));
    }
}

void NewTicketScreen::addFiles(const QList<SupportFile> &files)
{
    for (const SupportFile &f : files) {
        if (m_files.size() >= m_meta.maxFiles) {
            SnackBar::show(this, QStringLiteral("Up to %1 files (%2 MB each).").arg(m_meta.maxFiles).arg(m_meta.maxFileMb));
            break;
        }
        m_files.append(f);
    }
    renderFiles();
}

void NewTicketScreen::renderFiles()
{
    m_fileList->clear();
    for (const SupportFile &f : m_files)
        m_fileList->addItem(f.name);
    m_fileList->setVisible(!m_files.isEmpty());
}

QString NewTicketScreen::triageText() const
{
    return m_triageLabel->text();
}

QCoro::Task<> NewTicketScreen::askFirst()
{
    QPointer<NewTicketScreen> self(this);
    const QString subject = m_subject->text().trimmed();
    const QString body = m_body->toPlainText().trimmed();
    if (subject.isEmpty() && body.isEmpty()) {
        SnackBar::show(this, QStringLiteral("Write the title or what happened first."));
        co_return;
    }
    m_ask->setEnabled(false);
    try {
        auto asking = SupportService::triage(subject, body, m_portal);
        const SupportTriage t = co_await std::move(asking);
        if (!self)
            co_return;
        QStringList lines;
        if (t.hasAnswer())
            lines << QStringLiteral("Try this first") << t.selfHelp;
        else
            lines << QStringLiteral("The assistant has no ready answer for this. Raise the ticket and the support team will help.");
        if (!t.similar.isEmpty()) {
            lines << QStringLiteral("Similar tickets:");
            for (const SupportTicket &s : t.similar)
                lines << QStringLiteral("• %1 %2").arg(s.code, s.subject);
        }
        self->m_triageLabel->setText(lines.join(QLatin1Char('\n')));
        self->m_triageCard->setProperty("answered", t.hasAnswer());
        self->m_triageCard->setStyleSheet(
            t.hasAnswer() ? QStringLiteral("#triageCard { background: #E8F7EE; border: 1px solid #9ED8B4; border-radius: 10px; } QLabel { color: #14532D; }")
                          : QStringLiteral("#triageCard { background: #F4F7FB; border: 1px solid #D6E4F5; border-radius: 10px; } QLabel { color: #1F2A37; }"));
        self->m_triageCard->show();
        effects::enter(self->m_triageCard, 0, 340, QPoint(0, 18));
        if (!t.category.isEmpty()) {
            const int at = self->m_category->findData(t.category);
            if (at >= 0)
                self->m_category->setCurrentIndex(at);
        }
    } catch (const AppError &e) {
        if (self)
            SnackBar::show(self, AppError::userText(e.message()));
    }
    if (self)
        self->m_ask->setEnabled(true);
}

QCoro::Task<bool> NewTicketScreen::submit()
{
    QPointer<NewTicketScreen> self(this);
    const QString subject = m_subject->text().trimmed();
    const QString body = m_body->toPlainText().trimmed();
    const QString category = m_category->currentData().toString().isEmpty()
                                 ? QStringLiteral("other")
                                 : m_category->currentData().toString();
    if (subject.isEmpty() || body.size() < 10) {
        m_error->setText(subject.isEmpty()
                             ? QStringLiteral("Please give the problem a title.")
                             : QStringLiteral("Please describe the problem in a little more detail."));
        m_error->show();
        co_return false;
    }
    m_error->hide();
    QJsonArray names;
    for (const SupportFile &f : m_files)
        names.append(f.path);
    const QJsonObject print{{QStringLiteral("subject"), subject}, {QStringLiteral("body"), body},
                            {QStringLiteral("category"), category}, {QStringLiteral("files"), names}};
    const QString portal = m_portal;
    const QList<SupportFile> files = m_files;
    auto created = std::make_shared<std::optional<SupportTicket>>();
    send::SendStep step = [subject, body, category, portal, files, created](QString) -> QCoro::Task<send::Outcome> {
        try {
            auto creating = SupportService::create(subject, body, category, portal, files);
            const SupportTicket t = co_await std::move(creating);
            *created = t;
            co_return send::Outcome::done();
        } catch (...) {
            co_return send::Outcome::fromError(std::current_exception());
        }
    };
    auto sending = m_send->run(send::fingerprint(print), step);
    const send::Outcome outcome = co_await std::move(sending);
    if (!self || !outcome.ok() || !*created)
        co_return false;
    self->m_created = **created;
    emit self->ticketCreated(**created);
    if (Navigator *nav = Navigator::of(self))
        nav->closeRoute(self, QVariantMap{{QStringLiteral("id"), created->value().id},
                                          {QStringLiteral("code"), created->value().code}});
    co_return true;
}
