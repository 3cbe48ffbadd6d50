#pragma once

// How a mailbox row and a mail's text read: the row's address, badge, counts and unread state
// by folder and portal, and the links found in a message.

#include "features/lead_followups/services/mail_service.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrl>

namespace mail_rows {

using Folder = MailService::Folder;

struct Look
{
    bool outgoing = false;
    QString address;
    QString badge; // lead (LMS) or client (CRM) name; empty when none
    bool hasFiles = false;
    int count = 1; // mails in the conversation
    bool unread = false;
    QString time;
    QString subject;
};

Look lookOf(const QJsonObject &mail, Folder folder, const QString &portal);

// Inbox and Sent rows stand for conversations; Spam and Drafts rows for single mails.
bool isThreaded(Folder folder);
QString emptyLabel(Folder folder);
QString folderIcon(Folder folder);
QString folderTitle(Folder folder);

struct TextPart
{
    QString text;
    bool link = false;
};
// The message cut into plain text and links ("http://", "https://" or "www." up to white
// space, "<", ">" or a typographic quote; trailing . , ; : ! ? ) ] } > stay plain text).
QList<TextPart> textParts(const QString &text);
// The parts as escaped rich text, links underlined in colour with the part's index as target.
QString richText(const QList<TextPart> &parts, const QString &linkColour);
// The address a link opens: "https://" before one that does not begin with "http"; empty
// unless the result is an http(s) address with a host.
QUrl linkTarget(const QString &link);

} // namespace mail_rows
