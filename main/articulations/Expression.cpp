/*
 * Sends the program's MIDI messages through a virtual source made on first use. `sendRaw` calls
 * `setUp`, whose body runs once, then fills a packet list and passes it on whenever the next
 * message does not fit. The destructor disposes of the client if one was made.
 */
#include "Expression.h"

#include "core/Folders.h"

#include <QFileInfo>

namespace vl {

Expression::Expression(MidiSystem& midi, QObject* parent) : QObject(parent), m_midi(midi) {}

Expression::~Expression() {
    if (m_client) m_midi.disposeClient(m_client);
}

bool Expression::isOrwenSetup() {
    const Folders& folders = Folders::current();
    return QFileInfo(folders.inHome(QStringLiteral("DEV APP QX/VelmorPatch"))).isDir() ||
           QFileInfo(folders.inHome(QStringLiteral("DEV APP QX/OLD/VelmorPatch"))).isDir();
}

void Expression::setUp() {
    if (m_ready) return;
    m_ready = true;
    m_client = m_midi.createClient(clientName, {});
    if (m_client) m_source = m_midi.createVirtualSource(m_client, sourceName);
}

void Expression::sendRaw(const std::vector<std::vector<std::uint8_t>>& messages) {
    if (messages.empty()) return;
    setUp();
    MidiPacketList list;
    for (const std::vector<std::uint8_t>& message : messages) {
        if (list.add(0, message)) continue;
        if (list.count() == 0) continue; // one message larger than a whole list
        m_midi.received(m_source, list);
        list = MidiPacketList();
        // The message that did not fit opens the new list, which keeps the order.
        list.add(0, message);
    }
    if (list.count() > 0) m_midi.received(m_source, list);
}

} // namespace vl

#include "moc_Expression.cpp"
