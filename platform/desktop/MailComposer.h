#pragma once

#include <QList>
#include <QString>

#include <functional>

// A new e-mail with an attachment, composed in the user's mail program for the user to send.
namespace vl::MailComposer {

struct Message {
    QString address;
    QString subject;
    QString body;
    QString attachment;

    bool operator==(const Message&) const = default;
};

// Opens the message with "xdg-email". False when it is not installed or fails. Every request is
// recorded.
bool compose(const Message& message);

// The requests so far, oldest first (tests).
QList<Message> requests();
// What composing does beyond recording (a test installs one); returns whether it was offered.
void setHandler(std::function<bool(const Message&)> handler);
// Forgets the requests and the handler (tests).
void reset();

} // namespace vl::MailComposer
