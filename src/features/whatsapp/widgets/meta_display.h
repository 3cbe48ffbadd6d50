#pragma once

// Display pieces the template and broadcast screens share: the section label, the chat-bubble
// preview of a template, the broadcast status pill and two time texts.

#include "core/widgets/pill.h"

#include <QLabel>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class QVBoxLayout;
class Spinner;

namespace meta_display {

// A moment in India time: "5 Mar, 3:00 PM"; empty for text that does not read as a moment.
QString shortDateTime(const QString &iso);
// "under a minute", "about 2 min", "about 1 h 0 min".
QString etaText(qint64 seconds);

// The template review state pill ("Approved", "Pending review", ...).
QWidget *templateStatusChip(const QString &status, QWidget *parent = nullptr);
// The label shown by templateStatusChip.
QString templateStatusLabel(const QString &status);

// A question with two buttons ("Keep" / "Cancel broadcast"); true only for the second, which
// is red when danger is set, else green. Buttons "metaAskNo" and "metaAskYes".
QCoro::Task<bool> ask(QWidget *context, QString title, QString text, QString noLabel,
                      QString yesLabel, bool danger);

// A red or green snack bar over anchor's window.
void snack(QWidget *anchor, const QString &text, bool ok = true);

} // namespace meta_display

// The small upper-case grey heading over a group of fields.
class MetaSectionLabel : public QLabel
{
    Q_OBJECT
public:
    explicit MetaSectionLabel(const QString &text, QWidget *parent = nullptr);
};

// The broadcast status pill: colours by status code, the label as given; a small spinner
// runs before the label while sending.
class BroadcastStatusChip : public PillLabel
{
    Q_OBJECT
public:
    BroadcastStatusChip(const QString &status, const QString &label, QWidget *parent = nullptr);

    QString status() const { return m_status; }
    bool spinning() const { return m_spinner != nullptr; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_status;
    Spinner *m_spinner = nullptr;
};

// The message as WhatsApp shows it, on the chat wallpaper.
class MetaTemplatePreview : public QWidget
{
    Q_OBJECT
public:
    struct Content
    {
        QString headerFormat = QStringLiteral("NONE");
        QString headerText;
        QString body;
        QString footer;
        QStringList buttons;
        std::optional<QString> headerFileName;
    };

    explicit MetaTemplatePreview(QWidget *parent = nullptr);
    void setContent(const Content &content);

    // The texts shown, for tests: the media line, header, body, footer and buttons.
    QString mediaLine() const;
    QString bodyText() const;
    QString headerText() const;
    QStringList buttonTexts() const;

private:
    QWidget *m_media = nullptr;
    QLabel *m_mediaIcon = nullptr;
    QLabel *m_mediaLine = nullptr;
    QLabel *m_header = nullptr;
    QLabel *m_body = nullptr;
    QLabel *m_footer = nullptr;
    QVBoxLayout *m_buttons = nullptr;
    QStringList m_buttonTexts;
};
