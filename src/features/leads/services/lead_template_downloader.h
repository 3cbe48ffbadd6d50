#pragma once

// The lead import template: fetched from the backend with the bearer token and handed to the
// Downloads file saver as "lead_import_template.xlsx" (an earlier download is kept; the new
// one gets a numbered name), which opens it and reports where it went.

#include <QString>
#include <memory>
#include <qcoro/qcorotask.h>

class QWidget;

class IOLeadTemplateDownloader
{
public:
    static const QString kFileName; // "lead_import_template.xlsx"

    // GET "/api/leads/template/"; the path written. A refused answer or a failed save throws
    // AppError before anything is opened.
    QCoro::Task<QString> download(QWidget *context);
};

namespace leads_download_io {
std::unique_ptr<IOLeadTemplateDownloader> getDownloader();
} // namespace leads_download_io
