#pragma once

// One employee's document file as a board of slots: a slot per document type in the type
// table's groups, the free-named other documents and the correction history. On the own file
// the employee adds documents and asks for corrections; HR with the edit right adds, replaces
// and deletes. Everyone can open files and download a selection as one zip. The board loads
// nothing: its owner gives it the payload and a reload that it runs after every change.

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <qcoro/qcorotask.h>

namespace send {
class SendGuard;
struct Outcome;
struct CheckResult;
}
class LiveState;
class QVBoxLayout;

class DocumentBoard : public QWidget
{
    Q_OBJECT
public:
    using Reload = std::function<QCoro::Task<>()>;

    DocumentBoard(bool selfService, bool canEdit, Reload reload, QWidget *parent = nullptr);

    // Replaces the file shown; selected ids no longer on file are dropped.
    void setPayload(const QJsonObject &payload);
    const QJsonObject &payload() const { return m_payload; }

    bool isSelecting() const { return m_selecting; }
    // A change is being sent (or, after a time-out, checked) or a download runs.
    bool isBusy() const;
    QSet<qint64> selected() const { return m_selected; }
    void setSelecting(bool on);
    void toggle(qint64 id);
    // Ids of every document with a readable id, in the payload's order.
    QList<qint64> documentIds() const;
    // Columns for a content width: 3 from 1260, 2 from 840, else 1.
    static int columnsFor(int contentWidth);
    // The side gutter for an available width: centred 1440 above 1472, else 16.
    static int gutterFor(int width);

    // The actions, as the controls run them.
    QCoro::Task<> add(QString preset = {});
    QCoro::Task<> replace(QJsonObject document);
    QCoro::Task<> remove(QJsonObject document);
    QCoro::Task<> withdraw(QJsonObject document);
    QCoro::Task<> requestCorrection(QJsonObject document);
    QCoro::Task<> download(QList<qint64> ids);

signals:
    void actionFinished();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void render();
    QWidget *toolbar();
    QWidget *docCard(const QJsonObject &doc, const QColor &color);
    QWidget *missingCard(const QString &code, const QString &label, const QColor &color);
    QWidget *historyRow(const QJsonObject &correction);
    QWidget *grid(const QList<QWidget *> &cells);
    QCoro::Task<> run(std::function<QCoro::Task<>()> action, QString success);
    QCoro::Task<> sendChange(std::function<QCoro::Task<send::Outcome>(QString)> step, QByteArray fingerprint,
                             std::function<QCoro::Task<send::CheckResult>()> check, QString success);
    QString who() const;

    bool m_self;
    bool m_canEdit;
    Reload m_reload;
    LiveState *m_live = nullptr;
    send::SendGuard *m_send = nullptr;
    QVBoxLayout *m_box = nullptr;
    QJsonObject m_payload;
    bool m_selecting = false;
    QSet<qint64> m_selected;
    bool m_downloading = false;
    int m_renderedWidth = -1;
    QPointer<QWidget> m_toolbar; // of the last render: its sides follow the gutter
    QPointer<QWidget> m_page;
};
