#pragma once

// The PDF viewer pane of the payslip screens: builds its document, shows a spinner while it
// is built, then the pages (or the failure with Retry in their place), with a print action.

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>
#include <qcoro/qcorotask.h>

class LoadedStateView;
class QBuffer;
class QPdfDocument;
class QPdfView;
class QPushButton;

class PayslipPdfPane : public QWidget
{
    Q_OBJECT
public:
    using Builder = std::function<QCoro::Task<QByteArray>()>;
    enum class State { Building, Ready, Failed };

    // maxPageWidth: 0 for none; jobName names the print job.
    PayslipPdfPane(Builder build, QString jobName, int maxPageWidth, QColor background,
                   QWidget *parent = nullptr);
    ~PayslipPdfPane() override;

    State state() const { return m_state; }
    QByteArray bytes() const { return m_bytes; }
    QString error() const { return m_error; }
    QPdfDocument *document() const { return m_document; }
    QPushButton *printButton() const { return m_print; }
    LoadedStateView *pageState() const { return m_pageState; }

    // Sends the document to the platform's printing; a failure is shown in a snack bar.
    QCoro::Task<> print();

signals:
    void stateChanged();

private:
    QCoro::Task<> run();

    Builder m_build;
    QString m_jobName;
    State m_state = State::Building;
    QByteArray m_bytes;
    QString m_error;
    QBuffer *m_buffer = nullptr;
    QPdfDocument *m_document = nullptr;
    QPdfView *m_view = nullptr;
    QPushButton *m_print = nullptr;
    LoadedStateView *m_pageState = nullptr;
    bool m_printing = false;
};
