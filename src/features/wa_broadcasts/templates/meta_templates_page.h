#pragma once

// The approved-template manager as an LMS page of its own ("WhatsApp Templates"), for holders
// of the templates right.

#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

class MetaTemplatesTab;
class QVBoxLayout;

class MetaTemplatesPage : public QWidget
{
    Q_OBJECT
public:
    explicit MetaTemplatesPage(QWidget *parent = nullptr);
    // The manager, once the right is known to be held; null before or without it.
    MetaTemplatesTab *tab() const;

private:
    QCoro::Task<> open();

    QPointer<MetaTemplatesTab> m_tab;
    QPointer<QWidget> m_body;
};
