// Planted own failure blocks: every line marked "planted" must be reported by
// cmake/check_own_failure_blocks.py, and no other line. Never compiled.

void Planted::ownFailurePage()
{
    auto *retry = new QPushButton(QStringLiteral("Retry"), failed);            // planted
    auto *again = lm_look::button(QStringLiteral("Try again"), QString(), lm_look::brandBlue, false, host, // planted
                                  QStringLiteral("pmTryAgain"));
    auto *plain = new QPushButton("Try Again");                                // planted
    auto *wrapped = new QPushButton(tr("Retry"), this);                        // planted
    m_button->setText(QStringLiteral("TRY AGAIN"));                            // planted
    m_retryAction = menu->addAction(icon, QStringLiteral("Retry."));           // planted
    m_panel->setAction(QStringLiteral("Retry"), QStringLiteral("refresh"), true, [this] { load(); }); // planted
    const QList<Choice> choices{{QStringLiteral("TRY AGAIN"), Retry, true}};  // planted
    m_again = smallButton(
        QStringLiteral("Try again"),                                           // planted
        frame);
}

void Planted::sharedBlocks()
{
    // new QPushButton(QStringLiteral("Retry")) in a comment is not read
    /* nor lm_look::button(QStringLiteral("Try again")) here */
    m_state->setRetryText(QStringLiteral("Try again"));
    m_error->setRetryText(QStringLiteral("Retry"));
    block->setObjectName(QStringLiteral("Retry"));
    auto *found = sheet->findChild<QPushButton *>(QStringLiteral("Retry"));
    m_note->setText(QStringLiteral("Try again later"));
    m_hint->setText(QStringLiteral("Retry the scan, or pick another file"));
    const QString word = QStringLiteral("retry");
    if (label == QStringLiteral("Retry"))
        return;
    log(QStringLiteral("\"Retry\" was pressed"));
}
