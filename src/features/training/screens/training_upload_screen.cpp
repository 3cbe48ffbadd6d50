/*
 * Builds and runs the form for sending a training report or learning material, with the kind fixed
 * at construction. Typed text, picked files and the chosen programme are held as screen state, and
 * refresh() redraws the file list, note and save button from it. Files enter through pick() and
 * addFiles(), which filters them, and save() copies the form before handing an upload step to the
 * send guard. The programme list is either given by the caller or fetched after the first render.
 * Code that resumes after an await checks that the screen still exists before touching it.
 */
#include "features/training/screens/training_upload_screen.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/send/send_guard.h"
#include "core/send/told.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/perf_save_bar.h"
#include "core/widgets/searchable_dropdown.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/widgets/asset_icon_tile.h"
#include "features/hrms_client/widgets/hrms_file_pick_panel.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/hrms_client/widgets/workforce_ui.h"
#include "features/performance/widgets/perf_controls.h"
#include "features/training/models/training_ui.h"
#include "features/training/widgets/training_controls.h"
#include "features/training/widgets/training_trainer_search.h"
#include "platform/platform.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace training_kit;
namespace tu = training_ui;

// Takes the extension without its dot and ignores case, so "PDF" passes while ".pdf" does not. The
// list is matched whole, which means a new format has to be added here before addFiles() will take
// it.
bool training_upload::acceptedExtension(const QString &ext)
{
    static const QStringList kinds{
        // documents
        "pdf", "doc", "docx", "txt", "rtf", "odt",
        // images
        "jpg", "jpeg", "png", "webp", "gif",
        // sheets
        "xls", "xlsx", "csv", "ods",
        // slides
        "ppt", "pptx", "odp",
        // audio
        "mp3", "wav", "m4a",
        // video
        "mp4", "mov", "avi", "mkv", "webm",
        // archives
        "zip", "rar", "7z"};
    return kinds.contains(ext.toLower());
}

// Keeps what follows the last dot, in lower case: "Plan.v2.PDF" gives "pdf" and "archive.tar.gz"
// gives "gz". A name without a dot comes back whole, so "README" gives "readme", which
// acceptedExtension() turns down, and a name ending in a dot gives an empty string.
QString training_upload::extensionOf(const QString &name)
{
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return (dot >= 0 ? name.mid(dot + 1) : name).toLower();
}

bool training_upload::linkAcceptable(const QString &link)
{
    const QString l = link.trimmed().toLower();
    return l.isEmpty() || l.startsWith(QLatin1String("http://")) || l.startsWith(QLatin1String("https://"));
}

// Reduces the service's answer to the three fields the dropdown uses. An answer without a
// "results" array gives an empty list, which programmeChoice() treats as nothing to choose from.
QJsonArray training_upload::offeredProgrammes(const QJsonObject &answer)
{
    QJsonArray offered;
    for (const QJsonValue &v : answer.value(QStringLiteral("results")).toArray()) {
        const QJsonObject p = v.toObject();
        if (tu::text(p, "phase") == u"CANCELLED")
            continue;
        // Prepending reverses the order of the answer: ids 1, 2, 3 with 2 cancelled come out as 3,
        // 1.
        offered.prepend(QJsonObject{{"id", p.value(QStringLiteral("id"))},
                                    {"title", p.value(QStringLiteral("title"))},
                                    {"start_at", p.value(QStringLiteral("start_at"))}});
    }
    return offered;
}

// The order in here matters: the state view has to exist before render(), which picks the
// programme field by testing for it, and the fetch starts after render() so that its result
// arrives in a finished form.
TrainingUploadScreen::TrainingUploadScreen(TrainingUploadKind kind, QJsonArray programmes,
                                           std::optional<qint64> programId, QStringList categories,
                                           bool loadProgrammes, QWidget *parent)
    : QWidget(parent), m_kind(kind), m_programmes(std::move(programmes)), m_programId(programId),
      m_categories(std::move(categories)), m_live(new LiveState(this, this))
{
    setObjectName(QStringLiteral("trainingUploadScreen"));
    m_root = new QVBoxLayout(this);
    m_root->setContentsMargins(0, 0, 0, 0);
    m_send = new send::SendGuard(this, {kind == TrainingUploadKind::Report ? QStringLiteral("the report")
                                                                           : QStringLiteral("the material"),
                                        QStringLiteral("saved")});
    QPointer<TrainingUploadScreen> self(this);
    // The guard may report after the screen has gone, so the callback holds a guarded pointer and
    // stays quiet unless the screen exists and is still live.
    m_send->setNotifier([self](const QString &t, send::SendGuard::Tone tone) {
        if (self && self->m_live->isLive())
            workforce_ui::wfSnack(self, failureText(t), send::toldAsFailure(tone));
    });
    // Without this branch m_programmeState is not created here, and render() builds the dropdown
    // straight from the programmes passed in. With it, the layout sits on its own holder widget,
    // which loadProgrammes() can empty and refill without touching the rest of the form.
    if (loadProgrammes) {
        m_programmeBox = new QVBoxLayout(new QWidget);
        m_programmeBox->setContentsMargins(0, 0, 0, 0);
        m_programmeState = new LoadedStateView(m_programmeBox->parentWidget());
        m_programmeState->setObjectName(QStringLiteral("trainingUploadProgramState"));
        m_programmeState->setEmptyText(QStringLiteral("No programs to hand it out in."));
        connect(m_programmeState, &LoadedStateView::retryRequested, this, [self] {
            if (self)
                detach(self->loadProgrammes());
        });
    }
    render();
    if (loadProgrammes)
        detach(this->loadProgrammes());
    m_leave = new LeaveGuard(this);
    m_leave->setQuestionText(QStringLiteral("The files and details on this screen have not been sent."));
}

// Runs once, from the constructor, and creates the widgets that the other methods keep using.
// Later changes go through refresh() and placePanels(), so text already typed is not lost to a
// rebuild.
void TrainingUploadScreen::render()
{
    QPointer<TrainingUploadScreen> self(this);
    const bool report = m_kind == TrainingUploadKind::Report;
    auto *form = new QWidget;
    auto *fl = new QVBoxLayout(form);
    fl->setContentsMargins(16, 16, 16, 32);
    fl->setSpacing(14);

    QList<QWidget *> details;
    m_title = new QLineEdit;
    m_title->setObjectName(QStringLiteral("trainingUploadTitle"));
    m_title->setPlaceholderText(report ? QStringLiteral("e.g. POSH training — attendance and summary")
                                       : QStringLiteral("e.g. Excel for beginners"));
    details << label(QStringLiteral("Title"), kSlate, 12, 600) << m_title;
    // The title decides whether a material with a link and no files can be published, so each edit
    // has to recompute the note and the save button.
    connect(m_title, &QLineEdit::textChanged, this, [self] {
        if (self)
            self->refresh();
    });
    // Category and link fields are built for material alone. For a report m_category and m_link
    // stay null, which is why refresh(), isReady(), note() and save() test those pointers before
    // reading them.
    if (!report) {
        m_category = new QLineEdit;
        m_category->setObjectName(QStringLiteral("trainingUploadCategory"));
        m_category->setPlaceholderText(QStringLiteral("e.g. Compliance, Product, Soft skills"));
        new WordCapitaliser(m_category);
        details << label(QStringLiteral("Category"), kSlate, 12, 600) << m_category;
        if (!m_categories.isEmpty()) {
            m_categoryChips = new QWidget;
            auto *flow = new FlowLayout(m_categoryChips, 7, 7);
            flow->setContentsMargins(0, 0, 0, 0);
            for (const QString &c : m_categories) {
                auto *chip = choiceChip(c, QStringLiteral("trainingCategoryChip"));
                // A chip just writes its text into the category field. The field's textChanged
                // then runs refresh(), which sets the checked chips, so the field remains the one
                // source of the category.
                connect(chip, &QPushButton::clicked, this, [self, c] {
                    if (self && self->m_category)
                        self->m_category->setText(c);
                });
                flow->addWidget(chip);
            }
            details << m_categoryChips;
        }
        connect(m_category, &QLineEdit::textChanged, this, [self] {
            if (self)
                self->refresh();
        });
    }
    // When the list is being fetched the state view takes the field's place and the dropdown is
    // put in later. When it was passed in, a null choice means there are no programmes, and the
    // label is left out along with the dropdown.
    if (m_programmeState) {
        details << label(report ? QStringLiteral("Program")
                                : QStringLiteral("Handed out in (optional)"),
                         kSlate, 12, 600)
                << m_programmeState;
    } else if (QWidget *choice = programmeChoice()) {
        details << label(report ? QStringLiteral("Program")
                                : QStringLiteral("Handed out in (optional)"),
                         kSlate, 12, 600)
                << choice;
    }
    m_description = new QPlainTextEdit;
    m_description->setObjectName(QStringLiteral("trainingUploadDescription"));
    m_description->setPlaceholderText(QStringLiteral("One or two lines on what it covers"));
    m_description->setFixedHeight(90);
    details << label(QStringLiteral("Description"), kSlate, 12, 600) << m_description;
    PerfPanel::Options d;
    d.title = QStringLiteral("Details");
    d.icon = report ? QStringLiteral("summarize") : QStringLiteral("local_library");
    d.tint = QColor::fromRgba(kViolet);
    d.subtitle = report ? QStringLiteral("Left blank, the title is the file's name") : QStringLiteral("What people see in the library");
    d.children = details;
    m_detailsPanel = new PerfPanel(d);

    // Left empty here; refresh() fills it with either the pick panel or the list of chosen files.
    m_filesBox = new QWidget;
    m_filesBox->setObjectName(QStringLiteral("trainingUploadFiles"));
    new QVBoxLayout(m_filesBox);
    m_filesBox->layout()->setContentsMargins(0, 0, 0, 0);
    QList<QWidget *> attach{m_filesBox};
    if (!report) {
        m_link = new QLineEdit;
        m_link->setObjectName(QStringLiteral("trainingUploadLink"));
        m_link->setPlaceholderText(QStringLiteral("https://… a video, a course, a shared folder"));
        m_link->setInputMethodHints(Qt::ImhUrlCharactersOnly | Qt::ImhNoAutoUppercase);
        m_link->addAction(icons::icon(QStringLiteral("link"), QColor::fromRgba(kSlate), 18), QLineEdit::LeadingPosition);
        attach << label(QStringLiteral("Link"), kSlate, 12, 600) << m_link;
        m_linkError = label(QStringLiteral("Starts with http:// or https://"), 0xFFDC2626, 11.5);
        m_linkError->setObjectName(QStringLiteral("trainingUploadLinkError"));
        m_linkError->hide();
        attach << m_linkError;
        attach << new WfNote(QStringLiteral("A link opens in the reader's browser — use it for videos and online courses "
                                            "rather than uploading large recordings."),
                             WfTone::Info);
        connect(m_link, &QLineEdit::textChanged, this, [self] {
            if (self)
                self->refresh();
        });
    }
    PerfPanel::Options a;
    a.title = report ? QStringLiteral("Report files") : QStringLiteral("Files or link");
    a.icon = QStringLiteral("attach_file");
    a.tint = QColor(0xFF0891B2);
    a.subtitle = QStringLiteral("Any format — PDF, image, Excel, Word, slides, video. Pick several at once.");
    a.children = attach;
    m_attachPanel = new PerfPanel(a);
    m_grid = new QGridLayout;
    m_grid->setHorizontalSpacing(16);
    m_grid->setVerticalSpacing(14);
    fl->addLayout(m_grid);
    // Must follow the creation of both panels and the grid, since placePanels() uses all three.
    // The width at this point is not yet the shown one; resizeEvent() places the panels again when
    // it changes.
    placePanels();
    fl->addStretch(1);
    auto *scroll = new QScrollArea;
    // Lets the form follow the width of the scroll area, so that the grid columns share the space
    // there is instead of keeping their preferred size.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(form);

    m_bar = new PerfSaveBar(QString(), report ? QStringLiteral("Upload report") : QStringLiteral("Publish"), {}, false,
                            QColor::fromRgba(kViolet));
    m_bar->setObjectName(QStringLiteral("trainingUploadBar"));
    WorkforceScaffold::Options o;
    o.title = report ? QStringLiteral("Upload training report") : QStringLiteral("Add learning material");
    o.subtitle = report ? QStringLiteral("A report on a program — any file format")
                        : QStringLiteral("A file, a link, or both — open to everyone");
    o.body = scroll;
    o.bottomBar = m_bar;
    m_page = new WorkforceScaffold(o, this);
    m_root->addWidget(m_page);
    // Has to come last: refresh() writes to the files box, the link error and the bar, all of
    // which must exist by then.
    refresh();
}

// Builds the dropdown from m_programmes and brings m_programId into line with it. Returns null,
// and forgets the programme, when the list is empty. The caller places the returned widget in a
// layout.
QWidget *TrainingUploadScreen::programmeChoice()
{
    QPointer<TrainingUploadScreen> self(this);
    const bool report = m_kind == TrainingUploadKind::Report;
    if (m_programmes.isEmpty()) {
        m_programId.reset();
        return nullptr;
    }
    // 0 stands for no programme: ids are whole numbers above 0.
    QList<DropdownItem> items{
        {qint64(0),
         report ? QStringLiteral("— Training in general —") : QStringLiteral("— No program —"),
         {},
         {}}};
    qint64 at = 0;
    for (const QJsonValue &v : m_programmes) {
        const QJsonObject p = v.toObject();
        const qint64 id = p.value(QStringLiteral("id")).toInteger();
        items << DropdownItem{id,
                              tu::text(p, "title") + QStringLiteral(" · ") +
                                  date_utils::formatIst(p.value(QStringLiteral("start_at")),
                                                        QStringLiteral("d MMM y")),
                              {},
                              {}};
        // The preselected programme counts only if it is in the list. With m_programId 7 and a
        // list of 3 and 5, "at" stays 0, the dropdown shows the no-programme entry and m_programId
        // is cleared below, so save() cannot send a programme the user does not see.
        if (m_programId && *m_programId == id && id > 0)
            at = id;
    }
    auto *combo = new SearchableDropdown;
    combo->setObjectName(QStringLiteral("trainingUploadProgram"));
    combo->setLabel(report ? QStringLiteral("Program")
                           : QStringLiteral("Handed out in (optional)"));
    combo->setItems(items);
    combo->setValue(at);
    if (at == 0)
        m_programId.reset();
    // Connected after setValue(), so setting the starting value does not run this handler. An id
    // of 0 is turned back into an empty optional, the form in which save() expects "no programme".
    connect(combo, &SearchableDropdown::changed, this, [self](const QVariant &v) {
        if (!self)
            return;
        const qint64 id = v.toLongLong();
        self->m_programId = id > 0 ? std::optional<qint64>(id) : std::nullopt;
    });
    return combo;
}

// Fetches the programmes and swaps the dropdown into the holder. It also serves as the retry, so
// more than one run may overlap; the number from begin() tells them apart. A failed run leaves
// m_programmes and m_programId as they were.
QCoro::Task<> TrainingUploadScreen::loadProgrammes()
{
    QPointer<TrainingUploadScreen> self(this);
    const int load = m_programmeState->begin();
    QJsonArray offered;
    try {
        auto t = HrmsService::fetchTrainingPrograms();
        const QJsonObject answer = co_await std::move(t);
        offered = training_upload::offeredProgrammes(answer);
    } catch (const std::exception &e) {
        if (self)
            self->m_programmeState->fail(load, e);
        co_return;
    }
    // The screen may have closed, or a newer load may have begun, while this one waited. A late
    // answer is dropped here so that it cannot replace the newer one's list.
    if (!self || !m_programmeState->isCurrent(load))
        co_return;
    // Set before programmeChoice() is called, because that method reads m_programmes. The old
    // dropdown is cleared first, or a second load would leave two in the holder.
    m_programmes = offered;
    clearLayout(m_programmeBox, LayoutClear::HideAndDeleteLater);
    if (QWidget *choice = programmeChoice())
        m_programmeBox->addWidget(choice);
    // The count is passed on even when it is 0; in that case no dropdown was added above.
    m_programmeState->succeed(load, m_programmes.size());
}

// Puts the panels side by side or one above the other. It returns at once if the column count is
// unchanged, so dragging the window edge does not redo the grid at each step.
void TrainingUploadScreen::placePanels()
{
    const int columns = width() >= 1012 ? 2 : 1; // a form area of 980 inside the margins
    if (columns == m_columns)
        return;
    m_columns = columns;
    m_grid->removeWidget(m_detailsPanel);
    m_grid->removeWidget(m_attachPanel);
    // Details get three parts of the width and files two. At a width of 1012, the 980 inside the
    // margins less the 16 gap leaves 964, or roughly 578 and 386.
    if (columns == 2) {
        m_grid->addWidget(m_detailsPanel, 0, 0, Qt::AlignTop);
        m_grid->addWidget(m_attachPanel, 0, 1, Qt::AlignTop);
        m_grid->setColumnStretch(0, 3);
        m_grid->setColumnStretch(1, 2);
    } else {
        m_grid->addWidget(m_detailsPanel, 0, 0);
        m_grid->addWidget(m_attachPanel, 1, 0);
        m_grid->setColumnStretch(0, 1);
        // The stretch of 2 from the wide layout must be undone, or the now empty second column
        // would go on taking part of the width.
        m_grid->setColumnStretch(1, 0);
    }
}

void TrainingUploadScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A resize can reach the widget before render() has made the grid.
    if (m_grid)
        placePanels();
}

// Brings the parts that depend on form state up to date: file list, chips, link error, note and
// save button. Call it after changing m_files or m_busy, as neither announces its own changes. The
// file rows are rebuilt on each call, so hold no pointers to them.
void TrainingUploadScreen::refresh()
{
    QPointer<TrainingUploadScreen> self(this);
    // Files
    QLayout *box = m_filesBox->layout();
    // Deletion is deferred because this can run from the click of a remove button that itself sits
    // in the box; deleting it at once would destroy the sender during its own signal.
    clearLayout(box, LayoutClear::HideAndDeleteLater);
    if (m_files.isEmpty()) {
        HrmsFilePickPanel::Options p;
        p.title = QStringLiteral("Choose files");
        p.hint = QStringLiteral("Documents, images, sheets, slides, audio, video or archives — up to %1 MB a file")
                     .arg(training_upload::kMaxFileBytes / (1024 * 1024));
        p.onBrowse = [self] {
            if (self)
                detach(self->pick());
        };
        box->addWidget(new HrmsFilePickPanel(p));
    } else {
        // A negative size counts as 0, so it cannot lower the total: sizes 1000, -1 and 500 add up
        // to 1500. The row's own size text below applies the same floor.
        qint64 sum = 0;
        for (const auto &f : m_files)
            sum += std::max<qint64>(0, f.size);
        auto *head = label(QStringLiteral("%1 %2 · %3")
                               .arg(m_files.size())
                               .arg(m_files.size() == 1 ? QStringLiteral("file") : QStringLiteral("files"))
                               .arg(tu::sizeText(sum)),
                           kInk, 12.5, 700);
        head->setObjectName(QStringLiteral("trainingPickedHeader"));
        box->addWidget(head);
        for (int i = 0; i < m_files.size(); ++i) {
            const auto &f = m_files.at(i);
            const QString ext = training_upload::extensionOf(f.name);
            const tu::Look look = tu::trainingFileLook(ext);
            auto *row = new QWidget;
            row->setObjectName(QStringLiteral("trainingPickedFile"));
            auto *rl = new QHBoxLayout(row);
            rl->setContentsMargins(0, 2, 0, 2);
            rl->addWidget(new AssetIconTile(look.icon, look.color, 36));
            auto *col = new QVBoxLayout;
            col->addWidget(label(f.name, kInk, 12.5, 600, false));
            QStringList meta;
            if (!ext.isEmpty())
                meta << ext.toUpper();
            meta << tu::sizeText(std::max<qint64>(0, f.size));
            col->addWidget(label(meta.join(QStringLiteral(" · ")), kSlate, 11.5, 400, false));
            rl->addLayout(col, 1);
            // The row remembers its position, not its file. That holds because addFiles() and
            // removeFile() both call refresh() after changing m_files, which makes new rows with
            // new positions.
            rl->addWidget(removeButton(QStringLiteral("trainingPickedRemove"),
                                       QStringLiteral("Remove"), this,
                                       [this, i] { removeFile(i); }));
            box->addWidget(row);
        }
        const bool full = m_files.size() >= training_upload::kMaxFiles;
        auto *more = new QPushButton(full ? QStringLiteral("25 files at most") : QStringLiteral("Add more files"));
        more->setObjectName(QStringLiteral("trainingAddMoreFiles"));
        more->setIcon(icons::icon(QStringLiteral("add"), QColor::fromRgba(kViolet), 16));
        workforce_ui::wfSecondaryButton(more, QColor::fromRgba(kViolet));
        more->setEnabled(!full && !m_busy);
        connect(more, &QPushButton::clicked, this, [self] {
            if (self)
                detach(self->pick());
        });
        box->addWidget(more);
    }
    // Chips, link error, bar
    if (m_categoryChips && m_category)
        for (QPushButton *chip : m_categoryChips->findChildren<QPushButton *>())
            chip->setChecked(chip->text() == m_category->text().trimmed());
    if (m_linkError)
        m_linkError->setVisible(!training_upload::linkAcceptable(m_link->text()));
    // note() and isReady() judge the same fields, so the text and the button have to be updated
    // together.
    m_bar->setNote(note());
    m_bar->setSaving(m_busy);
    // While the form is incomplete or a save is running the bar gets an empty function, so it
    // holds no way to start save().
    m_bar->setSaveAction(isReady() && !m_busy ? std::function<void()>([self] {
        if (self)
            detach(self->save());
    })
                                              : std::function<void()>());
}

bool TrainingUploadScreen::isReady() const
{
    if (m_kind == TrainingUploadKind::Report)
        return !m_files.isEmpty();
    const QString link = m_link ? m_link->text() : QString();
    if (!training_upload::linkAcceptable(link))
        return false;
    return !m_files.isEmpty() || (!link.trimmed().isEmpty() && !m_title->text().trimmed().isEmpty());
}

// Follows the order of the tests in isReady(), so the sentence shown names the first thing that
// holds the form back. If the two are changed apart, the bar may ask for something the button does
// not need.
QString TrainingUploadScreen::note() const
{
    if (m_kind == TrainingUploadKind::Report)
        return m_files.isEmpty() ? QStringLiteral("Attach the report — PDF, images, Excel, Word, as many files as it has.")
                                 : QStringLiteral("It is filed under Training Calendar › Reports for HR.");
    const QString link = m_link ? m_link->text() : QString();
    if (!training_upload::linkAcceptable(link))
        return QStringLiteral("A link starts with http:// or https://.");
    if (m_files.isEmpty() && link.trimmed().isEmpty())
        return QStringLiteral("Attach files, give a link, or both.");
    if (!m_files.isEmpty())
        return QStringLiteral("Everyone in HRMS can open it from Learning Material.");
    if (m_title->text().trimmed().isEmpty())
        return QStringLiteral("Give the link a title.");
    return QStringLiteral("Everyone in HRMS can open it from Learning Material.");
}

// Adds the files that pass, in the order given, and shows at most one message. The tests run as
// duplicate, type, size, then count, so a repeated or refused file does not use up a place or set
// off the limit message.
void TrainingUploadScreen::addFiles(const QList<platform::PickedFile> &files)
{
    bool full = false;
    QStringList refused;
    QStringList tooBig;
    for (const platform::PickedFile &f : files) {
        // Compares by resolved path, so the same file reached through a symbolic link or
        // "a/../b.pdf" is recognised. The canonical path is empty for a file that does not exist,
        // and the tidied path stands in for it then.
        const auto where = [](const QString &path) {
            const QString c = QFileInfo(path).canonicalFilePath();
            return c.isEmpty() ? QDir::cleanPath(path) : c;
        };
        const bool same = std::any_of(m_files.begin(), m_files.end(), [&](const platform::PickedFile &g) {
            return where(g.path) == where(f.path);
        });
        if (same)
            continue;
        if (!training_upload::acceptedExtension(training_upload::extensionOf(f.name))) {
            refused << f.name;
            continue;
        }
        // A file of exactly the limit is still accepted.
        if (f.size > training_upload::kMaxFileBytes) {
            tooBig << f.name;
            continue;
        }
        // Stops the whole loop, so later files are not examined. With one place left and three
        // acceptable files, the first is added, the second sets "full" and the third is never
        // looked at.
        if (m_files.size() >= training_upload::kMaxFiles) {
            full = true;
            break;
        }
        m_files << f;
        if (m_leave)
            m_leave->markDirty();
    }
    refresh();
    if (!m_live->isLive())
        return;
    // Being full outranks a refused type, which outranks a file too large; the lesser reasons go
    // unmentioned when a greater one applies.
    if (full)
        workforce_ui::wfSnack(this, QStringLiteral("25 files at most — the rest were left out"), true);
    else if (!refused.isEmpty())
        workforce_ui::wfSnack(this, QStringLiteral("Not a document, image, sheet, slide, audio, video or archive: %1")
                                        .arg(refused.join(QStringLiteral(", "))),
                              true);
    else if (!tooBig.isEmpty())
        workforce_ui::wfSnack(this, QStringLiteral("Over %1 MB: %2")
                                        .arg(training_upload::kMaxFileBytes / (1024 * 1024))
                                        .arg(tooBig.join(QStringLiteral(", "))),
                              true);
}

// The range test covers a click that arrives with an outdated position. During a save the list is
// left alone, and the refresh just redraws it.
void TrainingUploadScreen::removeFile(int index)
{
    if (index >= 0 && index < m_files.size() && !m_busy)
        m_files.removeAt(index);
    refresh();
}

// Does nothing when the list is full or a save is running. An empty result from the file dialog
// leaves the chosen files as they are.
QCoro::Task<> TrainingUploadScreen::pick()
{
    QPointer<TrainingUploadScreen> self(this);
    if (m_files.size() >= training_upload::kMaxFiles || m_busy)
        co_return;
    platform::PickOptions o;
    o.title = QStringLiteral("Choose files");
    auto t = platform::fileSelector().pickFiles(o);
    const QList<platform::PickedFile> picked = co_await std::move(t);
    if (!self || picked.isEmpty())
        co_return;
    addFiles(picked);
}

// Sends the form once and closes the screen on success. The readiness test is repeated here, so
// the method does not depend on the button's state.
QCoro::Task<> TrainingUploadScreen::save()
{
    QPointer<TrainingUploadScreen> self(this);
    if (!isReady() || m_busy)
        co_return;
    // Set before the first await, so a second call made while this one waits returns at the test
    // above. The refresh then takes the save action off the bar.
    m_busy = true;
    refresh();
    // The form is copied into locals before the upload starts. The step below captures these
    // copies by value and reads no widget, so it can finish even if the screen is closed
    // meanwhile.
    const QString title = m_title->text().trimmed();
    const QString description = m_description->toPlainText().trimmed();
    const QString category = m_category ? m_category->text().trimmed() : QString();
    const QString link = m_link ? m_link->text().trimmed() : QString();
    const std::optional<qint64> program = m_programId;
    const QList<platform::PickedFile> files = m_files;
    const bool report = m_kind == TrainingUploadKind::Report;
    // Gathers what identifies this submission, so a changed title, link, programme or file path
    // gives a different fingerprint. No programme is stored as null. A field added to the upload
    // calls belongs here too.
    QJsonObject print{{"kind", report ? "report" : "material"}, {"title", title}, {"description", description},
                      {"category", category}, {"link", link},
                      {"program", program ? QJsonValue(qint64(*program)) : QJsonValue()}};
    QJsonArray paths;
    for (const auto &f : files)
        paths.append(f.path);
    print.insert(QStringLiteral("files"), paths);
    send::SendStep step = [=](QString key) -> QCoro::Task<send::Outcome> {
        try {
            if (report) {
                auto call = HrmsService::uploadTrainingReportKeyed(title, description, program, files, key);
                co_await std::move(call);
            } else {
                auto call = HrmsService::addLearningMaterialKeyed(title, description, category, link, program, files, key);
                co_await std::move(call);
            }
            // Both results leave the step as an Outcome: an exception from the service is caught
            // and converted, so the guard receives a value in either case.
            co_return send::Outcome::done();
        } catch (...) {
            co_return send::Outcome::fromError(std::current_exception());
        }
    };
    auto running = m_send->run(send::fingerprint(print), step);
    const send::Outcome outcome = co_await std::move(running);
    if (!self)
        co_return;
    m_busy = false;
    if (outcome.ok() && m_live->isLive()) {
        // The form is marked clean before the route is closed, so that leaving does not ask about
        // files already sent.
        m_leave->markClean();
        emit saveFinished(true);
        if (Navigator *nav = Navigator::of(this))
            nav->closeRoute(this, true);
        co_return;
    }
    // Reached with m_busy already false, so this redraw brings back the save action with the text
    // and files still in place for another try.
    if (m_live->isLive())
        refresh();
    emit saveFinished(false);
}
