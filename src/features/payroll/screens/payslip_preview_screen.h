#pragma once

// A letterhead on a made-up payslip, so that HR can see it before choosing it. "Use this
// format" closes the page with the answer true; leaving any other way answers nothing.

#include <QString>
#include <QWidget>

class PayslipPdfPane;
class QPushButton;

class PayslipPreviewScreen : public QWidget
{
    Q_OBJECT
public:
    PayslipPreviewScreen(QString format, QString formatName, int month, int year,
                         QWidget *parent = nullptr);

    PayslipPdfPane *pane() const { return m_pane; }
    QPushButton *useButton() const { return m_use; }

private:
    PayslipPdfPane *m_pane = nullptr;
    QPushButton *m_use = nullptr;
};
