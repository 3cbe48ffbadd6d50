#pragma once

// Reading mail: a conversation (loaded by its key, answered from its last mail) and a single
// mail, both with linked message text and the mail's files.

#include <QJsonObject>
#include <QLabel>
#include <QList>
#include <QWidget>
#include <qcoro/qcorotask.h>

class QPushButton;
class QVBoxLayout;
class LoadedStateView;

// Message text whose web links open in the browser; nothing else in it is live.
class MailLinkText : public QLabel
{
    Q_OBJECT
public:
    MailLinkText(const QString &text, int pixelSize, QWidget *parent = nullptr);
    QStringList links() const;
    // Opens the link of that part of the text; false when it is not a web address.
    bool openLink(const QString &link);

private:
    QStringList m_parts;
};

// The files of a mail: a heading and one tile per file; a picture opens in a viewer, any
// other file through the document opener.
class MailAttachments : public QWidget
{
    Q_OBJECT
public:
    explicit MailAttachments(const QJsonArray &attachments, QWidget *parent = nullptr);
    QList<QPushButton *> tiles() const { return m_tiles; }

private:
    QList<QPushButton *> m_tiles;
};

namespace mail_reading {
// Opens one attachment over context: nothing for an empty url.
QCoro::Task<> openAttachment(QWidget *context, QJsonObject attachment);
} // namespace mail_reading

class MailDetailSheet : public QWidget
{
    Q_OBJECT
public:
    explicit MailDetailSheet(const QJsonObject &mail, QWidget *parent = nullptr);
    // Opens the sheet over context and waits for it to close.
    static QCoro::Task<> open(QWidget *context, QJsonObject mail);
    // The label of each shown row ("From", "To", "Client", "Lead") with its value.
    QList<QPair<QString, QString>> rows() const { return m_rows; }
    QString title() const;

private:
    QList<QPair<QString, QString>> m_rows;
    QLabel *m_title = nullptr;
};

class MailThreadSheet : public QWidget
{
    Q_OBJECT
public:
    MailThreadSheet(const QString &threadKey, const QString &portal, QWidget *parent = nullptr);
    // Opens the sheet over context and waits for it to close.
    static QCoro::Task<> open(QWidget *context, QString threadKey, QString portal);

    bool isLoading() const { return m_loading; }
    QString title() const;
    QString errorText() const { return m_error; }
    const QList<QJsonObject> &mails() const { return m_mails; }
    // Mails of the last answer that could not be read.
    int skipped() const { return m_skipped; }
    QPushButton *replyButton() const { return m_replyButton; }
    LoadedStateView *state() const { return m_state; }

    QCoro::Task<> load();
    QCoro::Task<> reply();

private:
    void rebuild();

    QString m_key;
    QString m_portal;
    QList<QJsonObject> m_mails;
    int m_skipped = 0;
    bool m_loading = true;
    QString m_error;
    LoadedStateView *m_state = nullptr;
    QLabel *m_title = nullptr;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_bodyLayout = nullptr;
    QPushButton *m_replyButton = nullptr;
};
