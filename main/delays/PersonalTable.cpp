/*
 * Locates the personal table under the app data folder and has TableFile read it on each request.
 */
#include "PersonalTable.h"

#include "core/Folders.h"

namespace vl::PersonalTable {

QString folder() {
    return Folders::current().appData();
}

QString file() {
    return folder() + QStringLiteral("/mes-delais.json");
}

DelayTable read() {
    return readDetailed().table;
}

TableRead readDetailed() {
    return TableFile::read(file());
}

} // namespace vl::PersonalTable
